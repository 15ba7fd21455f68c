/*
 * Maps error numbers to fixed English text and makes the FileError that carries win32::kStaleFile.
 * ErrorText has a case for that number too, so an error from FileChangedError() gets its wording
 * here rather than from the library.
 */
#include "platform/file_error.h"

#include <cerrno>
#include <system_error>

#include "platform/win32/system_errors.h"

namespace stowbin::platform {

// The C runtime's words differ from the GNU C library's ("Not enough space"
// for ENOMEM), so the numbers a run can meet have theirs here.
std::string ErrorText(int errnum) {
    // Each case returns its literal as it stands, so ENOENT gives the same words whatever the
    // locale or library.
    switch (errnum) {
        case ENOENT:
            return "No such file or directory";
        case EINTR:
            return "Interrupted system call";
        case EIO:
            return "Input/output error";
        case EBADF:
            return "Bad file descriptor";
        case ENOMEM:
            return "Cannot allocate memory";
        case EACCES:
            return "Permission denied";
        case EBUSY:
            return "Device or resource busy";
        case EEXIST:
            return "File exists";
        case EXDEV:
            return "Invalid cross-device link";
        case ENODEV:
            return "No such device";
        case ENOTDIR:
            return "Not a directory";
        case EISDIR:
            return "Is a directory";
        case EINVAL:
            return "Invalid argument";
        case EMFILE:
            return "Too many open files";
        case EFBIG:
            return "File too large";
        case ENOSPC:
            return "No space left on device";
        case EROFS:
            return "Read-only file system";
        case EPIPE:
            return "Broken pipe";
        case ENAMETOOLONG:
            return "File name too long";
        case ENOTEMPTY:
            return "Directory not empty";
        case EOPNOTSUPP:
            return "Operation not supported";
        // This shares the switch with the errno values, so it must be a compile-time constant
        // equal to none of them, or the switch will not compile.
        case win32::kStaleFile:
            return "Stale file handle";
        default:
            // A number without a case gets the standard library's own wording, so one that must
            // read as in the GNU C library needs a case above.
            return std::generic_category().message(errnum);
    }
}

FileError FileChangedError() {
    return FileError(win32::kStaleFile);
}

}  // namespace stowbin::platform
