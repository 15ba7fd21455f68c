// What a folder list shows, whatever draws it: the folders from the drive
// root down to the open folder, then the folders inside it.
#pragma once

#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/folder_listing.h"

namespace stowbin::window::form {

// "C:\Data\" -> "c:\Data": a lower-case drive letter, and a trailing
// backslash only on a drive root.
std::string NormalisedFolder(std::string path);

// The folders from the drive root down to the path: "c:\", "c:\a", "c:\a\b".
std::vector<std::string> FolderChain(const std::string& path);

// The name an entry shows: the last part of its path, or the root itself.
std::string FolderEntryName(const std::string& path);

// The folders inside a folder the program opens. A drive that cannot be read
// raises ControlError 68, a folder that cannot be listed the listing's error.
std::vector<std::string> FoldersToOpen(const platform::DriveTable& drives,
                                       const std::string& normalised);

// The folders inside a folder the user opens: one that cannot be listed (a
// medium removed since the list was read, a folder without permission) is
// still opened, with no folders inside, so that the lists below follow it
// instead of failing.
std::vector<std::string> FoldersOfEntry(const platform::DriveTable& drives,
                                        const std::string& path);

}  // namespace stowbin::window::form
