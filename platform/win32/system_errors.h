// Windows error codes and NT statuses as the generic error numbers that
// FileError carries, so that a cause reads the same as on Linux.
#pragma once

#include "platform/file_error.h"

namespace stowbin::platform::win32 {

// The number of a stale file, which Windows has no errno value for.
inline constexpr int kStaleFile = 1116;

// The generic error number for a Windows error code: ENOENT for
// ERROR_FILE_NOT_FOUND; EIO for a code with no closer number.
int ErrnoOf(unsigned long code);

// The FileError of the calling thread's last error, or of an NT status.
FileError LastFileError();
FileError NtFileError(long status);

}  // namespace stowbin::platform::win32
