#include "platform/paths.h"

namespace stowbin::platform {

const char kNativeSeparator = '\\';
const std::string_view kNativeSeparators = "\\/";

// "c:\x" and "C:/x" have the root "C:\"; "\\server\share" and "C:x" have
// none a drive can hold.
std::string NativeRoot(std::string_view path) {
    if (path.size() < 3 || path[1] != ':' ||
        kNativeSeparators.find(path[2]) == std::string_view::npos)
        return "";
    char letter = path[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return "";
    return std::string(1, letter) + ":\\";
}

}  // namespace stowbin::platform
