/*
 * Takes the words from the generic error category; a changed file is reported as ESTALE.
 */
#include "platform/file_error.h"

#include <cerrno>
#include <system_error>

namespace stowbin::platform {

std::string ErrorText(int errnum) {
    return std::generic_category().message(errnum);
}

FileError FileChangedError() {
    return FileError(ESTALE);
}

}  // namespace stowbin::platform
