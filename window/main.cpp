// Stowbin: the backup wizard.
#include <QApplication>

#include "platform/drives.h"
#include "window/frm_main.h"
#include "window/message_service.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    stowbin::window::BoxMessageService messages;
    stowbin::window::frmMain window(stowbin::platform::DriveTable::fromSystem(), messages);
    window.show();
    return app.exec();
}
