/*
 * Reads a list in blocks of up to 64 KiB and cuts it at the separator, moving each finished path
 * onto the caller's vector. A path cut by a block's end waits in `path` for the next block, so
 * where the reads happen to split the list doesn't matter. Paths appended before a problem stay in
 * the vector.
 */
#include "cli/file_list.h"

#include <cstdint>
#include <cstring>

#include "platform/file_error.h"
#include "platform/list_input.h"

namespace stowbin::cli {

std::optional<std::string> ReadFileList(const std::string& name, char separator,
                                        std::size_t maxPaths, std::vector<std::string>& paths) {
    const bool standardInput = name == "-";
    const std::string list =
        standardInput ? "the file list on standard input" : "the file list '" + name + "'";
    platform::ListInput input(name);
    if (input.error() != 0)
        return "couldn't open " + list + ": " + platform::ErrorText(input.error());

    // Only separators can make a list longer than this, and a list of
    // nothing but separators must not keep us reading for ever.
    const std::uint64_t maxBytes = std::uint64_t{maxPaths} * (kMaxListedPathBytes + 1);
    const std::string tooMany = "more than " + std::to_string(maxPaths) + " files given";
    const bool crLf = separator == '\n' && platform::kListLinesEndInCrLf;
    std::uint64_t bytesRead = 0;
    std::string path;
    std::string buffer(std::size_t{1} << 16, '\0');
    for (;;) {
        const std::ptrdiff_t got = input.read(buffer.data(), buffer.size());
        if (got < 0) return "couldn't read " + list + ": " + platform::ErrorText(input.error());
        if (got == 0) break;
        bytesRead += static_cast<std::uint64_t>(got);
        // Separators count too: 32767 paths allow 32767 * 4096 = 134213632 bytes.
        if (bytesRead > maxBytes)
            return list + " is longer than " + std::to_string(maxBytes) + " bytes";

        const char* next = buffer.data();
        const char* const end = next + got;
        while (next != end) {
            // Runs of separators are all a huge list can hold, so skip them cheaply.
            if (path.empty())
                while (next != end && *next == separator) ++next;
            const char* stop = static_cast<const char*>(std::memchr(next, separator, end - next));
            if (stop == nullptr) stop = end;
            const std::size_t size = static_cast<std::size_t>(stop - next);
            if (separator != '\0' && std::memchr(next, '\0', size) != nullptr)
                return list + " holds a NUL byte; a NUL-separated list needs --null";
            // Checked before the append, so a list without separators can't grow `path` past the
            // limit.
            if (path.size() + size > kMaxListedPathBytes)
                return "a path in " + list + " is longer than " +
                       std::to_string(kMaxListedPathBytes) + " bytes";
            path.append(next, size);
            // No separator is left in this block, so the path may go on in the next.
            if (stop == end) break;
            next = stop + 1;
            // Looked for in `path`, not in the block, since the CR may have ended the block
            // before. A line of only a CR becomes empty here and is skipped.
            if (crLf && !path.empty() && path.back() == '\r') path.pop_back();
            if (path.empty()) continue;
            // The count includes the paths the vector held on entry.
            if (paths.size() >= maxPaths) return tooMany;
            paths.push_back(std::move(path));
            // A moved-from string has no specified content, so it is emptied before reuse.
            path.clear();
        }
    }
    // The last path may lack a separator: "a\nb" leaves "b" here.
    if (!path.empty()) {
        if (paths.size() >= maxPaths) return tooMany;
        paths.push_back(std::move(path));
    }
    return std::nullopt;
}

}  // namespace stowbin::cli
