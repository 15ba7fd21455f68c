#include "platform/console_output.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/interrupts.h"
#include "platform/win32/console_writes.h"
#include "platform/win32/system_errors.h"
#include "platform/win32/wide_text.h"

namespace stowbin::platform {

namespace {

constexpr std::size_t kMaxWrite = std::size_t{1} << 20;

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

ConsoleOutput::ConsoleOutput(Stream stream)
    : m_fd(static_cast<int>(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE)) {}

// A console shows UTF-16, whatever its code page; anything else gets the
// bytes unchanged. A write that a caught interrupt cancels while a run is
// asked to stop fails with EINTR.
void ConsoleOutput::write(std::string_view text) {
    const HANDLE handle = GetStdHandle(static_cast<DWORD>(m_fd));
    if (m_error != 0 || text.empty()) return;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        m_error = EBADF;
        return;
    }
    if (isConsole(handle)) {
        const std::wstring wide = win32::Wide(text);
        DWORD written = 0;
        if (!WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr))
            m_error = win32::ErrnoOf(GetLastError());
        return;
    }
    while (m_error == 0 && !text.empty()) {
        const DWORD want = static_cast<DWORD>(std::min(text.size(), kMaxWrite));
        DWORD written = 0;
        const bool wrote = win32::CancellableWrite(handle, text.data(), want, written);
        if (!wrote) m_error = win32::ErrnoOf(GetLastError());
        text.remove_prefix(written);
        if (m_error == 0 && written == 0) m_error = EIO;
        if (m_error == 0 && !text.empty() && PendingInterrupt() != 0) m_error = EINTR;
    }
}

bool ConsoleOutput::isTerminal() const {
    return isConsole(GetStdHandle(static_cast<DWORD>(m_fd)));
}

// A process has one console, so two streams that both reach a console
// reach the same one.
bool ConsoleOutput::sharesTerminalWith(const ConsoleOutput& other) const {
    return isTerminal() && other.isTerminal();
}

int ConsoleOutput::columns() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(static_cast<DWORD>(m_fd)), &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

}  // namespace stowbin::platform
