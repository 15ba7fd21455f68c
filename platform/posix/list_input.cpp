/*
 * Reads raw bytes from a named file, or from standard input for "-", and keeps the error number of
 * a failed open or read in m_error.
 */
#include "platform/list_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace stowbin::platform {

const bool kListLinesEndInCrLf = false;

ListInput::ListInput(const std::string& name) {
    if (name == "-") {
        m_handle = STDIN_FILENO;
        return;
    }
    m_handle = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    m_owned = m_handle >= 0;
    if (m_handle < 0) m_error = errno;
}

ListInput::~ListInput() {
    // The "-" branch returns before m_owned is set, so standard input is left open.
    if (m_owned) ::close(static_cast<int>(m_handle));
}

std::ptrdiff_t ListInput::read(char* buffer, std::size_t size) {
    if (m_handle < 0) return -1;
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(m_handle), buffer, size);
        if (got >= 0) return got;
        if (errno != EINTR) {
            m_error = errno;
            return -1;
        }
    }
}

}  // namespace stowbin::platform
