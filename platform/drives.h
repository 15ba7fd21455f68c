// The drive table: the platform's drive letters mapped onto the system's
// own paths. Platform paths look like "c:\docs\a.txt"; native paths are the
// system's: the real byte strings below a drive's root on Linux, the UTF-8
// of the path on Windows ("C:\docs\a.txt").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stowbin::platform {

struct Drive {
    char letter;       // lower case, 'a' to 'z'
    std::string root;  // absolute native path, no trailing separator but a root's ("/", "C:\")
};

class DriveTable {
public:
    DriveTable() = default;
    explicit DriveTable(std::vector<Drive> drives);

    // On Linux c is the home directory, z the file-system root, and mount
    // points under /media, /run/media and /mnt get d, e, ... in the order of
    // their paths. On Windows, every drive letter the system has.
    static DriveTable fromSystem();

    const std::vector<Drive>& drives() const { return m_drives; }
    const Drive* find(char letter) const;  // either case

    // "c:\docs\a.txt" -> "$HOME/docs/a.txt". "." and ".." are resolved within
    // the drive and never climb above its root. Empty when no drive matches
    // or the path holds a NUL byte.
    std::optional<std::string> toNative(std::string_view platformPath) const;

    // The drive with the longest root that contains the absolute path.
    // Empty as well for a path with a backslash in a name, which no platform
    // path can name.
    std::optional<std::string> toPlatform(std::string_view nativePath) const;

private:
    std::vector<Drive> m_drives;
};

// The text of a drive list entry: "c: [/home/ann]".
std::string DriveListText(const Drive& drive);

// "c:\" for 'c'.
std::string DriveRoot(char letter);

}  // namespace stowbin::platform
