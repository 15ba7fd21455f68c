#include "platform/folder_listing.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace stowbin::platform {

namespace {

bool isFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder's entries, one call per entry, "." and ".." included where the
// folder has them (a drive's root has not); false when the folder cannot be
// listed.
template <class Visit>
bool forEachEntry(const std::string& nativePath, Visit visit) {
    const std::wstring folder = win32::ApiPath(nativePath);
    std::wstring pattern = folder;
    if (pattern.empty() || pattern.back() != L'\\') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW entry{};
    const HANDLE search =
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                         FIND_FIRST_EX_LARGE_FETCH);
    // An empty drive root has nothing at all to find.
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND && isFolder(folder);
    do {
        if (!visit(entry)) break;
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return true;
}

}  // namespace

// A link to a folder (a junction or a symbolic link) carries the folder
// attribute, so it is listed with the folders, as the lists show it.
FolderListing ListFolder(const std::string& nativePath) {
    FolderListing listing;
    const bool listed = forEachEntry(nativePath, [&](const WIN32_FIND_DATAW& entry) {
        const std::string name = win32::Narrow(entry.cFileName);
        if (name == "." || name == "..") return true;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            listing.folders.push_back(name);
        else
            listing.files.push_back(name);
        return true;
    });
    if (!listed) {
        listing.error = kErrorPathNotFound;
        return listing;
    }
    std::sort(listing.folders.begin(), listing.folders.end(), NameLess);
    std::sort(listing.files.begin(), listing.files.end(), NameLess);
    return listing;
}

// A drive with no medium fails here with ERROR_NOT_READY; the process's
// error mode keeps the system from asking for a disk.
bool DriveAvailable(const std::string& nativeRoot) {
    const HANDLE root = CreateFileW(win32::ApiPath(nativeRoot).c_str(), FILE_LIST_DIRECTORY,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (root == INVALID_HANDLE_VALUE) return false;
    CloseHandle(root);
    return true;
}

// A link is followed by asking for the attributes of what it leads to.
PathKind KindOf(const std::string& nativePath) {
    const std::wstring path = win32::ApiPath(nativePath);
    const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return PathKind::Other;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    if (!known) return PathKind::Other;
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::Folder;
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) return PathKind::Other;
    return PathKind::File;
}

}  // namespace stowbin::platform
