// Platform path rules shared by the file list and the archive path.
#pragma once

#include <string>
#include <string_view>

namespace stowbin::platform {

// A file in a folder: the folder, then "\" unless the folder is a
// 3-character drive root such as "c:\", then the name.
std::string FullPath(std::string_view folder, std::string_view name);

// An absolute native path with each ".." resolved where the kernel resolves
// it: after a symbolic link to a folder, ".." is the parent of the link's
// target, not the folder the link sits in. The rest keeps the text as given,
// links included, less "." and empty names; so does a ".." whose lexical
// parent is the folder the kernel reaches. Where the kernel fails at a ".."
// (what comes before it is missing or not a folder) the result fails too:
// the ".." is dropped before a name, which then fails on the same prefix,
// and kept at the end. A relative path is returned as it is.
std::string KernelPath(std::string_view absolutePath);

// A native path's folder and the last name in it.
struct NativeSplit {
    std::string folder;
    std::string name;
};
NativeSplit SplitNativePath(const std::string& path);

}  // namespace stowbin::platform
