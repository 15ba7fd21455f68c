/*
 * Turns an error number into an exception whose message comes from strerror.
 */
#include "platform/file_error.h"

#include <cstring>

namespace stowbin::platform {

FileError::FileError(int errnum) : std::runtime_error(std::strerror(errnum)), m_errnum(errnum) {}

}  // namespace stowbin::platform
