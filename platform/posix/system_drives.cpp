/*
 * Builds the table of drive letters: c is the home folder, z the root, and the letters between go
 * to mounted volumes. fromSystem reads /proc/mounts, decodes each mount point, keeps those under
 * the usual volume folders, and gives out letters in sorted order. A volume's letter therefore
 * depends on which others are mounted at the time.
 */
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/drives.h"
#include "platform/paths.h"

namespace stowbin::platform {

std::string HomeFolder() {
    // A relative or empty HOME is passed over in favour of the account's entry.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    if (const passwd* account = getpwuid(getuid());
        account != nullptr && account->pw_dir != nullptr)
        return account->pw_dir;
    return "/";
}

namespace {

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// /proc/mounts escapes blanks, tabs, newlines and backslashes as \ooo.
std::string unescapeMountPath(const std::string& field) {
    std::string path;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // "My\040Disk" becomes "My Disk", as octal 040 is 32, a blank. A backslash without three
        // octal digits after it is kept as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string octal = field.substr(i + 1, 3);
            if (octal.find_first_not_of("01234567") == std::string::npos) {
                path += static_cast<char>(std::stoi(octal, nullptr, 8));
                i += 3;
                continue;
            }
        }
        path += field[i];
    }
    return path;
}

bool isVolumeMountPoint(const std::string& path) {
    for (const char* base : {"/media/", "/run/media/", "/mnt/"})
        if (path.starts_with(base)) return true;
    return false;
}

}  // namespace

DriveTable DriveTable::fromSystem() {
    std::vector<Drive> table{{'c', HomeFolder()}};

    std::vector<std::string> volumes;
    std::ifstream mounts("/proc/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint;
        if (fields >> device >> mountPoint) {
            const std::string path = unescapeMountPath(mountPoint);
            if (isVolumeMountPoint(path)) volumes.push_back(withoutTrailingSlash(path));
        }
    }
    // unique drops only neighbouring duplicates, so the sort must come first. A folder mounted
    // over twice is listed twice.
    std::sort(volumes.begin(), volumes.end());
    volumes.erase(std::unique(volumes.begin(), volumes.end()), volumes.end());

    char letter = 'd';
    for (const std::string& volume : volumes) {
        // The letters d to y serve 22 volumes; any further ones get none, because z is kept for
        // the root.
        if (letter == 'z') break;
        table.push_back({letter++, volume});
    }
    table.push_back({'z', "/"});
    return DriveTable(std::move(table));
}

}  // namespace stowbin::platform
