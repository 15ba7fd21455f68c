// Stowbin: the backup wizard, as a Windows program.
#include <windows.h>

#include <new>
#include <string>
#include <string_view>

#include "platform/console_output.h"
#include "platform/drives.h"
#include "platform/process.h"
#include "window/form/desktop_files.h"
#include "window/win32/frm_main.h"
#include "window/win32/message_boxes.h"

namespace {

// The wizard is a GUI program, which Windows starts with no console of its
// own: the text goes to a standard output the caller redirected, else to the
// console of the prompt it was started from; started from the desktop it
// has neither, and a box shows the text.
int showText(std::string_view text) {
    stowbin::platform::ConsoleOutput output(stowbin::platform::ConsoleOutput::Stream::Output);
    output.write(text);
    if (output.error() == 0) return 0;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, 0, nullptr);
        DWORD written = 0;
        const bool wrote =
            console != INVALID_HANDLE_VALUE &&
            WriteFile(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
            written == text.size();
        if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
        FreeConsole();
        if (wrote) return 0;
    }
    // The texts are ASCII.
    const std::wstring wide(text.begin(), text.end());
    MessageBoxW(nullptr, wide.c_str(), L"Stowbin", MB_OK | MB_ICONINFORMATION);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) try {
    namespace form = stowbin::window::form;
    stowbin::platform::PrepareProcess();
    stowbin::platform::MarkProgramRunning();
    if (const std::string_view text = form::StartAnswerText(argc, argv); !text.empty())
        return showText(text);
    stowbin::window::win32::SystemMessageBoxes boxes;
    stowbin::window::win32::frmMain window(stowbin::platform::DriveTable::fromSystem(), boxes);
    // The files to start with ("Send To").
    window.addStartFiles(form::FilesNamedAtStart(argc, argv));
    window.show();
    return window.run();
} catch (const std::bad_alloc&) {
    return stowbin::platform::ReportOutOfMemory();
}
