#include <algorithm>
#include <array>

#include "platform/paths.h"

namespace stowbin::platform {

namespace {

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return upper(x) == upper(y); });
}

// The names Win32 opens as devices in any folder. The part before the first
// dot counts, less the spaces it ends in, so "nul.txt" and "NUL .bup" are
// the device too; the ports also take the superscript digits.
bool isDeviceName(std::string_view name) {
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN",    "AUX",
                                                                 "NUL", "CONIN$", "CONOUT$"};
    if (std::any_of(kDevices.begin(), kDevices.end(),
                    [&](std::string_view device) { return equalsIgnoringCase(stem, device); }))
        return true;
    if (stem.size() < 4) return false;
    const std::string_view port = stem.substr(0, 3);
    if (!equalsIgnoringCase(port, "COM") && !equalsIgnoringCase(port, "LPT")) return false;
    const std::string_view number = stem.substr(3);
    return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\u00B9" ||
           number == "\u00B2" || number == "\u00B3";
}

}  // namespace

// "c:" + "\\x" would be the root's x; "c:x" is x in the drive's current
// folder, as "c:" alone is that folder.
std::string PathInFolder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    const bool bareDrive = path.size() == 2 && path[1] == ':' && !NativeRoot(path + "\\").empty();
    if (!bareDrive) path += kNativeSeparator;
    path += name;
    return path;
}

// Through the "\\?\" paths this program opens, such a name would be
// created as it stands, and every other program would then open another
// file or a device for it.
std::string NameRefusal(std::string_view name) {
    if (name.empty()) return "";
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 32)
            return "Windows allows no control character in a file name";
        if (std::string_view(":*?\"<>|").find(c) != std::string_view::npos)
            return std::string("Windows allows no '") + c + "' in a file name";
    }
    if (name.back() == '.' || name.back() == ' ')
        return "Windows drops the dots and spaces a file name ends in, so other programs would "
               "open another file";
    if (isDeviceName(name))
        return "Windows reads '" + std::string(name.substr(0, name.find('.'))) +
               "' as a device, with or without an extension";
    return "";
}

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
