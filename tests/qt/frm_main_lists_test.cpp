// The form's exact comparison of listed paths, reached through the Qt
// window, which alone lets a test ask it; the lists' behaviour is the form
// suite's.
#include <QApplication>
#include <QTest>

#include "window_test_support.h"

using namespace stowbin;
using namespace stowbin::window::qt;
using test::TempDrives;
using test::Wizard;

namespace {

// The row is checked before the double click, so a name the list lacks fails the test with that
// name as the message.
void openFolder(FolderList* list, const QString& name) {
    const int row = test::rowOf(list, name);
    QVERIFY2(row >= 0, qPrintable(name));
    test::doubleClickRow(list, row);
}

}  // namespace

class FrmMainListsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each data row, when the row's local Wizard is already destroyed, so no top-level
    // widget may remain.
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    void isFileListedComparesExactly_data();
    void isFileListedComparesExactly();
};

// Each near miss differs from the listed path in one way: a capital D, one blank more, one
// character less. Folding case, trimming or matching prefixes would turn its row true.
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
    // Nothing has been added yet, so even the probe of row "same" must be reported as not listed.
    QVERIFY(!wizard->IsFileListed(probe.toStdString()));
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    openFolder(wizard.ui.dirDirectories, "data");
    wizard.addFiles({"b.txt", "a.txt"});
    QCOMPARE(wizard->IsFileListed(probe.toStdString()), listed);
}

QTEST_MAIN(FrmMainListsTest)
#include "frm_main_lists_test.moc"
