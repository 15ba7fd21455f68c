/*
 * Folds Windows error codes into the smaller set of errno values that the platform code throws or
 * returns. Both FileError builders go through ErrnoOf: one hands it the thread's last error, the
 * other first turns an NT status into a Windows code, so a cause gets the same number whichever
 * API reported it. Several codes share one number, so the original code cannot be recovered from
 * the result.
 */
#include "platform/win32/system_errors.h"

#include <windows.h>
#include <winternl.h>

#include <cerrno>

namespace stowbin::platform::win32 {

int ErrnoOf(unsigned long code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_BAD_PATHNAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_LOCK_VIOLATION:
        case ERROR_DELETE_PENDING:
            return EACCES;
        case ERROR_SHARING_VIOLATION:
            return EBUSY;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_FILE_TOO_LARGE:
            return EFBIG;
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
            return EPIPE;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_INVALID_PARAMETER:
        case ERROR_INVALID_NAME:
            return EINVAL;
        case ERROR_INVALID_HANDLE:
            return EBADF;
        case ERROR_NOT_READY:
            return ENODEV;
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_FUNCTION:
            return EOPNOTSUPP;
        case ERROR_OPERATION_ABORTED:
            return EINTR;
        case ERROR_DIR_NOT_EMPTY:
            return ENOTEMPTY;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        default:
            return EIO;
    }
}

// Later API calls may overwrite the thread's last error, so call this right after the failing
// call, before any cleanup.
FileError LastFileError() {
    return FileError(ErrnoOf(GetLastError()));
}

// A status without a Windows counterpart becomes ERROR_MR_MID_NOT_FOUND, which has no case in
// ErrnoOf and so ends as EIO.
FileError NtFileError(long status) {
    return FileError(ErrnoOf(RtlNtStatusToDosError(status)));
}

}  // namespace stowbin::platform::win32
