// The error a file operation raises: a generic error number, so that the
// caller can tell causes apart, and the system's words for it, which read
// the same on every system.
#pragma once

#include <stdexcept>
#include <string>

namespace stowbin::platform {

// The words for a generic error number, as the GNU C library has them:
// "No such file or directory" for ENOENT. Safe to call on any thread.
std::string ErrorText(int errnum);

class FileError : public std::runtime_error {
public:
    explicit FileError(int errnum) : std::runtime_error(ErrorText(errnum)), m_errnum(errnum) {}
    int errnum() const { return m_errnum; }

private:
    int m_errnum;
};

// The error of a file found changed since it was opened or counted, in the
// system's own words for a stale file.
FileError FileChangedError();

}  // namespace stowbin::platform
