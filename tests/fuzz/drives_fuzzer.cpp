// Fuzzes the drive table: any text as a platform path or a native path must
// map without a crash, and a native path in normal form (absolute, no empty,
// "." or ".." names, no trailing slash) must come back unchanged from
// toNative(toPlatform(p)).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/drives.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

bool IsNormalNative(std::string_view path) {
    if (path.empty() || path[0] != '/') return false;
    if (path == "/") return true;
    if (path.back() == '/') return false;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view name = path.substr(start, end - start);
        if (name.empty() || name == "." || name == ".." ||
            name.find('\0') != std::string_view::npos)
            return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const stowbin::platform::DriveTable drives(
        {{'c', "/home/ann"}, {'d', "/media/ann/stick"}, {'e', "/media/ann/stick two"}, {'z', "/"}});
    const std::string text(reinterpret_cast<const char*>(data), size);

    // As a platform path: whatever it maps to is a normal native path that
    // maps back to a platform path naming the same file.
    if (const auto native = drives.toNative(text)) {
        Check(IsNormalNative(*native));
        if (const auto again = drives.toPlatform(*native))
            Check(drives.toNative(*again) == *native);
    }

    // As a native path.
    const auto platformPath = drives.toPlatform(text);
    if (platformPath) {
        const auto back = drives.toNative(*platformPath);
        Check(back.has_value());
        Check(drives.toPlatform(*back) == platformPath);
        if (IsNormalNative(text)) Check(*back == text);
    } else if (IsNormalNative(text)) {
        // Only a backslash in a name keeps a normal path from mapping.
        Check(text.find('\\') != std::string::npos);
    }
    return 0;
}
