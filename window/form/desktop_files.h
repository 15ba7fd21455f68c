// The files that come from the desktop: dropped on the list of files to back
// up, or named when the program starts.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace stowbin::window::form {

// Calls `add` with the native path of each regular file the native paths
// name, in their order: a file as it is, and a folder as the regular files
// under it, its own files (in the file list's order) before those of its
// subfolders (in the folder list's order). A folder reached again through a
// link is passed over, and anything else is skipped. Stops as soon as `add`
// answers false, and then answers false itself.
bool ForEachFileUnder(const std::vector<std::string>& nativePaths,
                      const std::function<bool(const std::string& nativePath)>& add);

// The files named at start ("Open with", "Send To"): the arguments after
// the program's own name, as the system's bytes, so that a name that is not
// text still reaches its own file. On a toolkit that takes options of its
// own, argv is what it left.
std::vector<std::string> FilesNamedAtStart(int argc, char** argv);

// The message naming the files given at start that were not added, or the
// empty text when there are none. A long list names its first few.
std::string SkippedStartFilesMessage(const std::vector<std::string>& names);

}  // namespace stowbin::window::form
