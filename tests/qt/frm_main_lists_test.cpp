// Browsing drives and folders, and building the list of files to back up,
// driven through the window's real widgets.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>

#include "window_test_support.h"

using namespace stowbin;
using namespace stowbin::window::qt;
namespace form = stowbin::window::form;
using test::TempDrives;
using test::Wizard;

namespace {

const QString kUnavailable = QStringLiteral("The device is unavailable.");

std::string driveText(const TempDrives& drives, char letter) {
    return platform::DriveListText(*drives.table().find(letter));
}

// Chooses a drive the way a user does, with the keys of the closed list:
// Home and End jump to the first and the last drive, the arrows step.
void chooseDrive(DriveList* list, char letter) {
    list->setFocus();
    const int target = letter - 'c';
    if (target == list->count() - 1) {
        QTest::keyClick(list, Qt::Key_End);
    } else if (target == 0) {
        QTest::keyClick(list, Qt::Key_Home);
    } else {
        for (int step = list->currentIndex(); step < target; ++step)
            QTest::keyClick(list, Qt::Key_Down);
        for (int step = list->currentIndex(); step > target; --step)
            QTest::keyClick(list, Qt::Key_Up);
    }
}

void openFolder(FolderList* list, const QString& name) {
    const int row = test::rowOf(list, name);
    QVERIFY2(row >= 0, qPrintable(name));
    test::doubleClickRow(list, row);
}

QStringList prompts(const test::ScriptedMessages& messages) {
    QStringList result;
    for (const test::ShownMessage& shown : messages.shown) result << shown.prompt;
    return result;
}

}  // namespace

class FrmMainListsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    void driveFailureReturnsToLastGoodDrive_data();
    void driveFailureReturnsToLastGoodDrive();
    void availableDriveBecomesLastGood_data();
    void availableDriveBecomesLastGood();
    void driveChangeKeepsListedFiles();
    void missingDriveCAtStartFallsBackWithOneMessagePerList();
    void restoredDriveThatFailsTooEndsTheRecovery();
    void folderThatCannotBeListedShowsNoFiles();
    void clickSelectsDoubleClickOpens();

    void addingTwiceListsOnce_data();
    void addingTwiceListsOnce();
    void fullPathRule_data();
    void fullPathRule();
    void sameNameInTwoFoldersAndCase();
    void removeSelected_data();
    void removeSelected();
    void doubleClickRemovesExactlyThatEntry();
    void addAllIncludingHidden();
    void nothingSelectedChangesNothing();
    void isFileListedComparesExactly_data();
    void isFileListedComparesExactly();
    void fullListRefusesWithMessage();
    void folderWithTooManyFilesShowsTheFirst();
};

void FrmMainListsTest::driveFailureReturnsToLastGoodDrive_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("inSubfolder");
    QTest::newRow("page 1, at the root") << 1 << false;
    QTest::newRow("page 1, in a subfolder") << 1 << true;
    QTest::newRow("page 2, at the root") << 2 << false;
    QTest::newRow("page 2, in a subfolder") << 2 << true;
}

void FrmMainListsTest::driveFailureReturnsToLastGoodDrive() {
    QFETCH(int, page);
    QFETCH(bool, inSubfolder);
    TempDrives drives;
    drives.write('c', "root.txt", "r");
    drives.write('c', "sub/inner.txt", "i");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    // Page 1 is left in a subfolder with one file listed; a failure on page 2
    // must not touch it.
    openFolder(wizard.ui.dirDirectories, "sub");
    wizard.addFiles({"inner.txt"});
    if (page == 1 && !inSubfolder) openFolder(wizard.ui.dirDirectories, "c:\\");
    if (page == 2) wizard.click(wizard.ui.cmdNext);

    DriveList* driveList = page == 1 ? wizard.ui.drvDrives : wizard.ui.drvBackupDrives;
    FolderList* folderList = page == 1 ? wizard.ui.dirDirectories : wizard.ui.dirBackupDirectories;
    if (page == 2 && inSubfolder) openFolder(folderList, "sub");
    QCOMPARE(folderList->Path(), std::string(inSubfolder ? "c:\\sub" : "c:\\"));

    chooseDrive(driveList, 'e');

    QCOMPARE(prompts(wizard.messages), QStringList{kUnavailable});
    QCOMPARE(wizard.messages.shown.front().title, QStringLiteral("Error"));
    QCOMPARE(wizard.messages.shown.front().icon, MessageIcon::Exclamation);
    QCOMPARE(driveList->Drive(), driveText(drives, 'c'));
    QCOMPARE(folderList->Path(), std::string("c:\\"));
    QCOMPARE(folderList->ListIndex(), -1);
    if (page == 1) {
        QCOMPARE(wizard.ui.fleFiles->Path(), std::string("c:\\"));
        QCOMPARE(test::texts(wizard.ui.fleFiles), QStringList{"root.txt"});
    } else {
        QCOMPARE(wizard.ui.dirDirectories->Path(), std::string("c:\\sub"));
        QCOMPARE(wizard.ui.fleFiles->Path(), std::string("c:\\sub"));
        QCOMPARE(wizard.ui.drvDrives->Drive(), driveText(drives, 'c'));
    }
    QCOMPARE(wizard.listed(), QStringList{"c:\\sub\\inner.txt"});

    // The last good drive is still c: the same attempt again ends the same way.
    chooseDrive(driveList, 'e');
    QCOMPARE(prompts(wizard.messages), (QStringList{kUnavailable, kUnavailable}));
    QCOMPARE(driveList->Drive(), driveText(drives, 'c'));
}

void FrmMainListsTest::availableDriveBecomesLastGood_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("page 1") << 1;
    QTest::newRow("page 2") << 2;
}

void FrmMainListsTest::availableDriveBecomesLastGood() {
    QFETCH(int, page);
    TempDrives drives;
    drives.write('c', "c.txt", "c");
    drives.write('c', "a.txt", "a");
    drives.write('d', "d.txt", "d");
    drives.mkdir('d', "folder");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    if (page == 2) {
        wizard.addFiles({"a.txt"});
        wizard.click(wizard.ui.cmdNext);
    }
    DriveList* driveList = page == 1 ? wizard.ui.drvDrives : wizard.ui.drvBackupDrives;
    FolderList* folderList = page == 1 ? wizard.ui.dirDirectories : wizard.ui.dirBackupDirectories;

    chooseDrive(driveList, 'd');
    QVERIFY(wizard.messages.shown.empty());
    QCOMPARE(folderList->Path(), std::string("d:\\"));
    QCOMPARE(test::texts(folderList), (QStringList{"d:\\", "folder"}));
    if (page == 1) QCOMPARE(test::texts(wizard.ui.fleFiles), QStringList{"d.txt"});

    openFolder(folderList, "folder");
    chooseDrive(driveList, 'e');
    QCOMPARE(prompts(wizard.messages), QStringList{kUnavailable});
    QCOMPARE(driveList->Drive(), driveText(drives, 'd'));
    QCOMPARE(folderList->Path(), std::string("d:\\"));
    if (page == 1) QCOMPARE(wizard.ui.fleFiles->Path(), std::string("d:\\"));
    if (page == 2) QCOMPARE(wizard.ui.dirDirectories->Path(), std::string("c:\\"));
}

void FrmMainListsTest::driveChangeKeepsListedFiles() {
    TempDrives drives;
    drives.write('c', "same.txt", "c");
    drives.write('d', "same.txt", "d");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    wizard.addFiles({"same.txt"});
    chooseDrive(wizard.ui.drvDrives, 'd');
    wizard.addFiles({"same.txt"});
    chooseDrive(wizard.ui.drvDrives, 'e');
    QCOMPARE(wizard.listed(), (QStringList{"c:\\same.txt", "d:\\same.txt"}));
}

void FrmMainListsTest::missingDriveCAtStartFallsBackWithOneMessagePerList() {
    TempDrives drives;
    drives.write('d', "d.txt", "d");
    QVERIFY(QDir(drives.root('c')).removeRecursively());
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    QCOMPARE(prompts(wizard.messages), (QStringList{kUnavailable, kUnavailable}));
    QCOMPARE(wizard.ui.drvDrives->Drive(), driveText(drives, 'd'));
    QCOMPARE(wizard.ui.dirDirectories->Path(), std::string("d:\\"));
    QCOMPARE(wizard.ui.fleFiles->Path(), std::string("d:\\"));
    QCOMPARE(test::texts(wizard.ui.fleFiles), QStringList{"d.txt"});
    QCOMPARE(wizard.ui.drvBackupDrives->Drive(), driveText(drives, 'd'));
    QCOMPARE(wizard.ui.dirBackupDirectories->Path(), std::string("d:\\"));

    // d is now the last good drive of both lists.
    wizard.click(wizard.ui.cmdNext);
    chooseDrive(wizard.ui.drvDrives, 'e');
    QCOMPARE(wizard.messages.shown.size(), 3u);
    QCOMPARE(wizard.ui.drvDrives->Drive(), driveText(drives, 'd'));
}

void FrmMainListsTest::restoredDriveThatFailsTooEndsTheRecovery() {
    TempDrives drives;
    drives.write('c', "sub/a.txt", "a");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    openFolder(wizard.ui.dirDirectories, "sub");
    QVERIFY(QDir().rename(drives.root('c'), drives.root('c') + ".gone"));

    chooseDrive(wizard.ui.drvDrives, 'e');

    // Once for e, once for c that failed meanwhile; c stays shown.
    QCOMPARE(prompts(wizard.messages), (QStringList{kUnavailable, kUnavailable}));
    QCOMPARE(wizard.ui.drvDrives->Drive(), driveText(drives, 'c'));
    QCOMPARE(wizard.ui.dirDirectories->Path(), std::string("c:\\sub"));
    QVERIFY(QDir().rename(drives.root('c') + ".gone", drives.root('c')));
}

void FrmMainListsTest::folderThatCannotBeListedShowsNoFiles() {
    TempDrives drives;
    drives.write('c', "gone/a.txt", "a");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    QVERIFY(QDir(drives.root('c') + "/gone").removeRecursively());
    openFolder(wizard.ui.dirDirectories, "gone");
    QCOMPARE(wizard.ui.dirDirectories->Path(), std::string("c:\\gone"));
    QCOMPARE(wizard.ui.fleFiles->Path(), std::string("c:\\gone"));
    QCOMPARE(wizard.ui.fleFiles->ListCount(), 0);
    QVERIFY(wizard.messages.shown.empty());
    // The window goes on working.
    openFolder(wizard.ui.dirDirectories, "c:\\");
    QCOMPARE(wizard.ui.fleFiles->Path(), std::string("c:\\"));
}

void FrmMainListsTest::clickSelectsDoubleClickOpens() {
    TempDrives drives;
    drives.write('c', "top.txt", "t");
    drives.write('c', "data/inner.txt", "i");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    test::clickRow(wizard.ui.dirDirectories, test::rowOf(wizard.ui.dirDirectories, "data"));
    QCOMPARE(wizard.ui.dirDirectories->ListIndex(), 0);
    QCOMPARE(wizard.ui.fleFiles->Path(), std::string("c:\\"));
    QCOMPARE(test::texts(wizard.ui.fleFiles), QStringList{"top.txt"});
    openFolder(wizard.ui.dirDirectories, "data");
    QCOMPARE(wizard.ui.fleFiles->Path(), std::string("c:\\data"));
    QCOMPARE(test::texts(wizard.ui.fleFiles), QStringList{"inner.txt"});
}

void FrmMainListsTest::addingTwiceListsOnce_data() {
    QTest::addColumn<bool>("byButton");
    QTest::newRow("add button") << true;
    QTest::newRow("double-click") << false;
}

void FrmMainListsTest::addingTwiceListsOnce() {
    QFETCH(bool, byButton);
    TempDrives drives;
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) drives.write('c', name, "x");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    for (int round = 0; round < 2; ++round) {
        if (byButton) {
            test::clickRow(wizard.ui.fleFiles, test::rowOf(wizard.ui.fleFiles, "one.txt"));
            test::clickRow(wizard.ui.fleFiles, test::rowOf(wizard.ui.fleFiles, "two.txt"),
                           Qt::ControlModifier);
            wizard.click(wizard.ui.cmdAdd);
        } else {
            wizard.addFiles({"one.txt", "two.txt"});
        }
    }
    QCOMPARE(wizard.listed(), (QStringList{"c:\\one.txt", "c:\\two.txt"}));
    QVERIFY(wizard.messages.shown.empty());
}

void FrmMainListsTest::fullPathRule_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("byButton");
    QTest::addColumn<QString>("entry");
    QTest::newRow("root, button") << "" << true << "c:\\a.txt";
    QTest::newRow("root, double-click") << "" << false << "c:\\a.txt";
    QTest::newRow("folder, button") << "data" << true << "c:\\data\\a.txt";
    QTest::newRow("folder, double-click") << "data" << false << "c:\\data\\a.txt";
}

void FrmMainListsTest::fullPathRule() {
    QFETCH(QString, folder);
    QFETCH(bool, byButton);
    QFETCH(QString, entry);
    TempDrives drives;
    drives.write('c', folder.isEmpty() ? "a.txt" : folder + "/a.txt", "a");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    if (!folder.isEmpty()) openFolder(wizard.ui.dirDirectories, folder);
    if (byButton) {
        test::clickRow(wizard.ui.fleFiles, test::rowOf(wizard.ui.fleFiles, "a.txt"));
        wizard.click(wizard.ui.cmdAdd);
    } else {
        wizard.addFiles({"a.txt"});
    }
    QCOMPARE(wizard.listed(), QStringList{entry});
}

void FrmMainListsTest::sameNameInTwoFoldersAndCase() {
    TempDrives drives;
    drives.write('c', "data/a.txt", "1");
    drives.write('c', "Data/a.txt", "2");
    drives.write('c', "other/a.txt", "3");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    for (const QString folder : {"data", "Data", "other"}) {
        openFolder(wizard.ui.dirDirectories, folder);
        wizard.addFiles({"a.txt"});
        openFolder(wizard.ui.dirDirectories, "c:\\");
    }
    QCOMPARE(wizard.ui.lstFiles->ListCount(), 3);
    QVERIFY(wizard.listed().contains("c:\\data\\a.txt"));
    QVERIFY(wizard.listed().contains("c:\\Data\\a.txt"));
    QVERIFY(wizard.listed().contains("c:\\other\\a.txt"));
}

void FrmMainListsTest::removeSelected_data() {
    QTest::addColumn<QStringList>("clicks");  // entry, then "shift" or "ctrl" if held
    QTest::addColumn<QStringList>("left");
    QTest::newRow("run of three") << QStringList{"b", "", "d", "shift"} << QStringList{"a", "e"};
    QTest::newRow("first and last")
        << QStringList{"a", "", "e", "ctrl"} << QStringList{"b", "c", "d"};
    QTest::newRow("everything") << QStringList{"a", "", "e", "shift"} << QStringList{};
    QTest::newRow("one") << QStringList{"c", ""} << QStringList{"a", "b", "d", "e"};
}

void FrmMainListsTest::removeSelected() {
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, left);
    TempDrives drives;
    for (const char* name : {"e", "d", "c", "b", "a"}) drives.write('c', name, "x");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    wizard.addFiles({"e", "d", "c", "b", "a"});
    for (qsizetype i = 0; i < clicks.size(); i += 2) {
        const Qt::KeyboardModifiers held = clicks[i + 1] == "shift"  ? Qt::ShiftModifier
                                           : clicks[i + 1] == "ctrl" ? Qt::ControlModifier
                                                                     : Qt::NoModifier;
        test::clickRow(wizard.ui.lstFiles, test::rowOf(wizard.ui.lstFiles, "c:\\" + clicks[i]),
                       held);
    }
    wizard.click(wizard.ui.cmdRemove);
    QStringList expected;
    for (const QString& name : left) expected << "c:\\" + name;
    QCOMPARE(wizard.listed(), expected);
    QCOMPARE(test::texts(wizard.ui.lstFiles), expected);
}

void FrmMainListsTest::doubleClickRemovesExactlyThatEntry() {
    TempDrives drives;
    for (const char* name : {"a", "b", "c"}) drives.write('c', name, "x");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    wizard.addFiles({"a", "b", "c"});
    test::clickRow(wizard.ui.lstFiles, 0);
    test::clickRow(wizard.ui.lstFiles, 2, Qt::ControlModifier);
    test::doubleClickRow(wizard.ui.lstFiles, 1);
    QCOMPARE(wizard.listed(), (QStringList{"c:\\a", "c:\\c"}));
}

void FrmMainListsTest::addAllIncludingHidden() {
    TempDrives drives;
    for (const char* name : {"zeta.txt", ".hidden", "Alpha.txt", "beta.txt"}) {
        drives.write('c', name, "x");
    }
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    wizard.addFiles({"beta.txt"});
    QCOMPARE(wizard.ui.fleFiles->ListCount(), 4);
    test::clickRow(wizard.ui.fleFiles, 0);
    test::clickRow(wizard.ui.fleFiles, 3, Qt::ShiftModifier);
    wizard.click(wizard.ui.cmdAdd);
    QCOMPARE(wizard.listed(),
             (QStringList{"c:\\.hidden", "c:\\Alpha.txt", "c:\\beta.txt", "c:\\zeta.txt"}));
    // The selection in the file list stays as it was.
    QCOMPARE(wizard.ui.fleFiles->selectedItems().size(), 4);
}

void FrmMainListsTest::nothingSelectedChangesNothing() {
    TempDrives drives;
    drives.write('c', "a.txt", "x");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    wizard.click(wizard.ui.cmdAdd);
    QCOMPARE(wizard.ui.lstFiles->ListCount(), 0);
    wizard.click(wizard.ui.cmdRemove);
    QTest::mouseDClick(wizard.ui.lstFiles->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(wizard.ui.lstFiles->ListCount(), 0);
    wizard.addFiles({"a.txt"});
    wizard.ui.lstFiles->clearSelection();
    wizard.click(wizard.ui.cmdRemove);
    QCOMPARE(wizard.listed(), QStringList{"c:\\a.txt"});
    QVERIFY(wizard.messages.shown.empty());
}

void FrmMainListsTest::isFileListedComparesExactly_data() {
    QTest::addColumn<QString>("probe");
    QTest::addColumn<bool>("listed");
    QTest::newRow("same") << "c:\\data\\a.txt" << true;
    QTest::newRow("other case") << "c:\\Data\\a.txt" << false;
    QTest::newRow("trailing blank") << "c:\\data\\a.txt " << false;
    QTest::newRow("prefix") << "c:\\data\\a.tx" << false;
    QTest::newRow("empty") << "" << false;
}

void FrmMainListsTest::isFileListedComparesExactly() {
    QFETCH(QString, probe);
    QFETCH(bool, listed);
    TempDrives drives;
    drives.write('c', "data/a.txt", "1");
    drives.write('c', "data/b.txt", "2");
    Wizard wizard(drives);
    QVERIFY(!wizard->IsFileListed(probe.toStdString()));
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    openFolder(wizard.ui.dirDirectories, "data");
    wizard.addFiles({"b.txt", "a.txt"});
    QCOMPARE(wizard->IsFileListed(probe.toStdString()), listed);
}

void FrmMainListsTest::fullListRefusesWithMessage() {
    TempDrives drives;
    drives.write('c', "a.txt", "1");
    drives.write('c', "b.txt", "2");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    for (int i = 1; i < 32767; ++i)
        wizard.ui.lstFiles->AddItem("d:\\" + std::to_string(100000 + i));
    test::clickRow(wizard.ui.fleFiles, 0);
    test::clickRow(wizard.ui.fleFiles, 1, Qt::ShiftModifier);
    wizard.click(wizard.ui.cmdAdd);
    QCOMPARE(wizard.ui.lstFiles->ListCount(), 32767);
    QVERIFY(wizard->IsFileListed("c:\\a.txt"));
    QVERIFY(!wizard->IsFileListed("c:\\b.txt"));
    QCOMPARE(wizard.messages.titles(), QStringList{"Too many files"});
    QVERIFY(wizard.messages.shown.front().prompt.contains("32767"));
}

void FrmMainListsTest::folderWithTooManyFilesShowsTheFirst() {
    TempDrives drives;
    drives.mkdir('c', "many");
    const QByteArray folder = (drives.root('c') + "/many/").toLocal8Bit();
    for (int i = 0; i < 100000; ++i) {
        const QByteArray path = folder + QByteArray::number(100000 + i);
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    openFolder(wizard.ui.dirDirectories, "many");
    QCOMPARE(wizard.ui.fleFiles->ListCount(), 32767);
    QCOMPARE(wizard.ui.fleFiles->List(32766), std::string("132766"));
    QCOMPARE(wizard.messages.titles(), QStringList{"Too many files"});
    QVERIFY(wizard.messages.shown.front().prompt.contains("32767"));
}

QTEST_MAIN(FrmMainListsTest)
#include "frm_main_lists_test.moc"
