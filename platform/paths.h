// Platform path rules shared by the file list and the archive path, and the
// rules of this system's native paths.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace stowbin::platform {

// A file in a folder: the folder, then "\" unless the folder is a
// 3-character drive root such as "c:\", then the name.
std::string FullPath(std::string_view folder, std::string_view name);

// How this system spells a native path: the separator it writes between
// names, and every character it reads as one ("/" on POSIX, "\" and "/" on
// Windows).
extern const char kNativeSeparator;
extern const std::string_view kNativeSeparators;

// The root an absolute native path starts with, in normal form: "/" on
// POSIX, "C:\" on Windows with the letter in upper case. Empty for a path
// that is not absolute or that no drive letter can hold.
std::string NativeRoot(std::string_view path);

// The native path of `name` inside the folder a native path names, as the
// system reads the text: joined by a separator, except after a bare drive
// on Windows ("c:"), which names the drive's current folder, not its root.
std::string PathInFolder(std::string_view folder, std::string_view name);

// Why this system would not keep `name` as the name of a file of its own,
// in words that follow "couldn't create 'PATH': "; empty when it would.
// Windows changes a name that ends in dots or spaces, reads CON, NUL, COM1
// and the like as devices, and keeps some characters for itself; POSIX
// takes any name.
std::string NameRefusal(std::string_view name);

// The working folder as an absolute native path; empty when it has none.
std::string WorkingFolder();

// The user's home folder as a native path, where an archive goes unless
// told otherwise: $HOME (else the account's) on Linux, the user's profile
// folder on Windows.
std::string HomeFolder();

// A native path made absolute against the working folder read by
// WorkingFolder, naming the file the system opens for the same text, with
// each ".." resolved where the system resolves it (see KernelPath). A
// relative path stays relative when there is no working folder.
std::optional<std::string> AbsolutePath(const std::string& workingFolder, const std::string& path);

// An absolute native path with each ".." resolved where the kernel resolves
// it: after a symbolic link to a folder, ".." is the parent of the link's
// target, not the folder the link sits in. The rest keeps the text as given,
// links included, less "." and empty names; so does a ".." whose lexical
// parent is the folder the kernel reaches. Where the kernel fails at a ".."
// (what comes before it is missing or not a folder) the result fails too:
// the ".." is dropped before a name, which then fails on the same prefix,
// and kept at the end. Empty where the folder the kernel reaches at a ".."
// has no path the system can name again (one longer than it can open): no
// text names it, and any text left would name another folder. A relative
// path is returned as it is. On Windows, which resolves ".." by the text,
// the text's normal form.
std::optional<std::string> KernelPath(std::string_view absolutePath);

// A native path's folder and the last name in it.
struct NativeSplit {
    std::string folder;
    std::string name;
};
NativeSplit SplitNativePath(const std::string& path);

}  // namespace stowbin::platform
