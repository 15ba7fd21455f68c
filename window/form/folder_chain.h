// What the drive, folder and file lists show, whatever draws them: the
// drives; the folders from the drive root down to the open folder, then the
// folders inside it; and the files of a folder.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/folder_listing.h"

namespace stowbin::window::form {

// The drive list's row of the drive a text starts with, by its letter in
// either case ("D: [data]", "d:\x"); none if no drive has the letter.
std::optional<std::size_t> DriveRow(const platform::DriveTable& drives, const std::string& text);

// "C:\Data\" -> "c:\Data": a lower-case drive letter, and a trailing
// backslash only on a drive root.
std::string NormalisedFolder(std::string path);

// The folders from the drive root down to the path: "c:\", "c:\a", "c:\a\b".
std::vector<std::string> FolderChain(const std::string& path);

// The name an entry shows: the last part of its path, or the root itself.
std::string FolderEntryName(const std::string& path);

// A folder list's row: the folder it stands for, the name it shows and its
// depth below the drive root, by which it is indented as a tree would be.
struct FolderRow {
    std::string path;
    std::string name;
    int level = 0;
};

// The rows of a folder list open at a folder, given the folders inside it:
// the chain from the drive root down to it, then at most as many folders as
// a list holds.
struct FolderRows {
    std::vector<FolderRow> rows;
    int chainCount = 0;      // rows of the chain; the last, the open folder, is selected
    bool truncated = false;  // the folder holds more than the list shows
};
FolderRows FolderListRows(const std::string& path, const std::vector<std::string>& folders);

// The folder a list has open. Opening the one already open shows its rows
// again but is no Change.
class OpenFolder {
public:
    const std::string& path() const { return m_path; }
    // True if the list moved to the folder, which it then has open.
    bool moveTo(const std::string& path) {
        if (path == m_path) return false;
        m_path = path;
        return true;
    }

private:
    std::string m_path;
};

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
