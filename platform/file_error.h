// The error a file operation raises: the system's error number, so that the
// caller can describe the cause in the system's own words.
#pragma once

#include <stdexcept>
#include <string>

namespace stowbin::platform {

class FileError : public std::runtime_error {
public:
    explicit FileError(int errnum);
    int errnum() const { return m_errnum; }

private:
    int m_errnum;
};

}  // namespace stowbin::platform
