/*
 * Writes text to standard output or standard error and describes the terminal behind it. The first
 * failure stays in m_error, and later writes then do nothing.
 */
#include "platform/console_output.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/interrupts.h"

namespace stowbin::platform {

ConsoleOutput::ConsoleOutput(Stream stream)
    : m_fd(stream == Stream::Output ? STDOUT_FILENO : STDERR_FILENO) {}

void ConsoleOutput::write(std::string_view text) {
    while (m_error == 0 && !text.empty()) {
        const ssize_t n = ::write(m_fd, text.data(), text.size());
        if (n < 0 && errno != EINTR) {
            m_error = errno;
        } else if (n == 0) {
            // Without this, a write that takes no bytes would loop forever.
            m_error = EIO;
        } else {
            // An interrupted write to a pipe reports what it wrote before.
            if (n > 0) text.remove_prefix(static_cast<std::size_t>(n));
            // A noted signal is an error only while text remains: a write that finished counts as
            // done.
            if (!text.empty() && PendingInterrupt() != 0) m_error = EINTR;
        }
    }
}

bool ConsoleOutput::isTerminal() const {
    return ::isatty(m_fd) == 1;
}

bool ConsoleOutput::sharesTerminalWith(const ConsoleOutput& other) const {
    struct stat mine {};
    struct stat theirs {};
    // For a terminal, st_rdev is the device itself, so equal values mean the same one.
    return isTerminal() && other.isTerminal() && ::fstat(m_fd, &mine) == 0 &&
           ::fstat(other.m_fd, &theirs) == 0 && mine.st_rdev == theirs.st_rdev;
}

int ConsoleOutput::columns() const {
    winsize size{};
    if (::ioctl(m_fd, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

}  // namespace stowbin::platform
