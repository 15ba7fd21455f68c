// Stowbin: the backup wizard, as a Windows program.
#include <windows.h>

#include <new>

#include "platform/drives.h"
#include "platform/process.h"
#include "window/win32/frm_main.h"
#include "window/win32/message_boxes.h"

int main() try {
    stowbin::platform::PrepareProcess();
    stowbin::window::win32::SystemMessageBoxes boxes;
    stowbin::window::win32::frmMain window(stowbin::platform::DriveTable::fromSystem(), boxes);
    window.show();
    return window.run();
} catch (const std::bad_alloc&) {
    return stowbin::platform::ReportOutOfMemory();
}
