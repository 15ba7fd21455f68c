// stowbin-cli's command line: its options and FILEs, and its usage errors.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace stowbin::cli {

struct CommandLine {
    std::string destination;  // native path as given; empty for the home folder
    std::string fileName = "backup.bup";
    std::string verify;  // --verify: the archive to check, native path as given; empty for a run
    std::vector<std::string> files;      // native paths as given, in order
    std::vector<std::string> fileLists;  // --files-from values, in order; "-" is standard input
    bool nullSeparated = false;          // --null
    bool rawLog = false;
    bool quiet = false;
};

// What the program prints and exits with instead of running: the usage or
// version text (status 0), or a usage error (status 2).
struct EarlyExit {
    std::string text;
    int status;
};

// Parses the arguments, argv[0] first. A usage error's text is one line
// naming the problem, then one saying where the usage is.
std::variant<CommandLine, EarlyExit> ParseCommandLine(const std::vector<std::string>& arguments);

// The text of a usage error about `problem`.
std::string UsageErrorText(const std::string& problem);

}  // namespace stowbin::cli
