/*
 * Makes paths absolute and takes "." and ".." out of them while still reaching what the kernel
 * would reach. AbsolutePath puts a relative path behind the working folder and hands it to
 * KernelPath, which walks the names and asks the file system only at a "..", since there a
 * symbolic link can make the real parent differ from the textual one.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/paths.h"

namespace stowbin::platform {

namespace {

// An inode number is unique only within its device, so both must match.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string joined(const std::vector<std::string>& names) {
    std::string path;
    for (const std::string& name : names) path += "/" + name;
    return path.empty() ? "/" : path;
}

// The names of `path`, which the kernel resolved fully.
std::vector<std::string> namesOf(const std::string& path) {
    std::vector<std::string> names;
    for (std::size_t start = 1; start < path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

}  // namespace

std::string WorkingFolder() {
    // getcwd allocates the buffer here, so free has to release it.
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    return folder != nullptr && folder.get()[0] == '/' ? folder.get() : "";
}

std::optional<std::string> AbsolutePath(const std::string& workingFolder, const std::string& path) {
    if (!path.empty() && path[0] == '/') return KernelPath(path);
    if (workingFolder.empty()) return path;
    return KernelPath(workingFolder + "/" + path);
}

std::optional<std::string> KernelPath(std::string_view absolutePath) {
    if (absolutePath.empty() || absolutePath[0] != '/') return std::string(absolutePath);
    std::vector<std::string> names;
    bool unresolvable = false;  // the kernel fails at a ".." already passed
    bool trailingDotDot = false;
    for (std::size_t start = 1; start <= absolutePath.size();) {
        const std::size_t end = std::min(absolutePath.find('/', start), absolutePath.size());
        const std::string name(absolutePath.substr(start, end - start));
        start = end + 1;
        if (name.empty() || name == ".") continue;
        if (name != "..") {
            names.push_back(name);
            trailingDotDot = false;
            continue;
        }
        if (names.empty()) continue;  // "/.." is "/"
        if (unresolvable) {
            trailingDotDot = true;
            continue;
        }
        const std::string prefix = joined(names);
        struct stat up {};
        if (::stat((prefix + "/..").c_str(), &up) != 0) {
            // Missing or not a folder: every path through it fails the same way.
            unresolvable = true;
            trailingDotDot = true;
            continue;
        }
        names.pop_back();
        struct stat lexical {};
        // If /a/l is a link to /b/c, then "/a/l/.." is /b, but dropping the name gives /a. The
        // identities differ, and realpath supplies /b.
        if (::stat(joined(names).c_str(), &lexical) == 0 && sameFile(lexical, up)) continue;
        const std::unique_ptr<char, decltype(&std::free)> real(
            ::realpath((prefix + "/..").c_str(), nullptr), &std::free);
        if (real == nullptr) return std::nullopt;
        names = namesOf(real.get());
    }
    std::string result = joined(names);
    // The failing ".." is put back only at the end: with /a missing, "/a/.." stays "/a/..", while
    // "/a/../b" becomes "/a/b", which fails through /a anyway.
    if (unresolvable && trailingDotDot) result += result == "/" ? ".." : "/..";
    return result;
}

NativeSplit SplitNativePath(const std::string& path) {
    // "/x" splits into "/" and "x", and "a/b/" into "a/b" and an empty name.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace stowbin::platform
