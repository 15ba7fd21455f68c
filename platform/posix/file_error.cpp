#include "platform/file_error.h"

#include <cerrno>

namespace stowbin::platform {

FileError FileChangedError() {
    return FileError(ESTALE);
}

}  // namespace stowbin::platform
