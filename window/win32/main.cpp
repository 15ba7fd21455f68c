// Stowbin: the backup wizard, as a Windows program.
#include <windows.h>

#include <new>
#include <string>
#include <vector>

#include "platform/arguments.h"
#include "platform/drives.h"
#include "platform/process.h"
#include "window/win32/frm_main.h"
#include "window/win32/message_boxes.h"

int main(int argc, char* argv[]) try {
    stowbin::platform::PrepareProcess();
    stowbin::window::win32::SystemMessageBoxes boxes;
    stowbin::window::win32::frmMain window(stowbin::platform::DriveTable::fromSystem(), boxes);
    // The files to start with ("Send To").
    std::vector<std::string> files = stowbin::platform::CommandLineArguments(argc, argv);
    if (!files.empty()) files.erase(files.begin());
    window.addStartFiles(files);
    window.show();
    return window.run();
} catch (const std::bad_alloc&) {
    return stowbin::platform::ReportOutOfMemory();
}
