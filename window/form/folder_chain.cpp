/*
 * Turns drive-form paths such as "c:\a" into the rows the lists show, and reads folders through
 * their native paths. The string helpers count on a root of exactly three characters, which
 * NormalisedFolder provides and FolderChain builds on. Of the two ways to list subfolders, one
 * throws on failure and the other answers with none. Rows and file names are cut at
 * kMaxListEntries, with a flag telling that more exist.
 */
#include "window/form/folder_chain.h"

#include <algorithm>
#include <cctype>

#include "platform/paths.h"
#include "window/form/control_error.h"

namespace stowbin::window::form {

std::optional<std::size_t> DriveRow(const platform::DriveTable& drives, const std::string& text) {
    if (text.empty()) return std::nullopt;
    // The cast to unsigned char matters: tolower is undefined for a negative char, as a non-ASCII
    // byte can be.
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    const auto& all = drives.drives();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].letter == letter) return i;
    }
    return std::nullopt;
}

std::string NormalisedFolder(std::string path) {
    if (!path.empty())
        path[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
    while (path.size() > 3 && path.back() == '\\') path.pop_back();
    // "D:" has become "d:" by now and gains its backslash here, while "d:\" was kept by the loop's
    // limit of three characters.
    if (path.size() == 2 && path[1] == ':') path += '\\';
    return path;
}

// For "c:\a\b" the chain starts with "c:\"; the search from 3 finds the backslash at 4 and adds
// "c:\a", then from 5 finds none and adds the whole path. A bare root skips the loop.
std::vector<std::string> FolderChain(const std::string& path) {
    std::vector<std::string> chain{path.substr(0, 3)};
    for (std::size_t at = 3; at < path.size();) {
        std::size_t end = path.find('\\', at);
        if (end == std::string::npos) end = path.size();
        chain.push_back(path.substr(0, end));
        at = end + 1;
    }
    return chain;
}

std::string FolderEntryName(const std::string& path) {
    if (path.size() <= 3) return path;
    return path.substr(path.rfind('\\') + 1);
}

FolderRows FolderListRows(const std::string& path, const std::vector<std::string>& folders) {
    const std::vector<std::string> chain = FolderChain(path);
    const std::size_t shownCount = std::min<std::size_t>(folders.size(), kMaxListEntries);
    FolderRows shown;
    shown.rows.reserve(chain.size() + shownCount);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        shown.rows.push_back({chain[i], FolderEntryName(chain[i]), static_cast<int>(i)});
    }
    for (std::size_t i = 0; i < shownCount; ++i) {
        // The chain's levels run from 0 to its size less one, so its size is the level just below
        // the open folder.
        shown.rows.push_back(
            {platform::FullPath(path, folders[i]), folders[i], static_cast<int>(chain.size())});
    }
    shown.chainCount = static_cast<int>(chain.size());
    shown.truncated = folders.size() > shownCount;
    return shown;
}

std::vector<std::string> FoldersToOpen(const platform::DriveTable& drives,
                                       const std::string& normalised) {
    // The length is tested before the first character is read, so an empty path ends in the device
    // error below.
    const platform::Drive* drive = normalised.size() >= 3 ? drives.find(normalised[0]) : nullptr;
    const std::optional<std::string> native = drives.toNative(normalised);
    if (drive == nullptr || !native || !platform::DriveAvailable(drive->root)) {
        throw ControlError(platform::kErrorDeviceUnavailable);
    }
    platform::FolderListing listing = platform::ListFolder(*native);
    if (listing.error != 0) throw ControlError(listing.error);
    // The move is spelled out because returning a member of a local would copy it.
    return std::move(listing.folders);
}

std::vector<std::string> FoldersOfEntry(const platform::DriveTable& drives,
                                        const std::string& path) {
    const std::optional<std::string> native = drives.toNative(path);
    if (!native) return {};
    platform::FolderListing listing = platform::ListFolder(*native);
    if (listing.error != 0) return {};
    return std::move(listing.folders);
}

FilesToShow FilesOf(const platform::DriveTable& drives, const std::string& path) {
    FilesToShow files;
    const std::optional<std::string> native = drives.toNative(path);
    if (!native) return files;
    files.names = std::move(platform::ListFolder(*native).files);
    files.truncated = files.names.size() > static_cast<std::size_t>(kMaxListEntries);
    if (files.truncated) files.names.resize(kMaxListEntries);
    return files;
}

}  // namespace stowbin::window::form
