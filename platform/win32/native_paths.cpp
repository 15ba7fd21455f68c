#include <windows.h>

#include "platform/paths.h"
#include "platform/win32/wide_text.h"

namespace stowbin::platform {

namespace {

// The path as GetFullPathNameW makes it: absolute against the working
// folder, "." and ".." resolved by the text, as the system opens it.
std::string fullPath(const std::string& path) {
    const std::wstring wide = win32::Wide(path);
    DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    while (size > 0) {
        std::wstring full(size, L'\0');
        const DWORD used = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
        if (used < size) {
            full.resize(used);
            return win32::Narrow(full);
        }
        size = used;
    }
    return path;
}

}  // namespace

std::string WorkingFolder() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return "";
    std::wstring folder(size, L'\0');
    folder.resize(GetCurrentDirectoryW(size, folder.data()));
    return win32::Narrow(folder);
}

// GetFullPathNameW reads the working folder itself, the one WorkingFolder
// read; without one, a relative path stays as it is.
std::optional<std::string> AbsolutePath(const std::string& workingFolder, const std::string& path) {
    if (NativeRoot(path).empty() && workingFolder.empty()) return path;
    return fullPath(path);
}

std::optional<std::string> KernelPath(std::string_view absolutePath) {
    if (NativeRoot(absolutePath).empty()) return std::string(absolutePath);
    return fullPath(std::string(absolutePath));
}

NativeSplit SplitNativePath(const std::string& path) {
    const std::size_t separator = path.find_last_of(kNativeSeparators);
    if (separator == std::string::npos) return {".", path};
    const std::size_t root = NativeRoot(path).size();
    const std::string folder =
        separator + 1 <= root ? path.substr(0, root) : path.substr(0, separator);
    return {folder, path.substr(separator + 1)};
}

}  // namespace stowbin::platform
