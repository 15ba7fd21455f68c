// The lists of paths that --files-from reads.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace stowbin::cli {

// No path that the system can open is longer (PATH_MAX less the NUL).
constexpr std::size_t kMaxListedPathBytes = 4095;

// Appends the paths in the file `name` ("-" is standard input), each ended
// by `separator` or the end of the list, to `paths`; empty ones are skipped
// and the bytes are kept as they are, a CR before a line end included
// except where the system's lines end in CR LF (platform/list_input.h).
// Memory and time stay bounded whatever the list holds: reading stops with
// a problem, in a usage error's words, when the list cannot be opened or
// read, when `paths` would hold more than `maxPaths`, when a path is longer
// than kMaxListedPathBytes, or when a line-separated list holds a NUL byte
// (no path can) or the list is longer than any list of `maxPaths` paths.
std::optional<std::string> ReadFileList(const std::string& name, char separator,
                                        std::size_t maxPaths, std::vector<std::string>& paths);

}  // namespace stowbin::cli
