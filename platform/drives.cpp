#include "platform/drives.h"

#include <algorithm>

#include "platform/paths.h"

namespace stowbin::platform {

namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isSeparator(char c) {
    return kNativeSeparators.find(c) != std::string_view::npos;
}

// A root keeps its separator ("/", "C:\"); any other path loses its last.
std::string withoutTrailingSeparator(std::string path) {
    const std::size_t root = NativeRoot(path).size();
    while (path.size() > std::max<std::size_t>(root, 1) && isSeparator(path.back()))
        path.pop_back();
    return path;
}

// Splits the part of a path below its drive's root into names, resolving
// "." and ".." without climbing above the root.
std::vector<std::string_view> belowRoot(std::string_view rest, std::string_view separators) {
    std::vector<std::string_view> names;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find_first_of(separators, start);
        if (end == std::string_view::npos) end = rest.size();
        const std::string_view name = rest.substr(start, end - start);
        if (name == "..") {
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        start = end + 1;
    }
    return names;
}

}  // namespace

DriveTable::DriveTable(std::vector<Drive> drives) : m_drives(std::move(drives)) {
    for (Drive& drive : m_drives) {
        drive.letter = lower(drive.letter);
        drive.root = withoutTrailingSeparator(drive.root);
    }
}

const Drive* DriveTable::find(char letter) const {
    const char wanted = lower(letter);
    const auto found = std::find_if(m_drives.begin(), m_drives.end(), [wanted](const Drive& drive) {
        return drive.letter == wanted;
    });
    return found != m_drives.end() ? &*found : nullptr;
}

std::optional<std::string> DriveTable::toNative(std::string_view platformPath) const {
    if (platformPath.size() < 2 || platformPath[1] != ':') return std::nullopt;
    // A NUL byte would end the path early in the system call and name another file.
    if (platformPath.find('\0') != std::string_view::npos) return std::nullopt;
    const Drive* drive = find(platformPath[0]);
    if (drive == nullptr) return std::nullopt;

    std::string native = drive->root;
    for (std::string_view name : belowRoot(platformPath.substr(2), "\\/")) {
        if (native.back() != kNativeSeparator) native += kNativeSeparator;
        native += name;
    }
    return native;
}

std::optional<std::string> DriveTable::toPlatform(std::string_view path) const {
    const std::string root = NativeRoot(path);
    if (root.empty()) return std::nullopt;
    if (path.find('\0') != std::string_view::npos) return std::nullopt;
    // The drive is chosen on the normal form, so that "//x" or "/a/../x"
    // land on the drive that holds x.
    std::string normal = root;
    for (std::string_view name : belowRoot(path.substr(root.size()), kNativeSeparators)) {
        if (normal.back() != kNativeSeparator) normal.push_back(kNativeSeparator);
        normal.append(name.data(), name.size());
    }
    const std::string_view nativePath = normal;
    const Drive* best = nullptr;
    for (const Drive& drive : m_drives) {
        const std::string& driveRoot = drive.root;
        const bool contains =
            nativePath.starts_with(driveRoot) &&
            (nativePath.size() == driveRoot.size() || isSeparator(driveRoot.back()) ||
             isSeparator(nativePath[driveRoot.size()]));
        if (contains && (best == nullptr || driveRoot.size() > best->root.size())) best = &drive;
    }
    if (best == nullptr) return std::nullopt;

    std::string platformPath = DriveRoot(best->letter);
    bool first = true;
    for (std::string_view name :
         belowRoot(nativePath.substr(best->root.size()), kNativeSeparators)) {
        // A backslash would read back as a separator and name another file.
        if (name.find('\\') != std::string_view::npos) return std::nullopt;
        if (!first) platformPath += '\\';
        platformPath += name;
        first = false;
    }
    return platformPath;
}

std::string DriveListText(const Drive& drive) {
    return std::string(1, drive.letter) + ": [" + drive.root + "]";
}

std::string DriveRoot(char letter) {
    return std::string(1, lower(letter)) + ":\\";
}

}  // namespace stowbin::platform
