// Drives an installed stowbin.exe from outside, as a user would: the
// welcome page, every file of a folder, a destination folder, Start, the
// closing box, and the close box. Writes the log pane's text to a file.
//
//     wizard_remote_run WIZARD.exe SOURCE-FOLDER DESTINATION-FOLDER PANE-FILE
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/arguments.h"
#include "platform/drives.h"
#include "platform/win32/wide_text.h"
#include "window/win32/control_ids.h"

namespace {

using namespace stowbin;
using platform::win32::Narrow;
using platform::win32::Wide;
using namespace window::win32;

// The wizard being driven; a failed run ends it, so that a wizard left
// open holds nothing the next step needs.
HANDLE wizardProcess = nullptr;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "wizard_remote_run: %s\n", what.c_str());
    if (wizardProcess != nullptr) TerminateProcess(wizardProcess, 1);
    std::exit(1);
}

// Polls for up to 30 s.
template <class Found>
auto WaitFor(const char* what, Found found) {
    for (int i = 0; i < 300; ++i) {
        if (auto result = found()) return result;
        Sleep(100);
    }
    Fail(std::string("timed out waiting for ") + what);
}

HWND Control(HWND window, int id) {
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            auto* wanted = reinterpret_cast<Search*>(data);
            if (GetDlgCtrlID(child) != wanted->id) return TRUE;
            wanted->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) Fail("no control " + std::to_string(id));
    return search.found;
}

void Notify(HWND control, WORD code) {
    SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
}

std::string RowText(HWND list, int row) {
    std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, row, 0)) + 1,
                      L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()))));
    return Narrow(text.substr(text.find_first_not_of(L' ')));
}

// The drive of the platform path, then each folder below its root, opened as
// a double-click opens it.
void OpenFolder(HWND window, int driveId, int folderId, const std::string& path) {
    HWND drives = Control(window, driveId);
    const auto count = static_cast<int>(SendMessageW(drives, CB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        std::wstring text(256, L'\0');
        SendMessageW(drives, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(text.data()));
        if (text[0] != static_cast<wchar_t>(path[0])) continue;
        SendMessageW(drives, CB_SETCURSEL, row, 0);
        Notify(drives, CBN_SELCHANGE);
    }
    HWND folders = Control(window, folderId);
    for (std::size_t at = 3; at < path.size();) {
        std::size_t end = path.find('\\', at);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(at, end - at);
        at = end + 1;
        const auto rows = static_cast<int>(SendMessageW(folders, LB_GETCOUNT, 0, 0));
        int found = -1;
        for (int row = 0; row < rows && found < 0; ++row) {
            if (RowText(folders, row) == name) found = row;
        }
        if (found < 0) Fail("no folder " + name + " in the list");
        SendMessageW(folders, LB_SETCURSEL, found, 0);
        Notify(folders, LBN_DBLCLK);
    }
}

std::string PlatformPath(const platform::DriveTable& drives, const char* native) {
    const std::optional<std::string> path = drives.toPlatform(native);
    if (!path) Fail(std::string("no drive holds ") + native);
    return *path;
}

}  // namespace

int main(int argc, char** ansiArgv) {
    // The C runtime's argv is in the ANSI code page; the names are taken in
    // UTF-8 from the wide command line instead.
    const std::vector<std::string> arguments = platform::CommandLineArguments(argc, ansiArgv);
    std::vector<const char*> argvUtf8;
    for (const std::string& argument : arguments) argvUtf8.push_back(argument.c_str());
    const char* const* argv = argvUtf8.data();
    if (argc < 5) Fail("usage: WIZARD SOURCE-FOLDER DESTINATION-FOLDER PANE-FILE [START-FILE...]");
    const platform::DriveTable drives = platform::DriveTable::fromSystem();
    const std::string destination = PlatformPath(drives, argv[3]);
    // With files to start with, the wizard is given them on its command line,
    // as Send To gives them, instead of their folder being browsed to.
    const int startFiles = argc - 5;

    std::wstring line = L"\"" + Wide(argv[1]) + L"\"";
    for (int i = 5; i < argc; ++i) line += L" \"" + Wide(argv[i]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        Fail("cannot start " + std::string(argv[1]));
    }
    wizardProcess = process.hProcess;
    // The window exists before its controls do; it shows once they are all
    // made and the form has loaded.
    HWND window = WaitFor("the window", [] {
        HWND found = FindWindowW(kWindowClass, nullptr);
        return found != nullptr && IsWindowVisible(found) ? found : nullptr;
    });

    SendMessageW(Control(window, idNext), BM_CLICK, 0, 0);
    if (startFiles == 0) {
        OpenFolder(window, idDrives, idDirectories, PlatformPath(drives, argv[2]));
        HWND files = Control(window, idFiles);
        SendMessageW(files, LB_SETSEL, TRUE, -1);
        SendMessageW(Control(window, idAdd), BM_CLICK, 0, 0);
    } else {
        // The window looks for them while it shows, and lists them all at once.
        HWND listed = Control(window, idListed);
        const auto rows = static_cast<int>(WaitFor("the files given to be listed", [listed] {
            return SendMessageW(listed, LB_GETCOUNT, 0, 0);
        }));
        if (rows != startFiles)
            Fail("the list holds " + std::to_string(rows) + " of the " +
                 std::to_string(startFiles) + " files given");
        for (int i = 5; i < argc; ++i) {
            bool found = false;
            for (int row = 0; row < rows; ++row)
                found = found || RowText(listed, row) == PlatformPath(drives, argv[i]);
            if (!found) Fail(std::string("not listed: ") + argv[i]);
        }
    }
    SendMessageW(Control(window, idNext), BM_CLICK, 0, 0);
    OpenFolder(window, idBackupDrives, idBackupDirectories, destination);
    // The run ends in a modal box, so the start is posted, not sent.
    PostMessageW(Control(window, idNext), BM_CLICK, 0, 0);
    HWND done =
        WaitFor("the closing box", [] { return FindWindowW(L"#32770", L"Archiving complete"); });
    PostMessageW(done, WM_COMMAND, IDOK, 0);
    WaitFor("the box to close", [done] { return IsWindow(done) ? FALSE : TRUE; });

    // Sent: GetWindowText does not ask a control of another process.
    HWND pane = Control(window, idStatus);
    std::wstring text(static_cast<std::size_t>(SendMessageW(pane, WM_GETTEXTLENGTH, 0, 0)) + 1,
                      L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(pane, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    std::ofstream(argv[4], std::ios::binary) << Narrow(text);

    // A backup has been taken, so the close box closes at once.
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) Fail("the window stays");
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    if (status != 0) Fail("the wizard ended with status " + std::to_string(status));
    return 0;
}
