/*
 * Answers questions of path syntax for POSIX, where "/" is the only separator and root and no name
 * is refused.
 */
#include "platform/paths.h"

namespace stowbin::platform {

const char kNativeSeparator = '/';
const std::string_view kNativeSeparators = "/";

std::string NativeRoot(std::string_view path) {
    return !path.empty() && path[0] == '/' ? "/" : "";
}

std::string PathInFolder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    path += '/';
    path += name;
    return path;
}

std::string NameRefusal(std::string_view) {
    return "";
}

}  // namespace stowbin::platform
