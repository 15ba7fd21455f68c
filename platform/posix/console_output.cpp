#include "platform/console_output.h"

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
            m_error = EIO;
        } else {
            // An interrupted write to a pipe reports what it wrote before.
            if (n > 0) text.remove_prefix(static_cast<std::size_t>(n));
            if (!text.empty() && PendingInterrupt() != 0) m_error = EINTR;
        }
    }
}

bool ConsoleOutput::isTerminal() const {
    return ::isatty(m_fd) == 1;
}

}  // namespace stowbin::platform
