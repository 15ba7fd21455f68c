#include "platform/process.h"

#include <windows.h>

#include <bit>
#include <thread>

namespace stowbin::platform {

// Handles are not numbered as descriptors are, so a missing standard handle
// cannot be taken by a file opened later; only the system's "insert a
// disk" box is kept from stopping a run on a drive with no medium.
void PrepareProcess() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

bool StandardOutputClosed() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    return output == nullptr || output == INVALID_HANDLE_VALUE;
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
