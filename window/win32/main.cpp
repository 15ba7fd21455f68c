// Stowbin: the backup wizard, as a Windows program.
#include <windows.h>

#include <new>

#include "platform/drives.h"
#include "platform/process.h"
#include "window/form/desktop_files.h"
#include "window/win32/frm_main.h"
#include "window/win32/message_boxes.h"

int main(int argc, char* argv[]) try {
    stowbin::platform::PrepareProcess();
    stowbin::window::win32::SystemMessageBoxes boxes;
    stowbin::window::win32::frmMain window(stowbin::platform::DriveTable::fromSystem(), boxes);
    // The files to start with ("Send To").
    window.addStartFiles(stowbin::window::form::FilesNamedAtStart(argc, argv));
    window.show();
    return window.run();
} catch (const std::bad_alloc&) {
    return stowbin::platform::ReportOutOfMemory();
}
