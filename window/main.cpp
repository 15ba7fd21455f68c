// Stowbin: the backup wizard.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <new>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/process.h"
#include "window/frm_main.h"
#include "window/message_service.h"

// Running out of memory, from the QApplication on, ends the program with an
// error rather than an abort wherever Qt lets the exception through.
int main(int argc, char* argv[]) try {
    stowbin::platform::PrepareProcess();
    QApplication app(argc, argv);
    // Ties the window to its menu entry and the icon installed with it.
    QApplication::setDesktopFileName(QStringLiteral("org.stowbin.Stowbin"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.stowbin.Stowbin")));
    stowbin::window::BoxMessageService messages;
    stowbin::window::frmMain window(stowbin::platform::DriveTable::fromSystem(), messages);
    // The files to start with ("Open with"), after the options Qt took.
    std::vector<std::string> files;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray name = QFile::encodeName(arguments[i]);
        files.emplace_back(name.constData(), name.size());
    }
    window.addStartFiles(files);
    window.show();
    return app.exec();
} catch (const std::bad_alloc&) {
    return stowbin::platform::ReportOutOfMemory();
}
