/*
 * Joins folder and name with a backslash, which a 3-character folder such as "c:\" already has.
 */
#include "platform/paths.h"

namespace stowbin::platform {

std::string FullPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (folder.size() != 3) path += '\\';
    path += name;
    return path;
}

}  // namespace stowbin::platform
