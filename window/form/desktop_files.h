// The files that come from the desktop: dropped on the list of files to back
// up, or named when the program starts.
#pragma once

#include <functional>
#include <string>
#include <string_view>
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

// What the window's command line asks for. Before the first "--", "--help"
// or "-h" asks for the usage and "--version" or "-V" for the version,
// whichever comes first; every other argument names a file to back up.
// Reads argv as main received it and allocates nothing, so that it is
// answered before the toolkit sets itself up, and needs no display.
enum class StartRequest { Files, Help, Version };
StartRequest StartRequestOf(int argc, const char* const* argv);

// Where the options end: the index in argv of the first "--", or argc.
int OptionsEnd(int argc, const char* const* argv);

// The usage and the version line that the two requests print.
std::string_view StartUsageText();
std::string_view StartVersionText();
// The text the arguments ask the program to print instead of opening its
// window, or an empty view when they name files.
std::string_view StartAnswerText(int argc, const char* const* argv);

// The files among the arguments after the program's name: all of them but
// the first "--", which only ends the options.
std::vector<std::string> FilesAmongArguments(std::vector<std::string> arguments);

// The files named at start ("Open with", "Send To"): the files among the
// arguments, as the system's bytes, so that a name that is not text still
// reaches its own file. On a toolkit that takes options of its own, argv is
// what it left.
std::vector<std::string> FilesNamedAtStart(int argc, char** argv);

// The message naming the files given at start that were not added, or the
// empty text when there are none. A long list names its first few.
std::string SkippedStartFilesMessage(const std::vector<std::string>& names);

}  // namespace stowbin::window::form
