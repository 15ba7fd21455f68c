#include "platform/interrupts.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <mutex>

#include "platform/win32/console_writes.h"

namespace stowbin::platform {

namespace {

// The numbers an interrupt is known by, for the exit status 128 + N: those
// of the C runtime's signals where it has one.
constexpr int kConsoleClosed = 1;
constexpr int kCtrlC = SIGINT;
constexpr int kCtrlBreak = SIGBREAK;
constexpr int kEnding = SIGTERM;

std::atomic<int> g_pending{0};
bool g_caught = false;

// The thread waiting in a write, if one is, for the handler to cancel.
std::mutex g_writerGuard;
HANDLE g_writer = nullptr;

// Set once a caught run has cleaned up, so that a closing console, which
// ends the process when the handler returns, waits for it.
HANDLE g_cleanedUp = CreateEventW(nullptr, TRUE, FALSE, nullptr);

void note(int interrupt) {
    int none = 0;
    g_pending.compare_exchange_strong(none, interrupt);
}

bool writerWaiting() {
    const std::lock_guard<std::mutex> guard(g_writerGuard);
    if (g_writer == nullptr) return false;
    CancelSynchronousIo(g_writer);
    return true;
}

// A write may not have begun when it is first cancelled, so cancelling is
// tried again until the write gives up, for a few seconds at most.
void freeWriter() {
    for (int attempt = 0; attempt < 400 && writerWaiting(); ++attempt) Sleep(5);
}

int interruptOf(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
            return kCtrlC;
        case CTRL_BREAK_EVENT:
            return kCtrlBreak;
        case CTRL_CLOSE_EVENT:
            return kConsoleClosed;
        default:
            return kEnding;
    }
}

// Runs on a thread of its own, which the system starts for each event.
BOOL WINAPI noteControlEvent(DWORD event) {
    note(interruptOf(event));
    freeWriter();
    // The system ends the process once this returns from these three.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        WaitForSingleObject(g_cleanedUp, 4000);
    return TRUE;
}

}  // namespace

namespace win32 {

bool CancellableWrite(HANDLE handle, const void* data, DWORD size, DWORD& written) {
    written = 0;
    HANDLE self = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    {
        const std::lock_guard<std::mutex> guard(g_writerGuard);
        g_writer = self;
    }
    bool wrote = false;
    DWORD error = ERROR_OPERATION_ABORTED;  // an interrupt came before the write began
    if (PendingInterrupt() == 0) {
        wrote = WriteFile(handle, data, size, &written, nullptr) != 0;
        error = wrote ? 0 : GetLastError();
    }
    {
        const std::lock_guard<std::mutex> guard(g_writerGuard);
        g_writer = nullptr;
    }
    if (self != nullptr) CloseHandle(self);
    SetLastError(error);
    return wrote;
}

}  // namespace win32

// The system calls no handler for a Ctrl+C the program was started to
// ignore, so an ignored interrupt stays ignored without asking.
void CatchInterrupts() {
    if (g_caught) return;
    g_pending.store(0);
    ResetEvent(g_cleanedUp);
    SetConsoleCtrlHandler(noteControlEvent, TRUE);
    g_caught = true;
}

void RestoreInterrupts() {
    if (!g_caught) return;
    SetConsoleCtrlHandler(noteControlEvent, FALSE);
    SetEvent(g_cleanedUp);
    g_caught = false;
}

// The handler runs on a thread of its own, so no thread needs to hold the
// interrupts back.
InterruptsHeld::InterruptsHeld() : m_previous{} {}
InterruptsHeld::~InterruptsHeld() = default;

void RequestStop() {
    note(kEnding);
}

int PendingInterrupt() {
    return g_pending.load(std::memory_order_relaxed);
}

const char* InterruptName(int signal) {
    switch (signal) {
        case kCtrlC:
            return "Ctrl+C";
        case kCtrlBreak:
            return "Ctrl+Break";
        case kConsoleClosed:
            return "closing the console";
        case kEnding:
            return "a request to end the program";
        default:
            return "an interrupt";
    }
}

}  // namespace stowbin::platform
