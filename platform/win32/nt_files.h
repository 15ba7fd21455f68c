// Files reached by name inside a folder that is open, through the folder's
// handle, as the *at calls reach them on POSIX systems: renaming or
// swapping the folder cannot send the call to another folder.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/raw_file.h"

namespace stowbin::platform::win32 {

// What the system tells of an open file.
struct OpenFileInfo {
    FileIdentity identity;
    std::int64_t size;
    DWORD attributes;
    DWORD links;  // the names the file has
};

// Raises FileError when the file cannot be asked.
OpenFileInfo InfoOf(HANDLE file);

// The path the system holds for an open file or folder, in NT form; empty
// when it cannot say. Wine gives a file reached through a Unix symlink the
// path of the link's target.
std::wstring FinalPathOf(HANDLE file);

// Opens `name` in the folder without following a link at the name itself.
// Returns the NT status, 0 on success, with the handle in `file`.
long OpenInFolder(HANDLE folder, const std::string& name, ACCESS_MASK access, ULONG disposition,
                  ULONG options, ULONG share, HANDLE& file);

// Gives an open file (opened with DELETE access) the name in the folder.
// Returns the NT status.
long RenameInFolder(HANDLE file, HANDLE folder, const std::string& name, bool replace);

// Marks an open file (opened with DELETE access) to be deleted when its last
// handle closes, or clears the mark.
bool MarkForDeletion(HANDLE file, bool deleted);

inline HANDLE ToHandle(NativeHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

inline NativeHandle FromHandle(HANDLE handle) {
    return reinterpret_cast<NativeHandle>(handle);
}

}  // namespace stowbin::platform::win32
