// Listing a folder for the folder and file lists of the window.
#pragma once

#include <string>
#include <vector>

namespace stowbin::platform {

// Run-time error numbers the window reports.
inline constexpr int kErrorDeviceUnavailable = 68;
inline constexpr int kErrorPathNotFound = 76;

struct FolderListing {
    int error = 0;                     // 0, or one of the error numbers above
    std::vector<std::string> folders;  // subfolder names, links to folders included
    std::vector<std::string> files;    // regular files, hidden ones included
};

// Names are sorted alphabetically without regard to case; "." and ".." are
// left out. A folder that cannot be opened gives kErrorPathNotFound.
FolderListing ListFolder(const std::string& nativePath);

// Alphabetical order without regard to ASCII case, ties broken by the bytes.
bool NameLess(const std::string& a, const std::string& b);

// What a native path names, links followed: a regular file, a folder, or
// anything else, nothing at all included.
enum class PathKind { Other, File, Folder };
PathKind KindOf(const std::string& nativePath);

// True if the drive's root can be opened and listed.
bool DriveAvailable(const std::string& nativeRoot);

}  // namespace stowbin::platform
