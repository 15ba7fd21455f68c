// What a user meets when a run in the window cannot be done: one message box
// that says why, the log's "Error: " line, nothing left in the folder, and
// an exit that still asks, since no backup was taken. Each case makes the
// real fault: a folder nobody may write, a folder or a missing folder at the
// name, a file that cannot be read, a full file system, another run's lock.
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <QtTest>
#include <cstring>
#include <functional>

#include "window_test_support.h"

namespace stowbin::window::qt {
namespace {

using test::TempDrives;
using test::Wizard;

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// A folder that even root cannot write into: immutable where the file
// system allows it, else closed by its mode for an ordinary user. False
// when neither binds here.
bool closeForWriting(const QString& folder) {
    if (::geteuid() != 0) return QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    return QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
}

void openForWriting(const QString& folder) {
    if (::geteuid() == 0)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

class FrmMainErrorsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void errorsEndTheRunClearly_data();
    void errorsEndTheRunClearly();

private:
    bool m_ownMounts = false;  // this process may mount a file system of its own
};

void FrmMainErrorsTest::initTestCase() {
    // A mount namespace of this process's own, for the small full tmpfs.
    m_ownMounts = ::unshare(CLONE_NEWNS) == 0 &&
                  ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

void FrmMainErrorsTest::cleanup() {
    test::VerifyNoWindowLeftOpen();
}

void FrmMainErrorsTest::errorsEndTheRunClearly_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("name");         // typed into the file name box
    QTest::addColumn<QString>("description");  // the box's prompt and the log's line
    QTest::newRow("folder nobody may write")
        << "closed"
        << "backup.bup"
        << "couldn't create 'c:\\out\\backup.bup_tmp': " +
               QString::fromLocal8Bit(std::strerror(::geteuid() == 0 ? EPERM : EACCES));
    QTest::newRow("name of a folder")
        << ""
        << "sub"
        << "couldn't create 'c:\\out\\sub': it is a folder, and only a file is replaced";
    QTest::newRow("name with a slash into a missing folder")
        << ""
        << "no/such.bup"
        << "couldn't create 'c:\\out\\no/such.bup_tmp': " +
               QString::fromLocal8Bit(std::strerror(ENOENT));
    QTest::newRow("nothing readable") << "unreadable"
                                      << "backup.bup"
                                      << "Nothing could be read, so no backup file was written.";
    QTest::newRow("full disk") << "full"
                               << "backup.bup"
                               << "couldn't write 'c:\\out\\backup.bup': " +
                                      QString::fromLocal8Bit(std::strerror(ENOSPC));
    QTest::newRow("another run in the folder")
        << "locked"
        << "backup.bup"
        << "couldn't write 'c:\\out\\backup.bup': another run is writing a backup file in this "
           "folder";
}

void FrmMainErrorsTest::errorsEndTheRunClearly() {
    QFETCH(QString, fault);
    QFETCH(QString, name);
    QFETCH(QString, description);
    TempDrives drives;
    const QString out = test::QtPath(drives.root('c')) + "/out";
    QDir().mkpath(out + "/sub");
    // Random bytes: their archive does not fit where their staging copy does.
    QByteArray bytes(600 * 1024, '\0');
    for (char& byte : bytes) byte = static_cast<char>(QRandomGenerator::global()->generate());
    drives.write('c', "src/a.bin", bytes.toStdString());

    std::function<void()> undo = [] {};
    int lock = -1;
    if (fault == QLatin1String("closed")) {
        if (!closeForWriting(out)) QSKIP("no way to close a folder for writing here");
        undo = [out] { openForWriting(out); };
    } else if (fault == QLatin1String("full")) {
        if (!m_ownMounts) QSKIP("no mount namespace of our own here");
        QVERIFY(::mount("none", qPrintable(out), "tmpfs", 0, "size=1m") == 0);
        undo = [out] { ::umount2(qPrintable(out), MNT_DETACH); };
    } else if (fault == QLatin1String("locked")) {
        lock = ::open(qPrintable(out), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0);
        undo = [lock] { ::close(lock); };
    }
    const QStringList before = entries(out);

    Wizard wizard(drives);
    QVERIFY(wizard.show());
    const FrmMainUi& ui = wizard.ui;
    wizard.click(ui.cmdNext);
    ui.dirDirectories->setPath("c:\\src");
    wizard.addFiles({"a.bin"});
    if (fault == QLatin1String("unreadable")) {
        // Listed as a file, and a named pipe by the time the run reads it.
        QFile::remove(test::QtPath(drives.root('c')) + "/src/a.bin");
        QVERIFY(::mkfifo(qPrintable(test::QtPath(drives.root('c')) + "/src/a.bin"), 0600) == 0);
    }
    wizard.click(ui.cmdNext);
    ui.dirBackupDirectories->setPath("c:\\out");
    ui.txtFileName->setText(name.toStdString());
    wizard.click(ui.cmdNext);
    const QStringList after = entries(out);
    undo();

    QCOMPARE(test::Titles(wizard.messages), QStringList{"Error"});
    QCOMPARE(QString::fromStdString(wizard.messages.shown()[0].prompt), description);
    QCOMPARE(wizard.messages.shown()[0].icon, MessageIcon::Exclamation);
    QVERIFY2(QString::fromStdString(ui.txtStatus->Text()).endsWith("Error: " + description + "\n"),
             qPrintable(QString::fromStdString(ui.txtStatus->Text()).right(200)));
    QCOMPARE(after, before);
    QVERIFY(!wizard->module().BackupTaken);
    QVERIFY(!ui.cmdNext->isEnabled());

    // No backup was taken, so Exit still asks; No keeps the window.
    wizard.click(ui.cmdExit);
    QCOMPARE(test::Titles(wizard.messages), (QStringList{"Error", "Really exit?"}));
    QCOMPARE(wizard.endings, 0);
}

}  // namespace stowbin::window::qt

QTEST_MAIN(stowbin::window::qt::FrmMainErrorsTest)
#include "frm_main_errors_test.moc"
