// What the folder and file lists show, whatever draws them: the folders from
// the drive root down to the open folder, then the folders inside it; and
// the files of a folder.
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

// The regular files of a folder, at most as many as a list holds; a folder
// that cannot be listed has none.
struct FilesToShow {
    std::vector<std::string> names;
    bool truncated = false;  // the folder holds more
};
FilesToShow FilesOf(const platform::DriveTable& drives, const std::string& path);

// Whether a file list tells of a folder too large for it: setting the same
// large folder twice in a row, as a drive change does, tells of it once.
class TooManyFiles {
public:
    bool report(const std::string& path, bool truncated) {
        if (!truncated) {
            m_reportedPath.clear();
            return false;
        }
        if (path == m_reportedPath) return false;
        m_reportedPath = path;
        return true;
    }

private:
    std::string m_reportedPath;  // the last folder reported
};

}  // namespace stowbin::window::form
