#include "platform/process.h"

#include <windows.h>

#include <bit>
#include <thread>

namespace stowbin::platform {

namespace {

// A standard handle the program was started without: none at all, or one
// that names nothing open.
bool missing(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return true;
    SetLastError(NO_ERROR);
    return GetFileType(handle) == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR;
}

}  // namespace

// Handles are not numbered as descriptors are, so a missing standard handle
// cannot be taken by a file opened later; it becomes the NUL device, as on
// Linux /dev/null stands in, so that a run started without one ends as
// there. The system's "insert a disk" box is kept from stopping a run on a
// drive with no medium.
void PrepareProcess() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        if (!missing(which)) continue;
        const HANDLE nul =
            CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (nul != INVALID_HANDLE_VALUE) SetStdHandle(which, nul);
    }
}

// The name packaging/windows/stowbin.nsi looks for, in the global namespace
// so that a program another user runs counts too. The handle is never
// closed: the system closes it when the process ends, however it ends.
void MarkProgramRunning() {
    CreateMutexW(nullptr, FALSE, L"Global\\StowbinRunning");
}

bool StandardOutputClosed() {
    return missing(STD_OUTPUT_HANDLE);
}

// Writing to a pipe whose reader has gone fails with ERROR_NO_DATA; nothing
// ends the program.
void IgnoreBrokenPipes() {}

int ReportOutOfMemory() noexcept {
    static constexpr char kText[] = "Error: out of memory\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), kText, sizeof kText - 1, &written, nullptr);
    return 1;
}

unsigned UsableCores() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

}  // namespace stowbin::platform
