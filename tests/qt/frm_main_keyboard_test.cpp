// The wizard by keyboard alone, keys pressed during a run, and a run of the
// most files the list holds: real key presses to the widget with the focus.
#include <QApplication>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>
#include <algorithm>

#include "window/qt/status_pane.h"
#include "window_test_support.h"

namespace stowbin::window::qt {
namespace {

using test::TempDrives;
using test::Wizard;

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused != nullptr);
    QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
}

// Tab until the control has the focus, as a user does; false if it never
// comes round.
bool tabTo(const QWidget* control) {
    for (int i = 0; i < 20 && QApplication::focusWidget() != control; ++i) press(Qt::Key_Tab);
    return QApplication::focusWidget() == control;
}

// Down or Up until the list's current entry reads `text`.
bool arrowTo(const QListWidget* list, const QString& text) {
    const int target = test::rowOf(list, text);
    if (target < 0) return false;
    for (int i = 0; i < 50 && list->currentRow() != target; ++i)
        press(list->currentRow() < target ? Qt::Key_Down : Qt::Key_Up);
    return list->currentRow() == target;
}

}  // namespace

class FrmMainKeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void keyboardAloneWalksTheWholeWizard();
    void listEnteredByKeyboardSelectsItsMarkedRow();
    void keysPressedDuringARunChangeNothing();
    void runOfTheMostFilesEndsShowingTheSummary();
};

void FrmMainKeyboardTest::cleanup() {
    test::VerifyNoWindowLeftOpen();
}

// Opens a subfolder (and its parent, and the subfolder again) on page 1,
// adds two of its files, removes one, opens a destination subfolder on
// page 2, runs and exits: Tab, arrows, Enter and access keys only.
void FrmMainKeyboardTest::keyboardAloneWalksTheWholeWizard() {
    TempDrives drives;
    drives.write('c', "src/a.txt", "zzz");
    drives.write('c', "src/b.txt", "abracadabra\n");
    drives.write('c', "src/c.txt", "qq");
    drives.mkdir('c', "out");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    QVERIFY(QTest::qWaitForWindowActive(wizard.window.get()));
    const FrmMainUi& ui = wizard.ui;

    QVERIFY(tabTo(ui.cmdNext));
    press(Qt::Key_Return);
    QCOMPARE(wizard->module().CurrentPage, 1);

    QVERIFY(tabTo(ui.dirDirectories));
    QVERIFY(arrowTo(ui.dirDirectories, "src"));
    press(Qt::Key_Return);
    QCOMPARE(ui.dirDirectories->Path(), std::string("c:\\src"));
    QVERIFY(arrowTo(ui.dirDirectories, "c:\\"));  // the parent entry opens too
    press(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(ui.dirDirectories->Path(), std::string("c:\\"));
    QVERIFY(arrowTo(ui.dirDirectories, "src"));
    press(Qt::Key_Return);
    QCOMPARE(ui.dirDirectories->Path(), std::string("c:\\src"));
    QCOMPARE(ui.fleFiles->ListCount(), 3);
    QVERIFY(wizard.listed().isEmpty());

    QVERIFY(tabTo(ui.fleFiles));
    QVERIFY(arrowTo(ui.fleFiles, "b.txt"));
    press(Qt::Key_Down, Qt::ShiftModifier);
    press(Qt::Key_Return);  // the default button, Add
    QCOMPARE(wizard.listed(), (QStringList{"c:\\src\\b.txt", "c:\\src\\c.txt"}));

    // An access key presses its button as a click would, a moment later.
    QVERIFY(tabTo(ui.lstFiles));
    press(Qt::Key_End);
    press(Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(wizard.listed(), QStringList{"c:\\src\\b.txt"});

    press(Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(wizard->module().CurrentPage, 2);
    QVERIFY(tabTo(ui.dirBackupDirectories));
    QVERIFY(arrowTo(ui.dirBackupDirectories, "out"));
    press(Qt::Key_Return);
    QCOMPARE(ui.dirBackupDirectories->Path(), std::string("c:\\out"));

    press(Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(wizard->module().BackupTaken);
    QCOMPARE(test::Titles(wizard.messages), QStringList{"Archiving complete"});
    QCOMPARE(readAll(test::QtPath(drives.root('c')) + "/out/backup.bup"),
             QByteArray("\x5E\xD4\x5E\xC0"));

    QCOMPARE(wizard.endings, 0);
    press(Qt::Key_E, Qt::AltModifier);
    QTRY_COMPARE(wizard.endings, 1);
    QCOMPARE(wizard.endStatus, 0);
    QCOMPARE(test::Titles(wizard.messages), QStringList{"Archiving complete"});  // no question
}

// A folder of one file: Tab marks its row on entry, where the arrows cannot
// move, so the row is selected then and Enter adds it. The list of files
// to back up, entered the same way, gives its marked row to Remove.
void FrmMainKeyboardTest::listEnteredByKeyboardSelectsItsMarkedRow() {
    TempDrives drives;
    drives.write('c', "only.txt", "x");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    QVERIFY(QTest::qWaitForWindowActive(wizard.window.get()));
    wizard.click(wizard.ui.cmdNext);
    QVERIFY(tabTo(wizard.ui.fleFiles));
    press(Qt::Key_Return);
    QCOMPARE(wizard.listed(), QStringList{"c:\\only.txt"});
    QVERIFY(tabTo(wizard.ui.lstFiles));
    press(Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY(wizard.listed().isEmpty());
}

// Start pressed by its access key, then Enter, Space and Enter again while
// the run goes on, as people press them to confirm: the focus is on the log,
// so nothing asks to exit and the run completes.
void FrmMainKeyboardTest::keysPressedDuringARunChangeNothing() {
    TempDrives drives;
    drives.write('c', "big.bin", std::string(2 * 1024 * 1024, 'x') + std::string(3000, 'y'));
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    QVERIFY(QTest::qWaitForWindowActive(wizard.window.get()));
    wizard.click(wizard.ui.cmdNext);
    wizard.addFiles({"big.bin"});
    wizard.click(wizard.ui.cmdNext);

    // The keys go in when the run first lets events through.
    QStringList focusDuringRun;
    QObject::connect(wizard.ui.txtStatus, &StatusPane::textChanged, wizard.window.get(), [&] {
        if (!focusDuringRun.isEmpty() || wizard->module().BackupTaken) return;
        focusDuringRun << QStringLiteral("(run started)");
        QTimer::singleShot(0, wizard.window.get(), [&] {
            for (const int key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
                focusDuringRun << QApplication::focusWidget()->objectName();
                press(key);
            }
        });
    });
    press(Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(wizard->module().BackupTaken);

    QCOMPARE(focusDuringRun, QStringList{"(run started)"} + QStringList(4, "txtStatus"));
    QVERIFY(wizard->module().BackupTaken);
    QCOMPARE(test::Titles(wizard.messages), QStringList{"Archiving complete"});
    QCOMPARE(wizard.endings, 0);
    QVERIFY(wizard->isVisible());
    QCOMPARE(readAll(test::QtPath(drives.root('c')) + "/backup.bup").size(),
             (2 * 1024 * 1024 + 3000) / 8);
}

// The list's limit of files, all added at once: the run completes, the pane
// holds every line, and it stands at its end, the summary's last line in
// view, as after a small run.
void FrmMainKeyboardTest::runOfTheMostFilesEndsShowingTheSummary() {
    constexpr int kFiles = 32767;
    TempDrives drives;
    const QString folder = test::QtPath(drives.root('c')) + "/notes";
    QDir().mkpath(folder);
    for (int i = 0; i < kFiles; ++i) {
        QFile file(folder + QStringLiteral("/n%1.txt").arg(i, 5, 10, QLatin1Char('0')));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(i % 97));
    }
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    const FrmMainUi& ui = wizard.ui;
    wizard.click(ui.cmdNext);
    ui.dirDirectories->setPath("c:\\notes");
    ui.fleFiles->selectAll();
    wizard.click(ui.cmdAdd);
    QCOMPARE(ui.lstFiles->ListCount(), kFiles);
    wizard.click(ui.cmdNext);
    wizard.click(ui.cmdNext);
    QVERIFY(wizard->module().BackupTaken);
    QApplication::processEvents();

    StatusPane* pane = ui.txtStatus;
    const std::string& text = pane->Text();
    QVERIFY(text.ends_with("%\r"));
    QCOMPARE(std::count(text.begin(), text.end(), '\n') >= kFiles, true);
    QCOMPARE(pane->document()->toPlainText().size(), QString::fromStdString(text).size());
    QCOMPARE(pane->SelStart(), pane->document()->characterCount() - 1);
    const QTextBlock last = pane->document()->lastBlock().previous();
    QVERIFY(last.text().startsWith(QStringLiteral("Compression: \t")));
    QVERIFY(pane->viewport()->rect().contains(pane->cursorRect(QTextCursor(last))));
    QVERIFY(pane->viewport()->rect().contains(pane->cursorRect()));
}

}  // namespace stowbin::window::qt

QTEST_MAIN(stowbin::window::qt::FrmMainKeyboardTest)
#include "frm_main_keyboard_test.moc"
