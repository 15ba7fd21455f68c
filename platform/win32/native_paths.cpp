#include <windows.h>

#include <memory>

#include "platform/paths.h"
#include "platform/win32/wide_text.h"

namespace stowbin::platform {

namespace {

// The path as GetFullPathNameW makes it: absolute against the working
// folder, or against a drive's own current folder for "c:x", "." and ".."
// resolved by the text, as the system opens it. Wine writes past a buffer
// too small for a path relative to another drive's folder (even when asked
// for the size only), so the buffer holds the longest path there can be,
// in bytes that a 16-bit count can hold.
std::string fullPath(const std::string& path) {
    const std::wstring wide = win32::Wide(path);
    DWORD size = 32767;
    for (;;) {
        const auto full = std::make_unique_for_overwrite<wchar_t[]>(size);
        const DWORD used = GetFullPathNameW(wide.c_str(), size, full.get(), nullptr);
        if (used == 0) return path;
        if (used < size) return win32::Narrow(std::wstring_view(full.get(), used));
        size = used;
    }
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
