// The error a file operation raises: the system's error number, so that the
// caller can describe the cause in the system's own words. Its message comes
// from the generic error category, which is safe to build on any thread.
#pragma once

#include <system_error>

namespace stowbin::platform {

class FileError : public std::system_error {
public:
    explicit FileError(int errnum) : std::system_error(errnum, std::generic_category()) {}
    int errnum() const { return code().value(); }
};

// The error of a file found changed since it was opened or counted, in the
// system's own words for a stale file.
FileError FileChangedError();

}  // namespace stowbin::platform
