// Stowbin: the backup wizard.
#include <QApplication>
#include <QIcon>
#include <new>

#include "platform/drives.h"
#include "platform/process.h"
#include "window/form/desktop_files.h"
#include "window/qt/frm_main.h"
#include "window/qt/message_boxes.h"

// Running out of memory, from the QApplication on, ends the program with an
// error rather than an abort wherever Qt lets the exception through.
int main(int argc, char* argv[]) try {
    stowbin::platform::PrepareProcess();
    QApplication app(argc, argv);
    // Ties the window to its menu entry and the icon installed with it.
    QApplication::setDesktopFileName(QStringLiteral("org.stowbin.Stowbin"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.stowbin.Stowbin")));
    stowbin::window::qt::SystemMessageBoxes messages;
    stowbin::window::qt::frmMain window(stowbin::platform::DriveTable::fromSystem(), messages);
    // The files to start with ("Open with"): QApplication has taken its
    // own options out of argv, and what it left is used as the system's
    // bytes, never as text.
    window.addStartFiles(stowbin::window::form::FilesNamedAtStart(argc, argv));
    window.show();
    return app.exec();
} catch (const std::bad_alloc&) {
    return stowbin::platform::ReportOutOfMemory();
}
