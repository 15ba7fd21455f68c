// The window's own controls, each on its own.
#include <sys/stat.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "window/form/control_error.h"
#include "window/qt/drive_list.h"
#include "window/qt/file_list.h"
#include "window/qt/folder_list.h"
#include "window/qt/label.h"
#include "window/qt/sorted_list_box.h"
#include "window/qt/status_pane.h"
#include "window_test_support.h"

using namespace stowbin;
using namespace stowbin::window::qt;
using stowbin::window::qt::test::TempDrives;
namespace form = stowbin::window::form;

// Qt Test runs the private slots as tests, apart from cleanup and the ones ending in _data. A
// _data slot fills a table first, and the test of the same name then runs once for each row,
// reading its columns with QFETCH.
class ControlsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test and each data row. A control without a parent is a top-level widget, so
    // one still alive here was left behind and could disturb the tests that follow.
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    void labelShowsAmpersandRule_data();
    void labelShowsAmpersandRule();
    void storedCaptionIsPaintedWhenApplied();

    void sortedListBoxOrder_data();
    void sortedListBoxOrder();
    void sortedListBoxRemoveItemMovesTheRestDown();
    void sortedListBoxContainsAgreesWithAScan();
    void sortedListBoxKeepsBytesOfNonUtf8Entry();
    void sortedListBoxTakesNoMoreThanALimit();
    void sortedListBoxTakesDroppedUrisByTheirBytes_data();
    void sortedListBoxTakesDroppedUrisByTheirBytes();
    void sortedListBoxFlowsIntoColumns();

    void statusPaneKeepsTextAndShowsLines_data();
    void statusPaneKeepsTextAndShowsLines();
    void statusPaneSetTextReplacesEverything();
    void statusPaneSelStart_data();
    void statusPaneSelStart();
    void statusPaneWrapsAtItsWidth_data();
    void statusPaneWrapsAtItsWidth();

    void driveListChange_data();
    void driveListChange();

    void folderListNumbersEntriesFromTheOpenFolder();
    void folderListRaisesForUnreadableDrive_data();
    void folderListRaisesForUnreadableDrive();
    void folderListDoubleClickOpensClickSelects();

    void fileListShowsRegularFilesHiddenIncluded();
    void fileListOfMissingFolderIsEmpty();
};

void ControlsTest::labelShowsAmpersandRule_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::newRow("doubled") << "Varnek && Dorsk's"
                             << "Varnek & Dorsk's";
    QTest::newRow("access key") << "&Next >"
                                << "Next >";
    QTest::newRow("plain") << "The Author, Varnek"
                           << "The Author, Varnek";
    // The first two ampersands show as one; the third counts as an access key mark and is not
    // shown.
    QTest::newRow("three") << "a &&& b"
                           << "a & b";
}

void ControlsTest::labelShowsAmpersandRule() {
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    Label label;
    label.setCaption(caption.toStdString());
    QCOMPARE(label.text(), shown);
    // The caption reads back as it was given: the ampersand rule changes the shown text alone.
    QCOMPARE(QString::fromStdString(label.Caption()), caption);
}

void ControlsTest::storedCaptionIsPaintedWhenApplied() {
    Label label;
    label.setCaption("0");
    // Storing changes what Caption returns at once, while the text on screen waits for
    // applyCaption.
    label.storeCaption("17");
    QCOMPARE(label.Caption(), std::string("17"));
    QCOMPARE(label.text(), QStringLiteral("0"));
    label.applyCaption();
    QCOMPARE(label.text(), QStringLiteral("17"));
}

void ControlsTest::sortedListBoxOrder_data() {
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("b then a") << QStringList{"c:\\b.txt", "c:\\a.txt"}
                              << QStringList{"c:\\a.txt", "c:\\b.txt"};
    // The names b.txt and B2.txt differ first at '.' (0x2E) against '2' (0x32) once case is
    // ignored, which puts b.txt first.
    QTest::newRow("case is ignored")
        << QStringList{"c:\\b.txt", "c:\\C.txt", "c:\\a.txt", "c:\\B2.txt"}
        << QStringList{"c:\\a.txt", "c:\\b.txt", "c:\\B2.txt", "c:\\C.txt"};
    // Entries that differ in case alone are not duplicates. They end up in byte order, 'A' (0x41)
    // before 'a' (0x61), not in the order they were added.
    QTest::newRow("same letters, both kept")
        << QStringList{"c:\\a.txt", "c:\\A.txt"} << QStringList{"c:\\A.txt", "c:\\a.txt"};
}

void ControlsTest::sortedListBoxOrder() {
    QFETCH(QStringList, added);
    QFETCH(QStringList, listed);
    SortedListBox list;
    for (const QString& entry : added) QVERIFY(list.AddItem(entry.toStdString()));
    QCOMPARE(list.ListCount(), listed.size());
    QStringList got;
    for (std::int16_t i = 0; i < list.ListCount(); ++i) got << QString::fromStdString(list.List(i));
    QCOMPARE(got, listed);
    // The entries List returns and the items the widget shows are read separately and have to
    // agree.
    QCOMPARE(test::texts(&list), listed);
}

void ControlsTest::sortedListBoxRemoveItemMovesTheRestDown() {
    SortedListBox list;
    for (const char* entry : {"a", "b", "c", "d"}) list.AddItem(entry);
    // The entry behind the removed one takes over its index, so c answers to 1 afterwards.
    list.RemoveItem(1);
    QCOMPARE(list.ListCount(), 3);
    QCOMPARE(list.List(1), std::string("c"));
    QCOMPARE(test::texts(&list), (QStringList{"a", "c", "d"}));
}

// Drives the list through 600 random additions and removals and compares Contains with a plain
// search after each one, so that a quicker lookup cannot drift away from the entries.
void ControlsTest::sortedListBoxContainsAgreesWithAScan() {
    SortedListBox list;
    // The reference compares whole strings byte by byte, so Contains has to tell upper from lower
    // case although the sort order does not.
    const auto scan = [&list](const std::string& text) {
        for (std::int16_t i = 0; i < list.ListCount(); ++i) {
            if (list.List(i) == text) return true;
        }
        return false;
    };
    std::vector<std::string> texts;
    // The remainder makes photo-0 to photo-14 appear twice in the pool. An entry can be in the
    // list several times, and removing one copy must leave Contains true while another remains.
    for (int i = 0; i < 40; ++i) texts.push_back("c:\\d\\photo-" + std::to_string(i % 25) + ".jpg");
    // Sorts level with photo-1.jpg when case is ignored, yet is a different entry for Contains.
    texts.push_back("C:\\D\\PHOTO-1.JPG");
    texts.push_back("");
    texts.push_back("c:\\caf\xe9.txt");
    // A fixed seed makes each run take the same steps, so a failure can be repeated.
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t below) {
        // Unsigned arithmetic wraps modulo 2^32, as this generator needs. Its low bits repeat
        // after few steps, so the result is taken from the bits above the lowest eight.
        seed = seed * 1103515245U + 12345U;
        return (seed >> 8) % below;
    };
    for (int step = 0; step < 600; ++step) {
        // Clearing halfway checks that nothing of the old entries is still found, and that the
        // list can be filled again.
        if (step == 300) {
            list.Clear();
            QCOMPARE(list.count(), 0);
        } else if (list.ListCount() > 0 && next(3) == 0) {
            list.RemoveItem(
                static_cast<std::int16_t>(next(static_cast<std::uint32_t>(list.ListCount()))));
        } else {
            list.AddItem(texts[next(static_cast<std::uint32_t>(texts.size()))]);
        }
        // Texts that are not in the list at the moment are asked for too, so a wrong yes shows up
        // as well as a wrong no.
        for (const std::string& text : texts) {
            QVERIFY2(list.Contains(text) == scan(text), text.c_str());
        }
    }
}

void ControlsTest::sortedListBoxKeepsBytesOfNonUtf8Entry() {
    SortedListBox list;
    const std::string latin1 = "c:\\caf\xe9.txt";
    list.AddItem(latin1);
    QCOMPARE(list.List(0), latin1);
    // The shown text has a replacement character where 0xE9 stood and cannot be turned back into
    // the bytes, so List must not take its answer from the item.
    QCOMPARE(list.item(0)->text(), QString::fromUtf8(latin1.data(), latin1.size()));
}

void ControlsTest::sortedListBoxTakesNoMoreThanALimit() {
    SortedListBox list;
    for (int i = 0; i < form::kMaxListEntries; ++i) {
        // The numbers run from 100000 to 132766, all with six digits, so the entries are added in
        // their sorted order.
        QVERIFY(list.AddItem("c:\\" + std::to_string(100000 + i)));
    }
    // A full list refuses the entry by returning false and stays as it was. The limit of 32767 is
    // the largest index a std::int16_t can hold.
    QVERIFY(!list.AddItem("c:\\one more"));
    QCOMPARE(list.ListCount(), 32767);
    QCOMPARE(list.count(), 32767);
}

// A dropped file: URI names the bytes its path percent-encodes, whether or
// not they are UTF-8; one of another machine, or whose path holds a NUL,
// names no file here and is passed over, as is anything but a file.
void ControlsTest::sortedListBoxTakesDroppedUrisByTheirBytes_data() {
    QTest::addColumn<QByteArray>("uris");
    QTest::addColumn<QByteArrayList>("paths");
    QTest::newRow("a byte that is no UTF-8")
        << QByteArray("file:///tmp/name%FF.txt\r\n") << QByteArrayList{"/tmp/name\xFF.txt"};
    QTest::newRow("UTF-8") << QByteArray("file:///tmp/x%E2%82%AC%20y\r\n")
                           << QByteArrayList{"/tmp/x\xE2\x82\xAC y"};
    QTest::newRow("this machine by name")
        << QByteArray("file://localhost/tmp/a\r\nfile://LOCALHOST/tmp/b\r\n")
        << QByteArrayList{"/tmp/a", "/tmp/b"};
    // The foreign URI is skipped by itself; the local one in the same drop still arrives.
    QTest::newRow("another machine")
        << QByteArray("file://server/tmp/a\r\nfile:///tmp/b\r\n") << QByteArrayList{"/tmp/b"};
    QTest::newRow("a NUL") << QByteArray("file:///tmp/a%00b\r\n") << QByteArrayList{};
    QTest::newRow("no file") << QByteArray("https://example.org/tmp/a\r\n") << QByteArrayList{};
}

void ControlsTest::sortedListBoxTakesDroppedUrisByTheirBytes() {
    QFETCH(QByteArray, uris);
    QFETCH(QByteArrayList, paths);
    SortedListBox list;
    list.acceptFileDrops();
    QByteArrayList dropped;
    connect(&list, &SortedListBox::FilesDropped, &list,
            [&dropped](const std::vector<std::string>& native) {
                for (const std::string& path : native) dropped << QByteArray::fromStdString(path);
            });
    QMimeData data;
    // The URIs are handed over as raw bytes, so taking the list apart and decoding it is part of
    // what is tested.
    data.setData(QStringLiteral("text/uri-list"), uris);
    const QPoint at = list.viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // In a scroll area, drag and drop events arrive at the viewport, so that is where they are
    // sent.
    QApplication::sendEvent(list.viewport(), &enter);
    // The drag is already refused on entering when no usable path would come out of it, as in the
    // rows with a NUL and with no file.
    QCOMPARE(enter.isAccepted(), !paths.isEmpty());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns and the signal is connected within one thread, so the
    // dropped paths are complete on the next line.
    QApplication::sendEvent(list.viewport(), &drop);
    QCOMPARE(dropped, paths);
    QCOMPARE(drop.isAccepted(), !paths.isEmpty());
}

void ControlsTest::sortedListBoxFlowsIntoColumns() {
    SortedListBox list;
    list.resize(289, 225);
    for (int i = 0; i < 60; ++i) list.AddItem("c:\\file" + std::to_string(100 + i));
    list.show();
    // The item positions below depend on the layout for the real window size, so the list has to
    // be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QRect first = list.visualItemRect(list.item(0));
    const QRect second = list.visualItemRect(list.item(1));
    const QRect last = list.visualItemRect(list.item(59));
    QCOMPARE(second.left(), first.left());
    QVERIFY(second.top() > first.top());
    // The last of the 60 entries lies at least a full viewport width to the right, so reaching it
    // takes sideways scrolling, never downward.
    QVERIFY(last.left() >= first.left() + list.viewport()->width());
    QVERIFY(list.horizontalScrollBar()->maximum() > 0);
    QVERIFY(!list.verticalScrollBar()->isVisible());
    list.close();
}

void ControlsTest::statusPaneKeepsTextAndShowsLines_data() {
    QTest::addColumn<QStringList>("appends");
    QTest::addColumn<QStringList>("lines");
    // The second append continues the line the first left open, and its line feed opens an empty
    // last line.
    QTest::newRow("line completed later") << QStringList{"Reading 'c:\\a.txt'... ", "done\n"}
                                          << QStringList{"Reading 'c:\\a.txt'... done", ""};
    // A carriage return on its own ends a line just as a line feed does, and tabs are kept.
    QTest::newRow("carriage returns")
        << QStringList{"Original size: \t12 bytes\rZipped size: \t3 bytes\r"}
        << QStringList{"Original size: \t12 bytes", "Zipped size: \t3 bytes", ""};
    QTest::newRow("mixed") << QStringList{"a\n", "b\r", "c"} << QStringList{"a", "b", "c"};
}

void ControlsTest::statusPaneKeepsTextAndShowsLines() {
    QFETCH(QStringList, appends);
    QFETCH(QStringList, lines);
    StatusPane pane;
    std::string all;
    for (const QString& piece : appends) {
        pane.appendText(piece.toStdString());
        all += piece.toStdString();
    }
    // Text must be complete before any events are processed, while the document may lag behind
    // until then.
    QCOMPARE(pane.Text(), all);
    QApplication::processEvents();  // the added text is shown when events are let through
    QStringList shown;
    // Each text block is one line as written, however many rows it takes up when wrapped.
    for (QTextBlock block = pane.document()->begin(); block.isValid(); block = block.next()) {
        shown << block.text();
    }
    QCOMPARE(shown, lines);
}

void ControlsTest::statusPaneSetTextReplacesEverything() {
    StatusPane pane;
    pane.appendText("old\nlines\n");
    pane.setText("Working...\n\n");
    QCOMPARE(pane.Text(), std::string("Working...\n\n"));
    // No events are processed in between, so the new text has to be in the document at once, with
    // nothing left of the append before it.
    QCOMPARE(pane.toPlainText(), QStringLiteral("Working...\n\n"));
}

// The caret moves when events are let through or it is read; one put at
// the end stays at the end as lines are added before that.
void ControlsTest::statusPaneSelStart_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("added");
    QTest::addColumn<int>("caret");
    // The text "0123456789\n" has 11 characters, so a position beyond it is cut to 11.
    QTest::newRow("beyond the end") << 131072 << "" << 11;
    QTest::newRow("inside") << 4 << "" << 4;
    // The caret was at the end, so it moves along with the 4 added characters: 11 + 4 = 15.
    QTest::newRow("at the end, then a line") << 11 << "abc\n" << 15;
    QTest::newRow("beyond the end, then a line") << 131072 << "abc\n" << 15;
    // A caret inside the text is not carried along by what is added behind it.
    QTest::newRow("inside, then a line") << 4 << "abc\n" << 4;
}

void ControlsTest::statusPaneSelStart() {
    QFETCH(int, position);
    QFETCH(QString, added);
    QFETCH(int, caret);
    // The first pass lets events through and looks at the widget's own cursor. The second reads
    // SelStart with the update still pending, so the read itself has to give the right position.
    for (const bool pumped : {true, false}) {
        StatusPane pane;
        pane.setText("0123456789\n");
        pane.setSelStart(position);
        pane.appendText(added.toStdString());
        if (pumped) {
            QApplication::processEvents();
            QCOMPARE(pane.textCursor().position(), caret);
        }
        QCOMPARE(pane.SelStart(), caret);
    }
}

void ControlsTest::statusPaneWrapsAtItsWidth_data() {
    QTest::addColumn<QString>("line");
    QTest::newRow("set-up message")
        << "Working... Visual Basic is painfully slow, and my coding might not be the best, so "
           "for 'big' files (that is, > 100 kb...), things might take some time.\n\n";
    QTest::newRow("path without blanks")
        << "Couldn't open 'c:\\" + QString(200, QLatin1Char('x')) + ".txt'\n";
}

// A line wider than the pane is broken into several at its width: no
// sideways scrolling, the text kept as written, the caret still shows the
// end, and the code table's columns still line up at the tab stops.
void ControlsTest::statusPaneWrapsAtItsWidth() {
    QFETCH(QString, line);
    StatusPane pane;
    // The integer divisions give 537 by 201 pixels, narrow enough for both lines to need wrapping.
    pane.resize(8055 / 15, 3015 / 15);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.appendText(line.toStdString());
    pane.setSelStart(131072);
    QApplication::processEvents();
    QCOMPARE(pane.horizontalScrollBar()->maximum(), 0);
    const QTextBlock first = pane.document()->begin();
    pane.document()->documentLayout()->blockBoundingRect(first);  // lays it out
    // The length of a block counts its separator, so this compares the whole first line with its
    // newline: wrapping must not put break characters into the text.
    QCOMPARE(first.text() + QLatin1Char('\n'), line.left(first.length()));
    // These are rows on screen within a single block, so more than one means the line was wrapped.
    QVERIFY(first.layout()->lineCount() > 1);

    pane.appendText("Char\tASCII\tFrequency\tCode\na\t97\t5\t\t0\n");
    // Twenty more rows make the text taller than the 201 pixels of the pane, so the caret at the
    // end comes into view through scrolling.
    for (int i = 0; i < 20; ++i) pane.appendText("b\t98\t2\t\t101\n");
    pane.setSelStart(131072);
    QApplication::processEvents();
    QCOMPARE(pane.horizontalScrollBar()->maximum(), 0);
    // characterCount includes the separator of the last block, so the last caret position is one
    // less.
    QCOMPARE(pane.SelStart(), pane.document()->characterCount() - 1);
    QVERIFY(pane.verticalScrollBar()->maximum() > 0);
    QVERIFY(pane.viewport()->rect().contains(pane.cursorRect()));

    // The heading is found by its text because the number of lines before it differs between the
    // data rows.
    const QTextBlock heading = pane.document()->findBlock(
        static_cast<int>(pane.toPlainText().indexOf(QStringLiteral("Char\t"))));
    const QTextBlock row = heading.next();
    // Blocks are laid out when needed, so asking for their rectangles first makes sure that there
    // are lines to measure.
    pane.document()->documentLayout()->blockBoundingRect(heading);
    pane.document()->documentLayout()->blockBoundingRect(row);
    QCOMPARE(heading.layout()->lineCount(), 1);
    const QTextLine headingLine = heading.layout()->lineAt(0);
    const QTextLine rowLine = row.layout()->lineAt(0);
    // In "a\t97\t5" the 97 starts at character 2 and the 5 at character 5; in the heading ASCII
    // starts at 5 and Frequency at 11. Equal x positions mean that both reached the same tab stop.
    QCOMPARE(rowLine.cursorToX(2), headingLine.cursorToX(5));   // "97" under "ASCII"
    QCOMPARE(rowLine.cursorToX(5), headingLine.cursorToX(11));  // "5" under "Frequency"
    // Compared with a plain editor, to show that wrapping at the pane's width leaves the tab
    // distance alone.
    QCOMPARE(pane.tabStopDistance(), QPlainTextEdit().tabStopDistance());
    pane.close();
}

void ControlsTest::driveListChange_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("changes");
    QTest::addColumn<char>("shown");
    // The empty first setting chooses no drive and raises nothing, so the one change comes from
    // "c".
    QTest::newRow("first setting is a change") << ""
                                               << "c" << 1 << 'c';
    QTest::newRow("another drive") << "c"
                                   << "d" << 2 << 'd';
    // The letter in front decides and the rest of the text is ignored. The drive is already the
    // one shown, so the count stays at the 1 from the first setting.
    QTest::newRow("the drive shown") << "c"
                                     << "c: [anything]" << 1 << 'c';
    QTest::newRow("upper case names the drive") << "c"
                                                << "D" << 2 << 'd';
    // A letter without a drive is passed over silently: no error, no change, and c stays selected.
    QTest::newRow("no such drive") << "c"
                                   << "q" << 1 << 'c';
    QTest::newRow("empty text") << "c"
                                << "" << 1 << 'c';
}

void ControlsTest::driveListChange() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, changes);
    QFETCH(char, shown);
    TempDrives drives;
    const platform::DriveTable table = drives.table();
    DriveList list(table);
    QSignalSpy spy(&list, &DriveList::Change);
    QVERIFY(list.Drive().empty());
    list.setDrive(first.toStdString());
    list.setDrive(second.toStdString());
    QCOMPARE(spy.count(), changes);
    // Drive returns the full list text of the drive, not the letter it was set with.
    QCOMPARE(list.Drive(), platform::DriveListText(*table.find(shown)));
}

// The open folder has index -1, the folders above it count down and those inside it count up from
// 0. With c:\docs\sub open, row 0 is "c:\\" at -3, sub is row 2 at -1, and Two is row 4 at 1.
void ControlsTest::folderListNumbersEntriesFromTheOpenFolder() {
    TempDrives drives;
    drives.mkdir('c', "docs/sub/one");
    drives.mkdir('c', "docs/sub/Two");
    const platform::DriveTable table = drives.table();
    FolderList list(table);
    QSignalSpy spy(&list, &FolderList::Change);
    list.setPath("c:\\docs\\sub");
    QCOMPARE(spy.count(), 1);
    QCOMPARE(list.Path(), std::string("c:\\docs\\sub"));
    QCOMPARE(list.ListIndex(), -1);
    // Byte order would put Two before one, as 'T' is below 'o'; the folders are sorted without
    // regard to case.
    QCOMPARE(test::texts(&list), (QStringList{"c:\\", "docs", "sub", "one", "Two"}));
    list.setListIndex(-3);
    QCOMPARE(list.currentRow(), 0);
    list.setListIndex(1);
    QCOMPARE(list.currentItem()->text(), QStringLiteral("Two"));
    QCOMPARE(list.entryPath(list.currentRow()), std::string("c:\\docs\\sub\\Two"));
    // Setting the path that is already open raises no second Change, even with another entry
    // selected.
    list.setPath("c:\\docs\\sub");
    QCOMPARE(spy.count(), 1);
}

void ControlsTest::folderListRaisesForUnreadableDrive_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("error");
    // A drive that cannot be read gives 68 whether or not the table has it; a folder missing from
    // a readable drive gives 76.
    QTest::newRow("drive without medium") << "e:\\" << 68;
    QTest::newRow("drive not in the table") << "q:\\" << 68;
    QTest::newRow("missing folder") << "c:\\nowhere" << 76;
}

void ControlsTest::folderListRaisesForUnreadableDrive() {
    QFETCH(QString, path);
    QFETCH(int, error);
    TempDrives drives;
    const platform::DriveTable table = drives.table();
    FolderList list(table);
    list.setPath("c:\\");
    // The spy starts after the first setPath, so its count covers the failing call alone.
    QSignalSpy spy(&list, &FolderList::Change);
    try {
        list.setPath(path.toStdString());
        // QFAIL returns from the test, so a call that raises nothing does not go on to the checks
        // below.
        QFAIL("no error raised");
    } catch (const form::ControlError& failure) {
        QCOMPARE(failure.number(), error);
    }
    // A failed setPath leaves the old folder open, and whoever listens to Change hears nothing of
    // it.
    QCOMPARE(list.Path(), std::string("c:\\"));
    QCOMPARE(spy.count(), 0);
}

void ControlsTest::folderListDoubleClickOpensClickSelects() {
    TempDrives drives;
    drives.mkdir('c', "data");
    const platform::DriveTable table = drives.table();
    FolderList list(table);
    list.resize(129, 201);
    list.setPath("c:\\");
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy spy(&list, &FolderList::Change);
    const int data = test::rowOf(&list, "data");
    test::clickRow(&list, data);
    // A single click moves the index to data, the first folder inside c:\, but opens nothing.
    QCOMPARE(list.ListIndex(), 0);
    QCOMPARE(list.Path(), std::string("c:\\"));
    QCOMPARE(spy.count(), 0);
    test::doubleClickRow(&list, test::rowOf(&list, "data"));
    QCOMPARE(list.Path(), std::string("c:\\data"));
    QCOMPARE(spy.count(), 1);
    // Opening a folder rebuilds the list around it, and the folder just opened becomes the current
    // entry.
    QCOMPARE(list.ListIndex(), -1);
    // Double-clicking an entry above the open folder goes back up to it.
    test::doubleClickRow(&list, test::rowOf(&list, "c:\\"));
    QCOMPARE(list.Path(), std::string("c:\\"));
    QCOMPARE(spy.count(), 2);
    list.close();
}

void ControlsTest::fileListShowsRegularFilesHiddenIncluded() {
    TempDrives drives;
    drives.write('c', "b.txt", "b");
    drives.write('c', ".hidden", "h");
    drives.write('c', "A.txt", "a");
    // The folder and the pipe are there to be left out; the hidden file is listed with the others.
    drives.mkdir('c', "folder");
    QVERIFY(::mkfifo((drives.root('c') / "pipe").c_str(), 0600) == 0);
    const platform::DriveTable table = drives.table();
    FileList list(table);
    list.setPath("c:\\");
    QCOMPARE(list.ListCount(), 3);
    QCOMPARE(test::texts(&list), (QStringList{".hidden", "A.txt", "b.txt"}));
    QCOMPARE(list.List(1), std::string("A.txt"));
    // In this list -1 means that no row is current, unlike in FolderList, where it names the open
    // folder.
    QCOMPARE(list.ListIndex(), -1);
    for (std::int16_t i = 0; i < list.ListCount(); ++i) QVERIFY(!list.Selected(i));
}

void ControlsTest::fileListOfMissingFolderIsEmpty() {
    TempDrives drives;
    drives.write('c', "a.txt", "a");
    const platform::DriveTable table = drives.table();
    FileList list(table);
    list.setPath("c:\\");
    QCOMPARE(list.ListCount(), 1);
    // FolderList raises an error for this same path. FileList takes it without one, empties itself
    // and still reports the new path.
    list.setPath("e:\\");
    QCOMPARE(list.ListCount(), 0);
    QCOMPARE(list.Path(), std::string("e:\\"));
}

// Makes a main function with a QApplication, which the widgets need. The class with Q_OBJECT is
// declared in a .cpp file, so the code moc generates for it has to be included below.
QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
