/*
 * Lists folders and classifies paths by what they lead to once links are followed. Each listed
 * name goes through one lookup into the folder or file list, and both lists are sorted at the end
 * with NameLess. Names that fail the lookup, such as dangling links, and devices, sockets or pipes
 * are left out.
 */
#include "platform/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace stowbin::platform {

FolderListing ListFolder(const std::string& nativePath) {
    FolderListing listing;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(nativePath.c_str()), closedir);
    if (!folder) {
        listing.error = kErrorPathNotFound;
        return listing;
    }
    // Belongs to the open folder stream, which closes it; lookups against it need no joined path.
    const int folderFd = dirfd(folder.get());
    while (const dirent* entry = readdir(folder.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // A backslash in a name would split it into folders in a platform path.
        if (name.find('\\') != std::string::npos) continue;
        // Classify by what a link points to, as the folder and file lists show it.
        struct stat status {};
        if (fstatat(folderFd, entry->d_name, &status, 0) != 0) continue;
        if (S_ISDIR(status.st_mode))
            listing.folders.push_back(name);
        else if (S_ISREG(status.st_mode))
            listing.files.push_back(name);
    }
    std::sort(listing.folders.begin(), listing.folders.end(), NameLess);
    std::sort(listing.files.begin(), listing.files.end(), NameLess);
    return listing;
}

PathKind KindOf(const std::string& nativePath) {
    struct stat status {};
    // A path that cannot be looked up, for lack of permission too, counts as Other.
    if (::stat(nativePath.c_str(), &status) != 0) return PathKind::Other;
    if (S_ISREG(status.st_mode)) return PathKind::File;
    if (S_ISDIR(status.st_mode)) return PathKind::Folder;
    return PathKind::Other;
}

bool DriveAvailable(const std::string& nativeRoot) {
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(nativeRoot.c_str()), closedir);
    // Opening is not enough: one entry must be readable, and even an empty folder normally gives
    // ".".
    return folder && readdir(folder.get()) != nullptr;
}

}  // namespace stowbin::platform
