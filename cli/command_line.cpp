#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <optional>
#include <string_view>

namespace stowbin::cli {

namespace {

constexpr const char* kUsage =
    "usage: stowbin-cli [--dest FOLDER] [--name NAME] [--raw-log] [--quiet]\n"
    "                   [--files-from LIST [--null]] [--] [FILE...]\n"
    "       stowbin-cli --help | --version\n"
    "\n"
    "Packs the FILEs, in the order given, into FOLDER/NAME (default: the home\n"
    "folder and backup.bup) as a bare Huffman-coded bit stream. The paths read\n"
    "from each LIST follow the FILEs on the command line, list after list.\n"
    "Nothing can ever be restored from the archive.\n"
    "\n"
    "  --dest FOLDER      the folder the archive is written to\n"
    "  --name NAME        the archive's file name\n"
    "  --files-from LIST  archive the paths in the file LIST too, one per line\n"
    "                     (empty lines are skipped); - reads standard input\n"
    "  --null             the paths in LIST end with a NUL byte, not a line end\n"
    "  --raw-log          write the log's carriage returns as they are\n"
    "  --quiet            no progress bar on standard error\n"
    "  --version          show the program's version\n"
    "  --help             show this text\n"
    "  --                 end the options: every argument after it is a FILE\n";

// The options that take a value, and what that value names.
struct ValueOption {
    const char* name;
    const char* value;
};
constexpr ValueOption kValueOptions[] = {
    {"--dest", "a folder"}, {"--name", "a file name"}, {"--files-from", "a file"}};

EarlyExit usageError(const std::string& problem) {
    return EarlyExit{UsageErrorText(problem), 2};
}

EarlyExit emptyValue(const ValueOption& option) {
    return usageError(std::string(option.name) + " needs " + option.value +
                      ", not an empty string");
}

// CLI11 reads "--dest=" as "--dest" and takes the argument after it as the
// value, which the user did not mean; the value given is the empty one.
std::optional<EarlyExit> emptyInlineValue(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        for (const ValueOption& option : kValueOptions) {
            if (arg == option.name) {
                ++i;  // the value, whatever it looks like
                break;
            }
            if (arg == std::string(option.name) + "=") return emptyValue(option);
        }
    }
    return std::nullopt;
}

// A value option that ran out of arguments can only be the last argument,
// since a value is taken from the next argument whatever it looks like.
std::string missingValueProblem(int argc, const char* const* argv, const CLI::ParseError& error) {
    const std::string last = argc > 1 ? argv[argc - 1] : "";
    if (!last.starts_with("--")) return error.what();
    return last + " needs a value";
}

}  // namespace

std::variant<CommandLine, EarlyExit> ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    CLI::App app;
    app.set_help_flag("--help");
    app.set_version_flag("--version", "stowbin-cli " STOWBIN_VERSION);
    // Unknown options are reported below in our own words.
    app.allow_extras();
    const auto last = CLI::MultiOptionPolicy::TakeLast;
    app.add_option("--dest", line.destination)->multi_option_policy(last);
    app.add_option("--name", line.fileName)->multi_option_policy(last);
    // One LIST per --files-from, so the FILEs after it stay FILEs.
    CLI::Option* fileLists =
        app.add_option("--files-from", line.fileLists)->allow_extra_args(false);
    app.add_flag("--null", line.nullSeparated)->needs(fileLists);
    app.add_flag("--raw-log", line.rawLog);
    app.add_flag("--quiet", line.quiet);
    app.add_option("FILE", line.files);

    if (auto early = emptyInlineValue(argc, argv)) return *early;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return EarlyExit{kUsage, 0};
    } catch (const CLI::CallForVersion& version) {
        return EarlyExit{std::string(version.what()) + "\n", 0};
    } catch (const CLI::ArgumentMismatch& error) {
        return usageError(missingValueProblem(argc, argv, error));
    } catch (const CLI::ParseError& error) {
        return usageError(error.what());
    }
    // The extras also hold the "--" that ended the options.
    const std::vector<std::string> extras = app.remaining();
    const auto unknown =
        std::ranges::find_if(extras, [](const std::string& extra) { return extra != "--"; });
    if (unknown != extras.end()) return usageError("unknown option " + *unknown);

    const auto& [dest, name, files] = kValueOptions;
    if (app.count(dest.name) > 0 && line.destination.empty()) return emptyValue(dest);
    if (line.fileName.empty()) return emptyValue(name);
    if (std::ranges::any_of(line.fileLists, [](const std::string& list) { return list.empty(); }))
        return emptyValue(files);
    return line;
}

std::string UsageErrorText(const std::string& problem) {
    return "stowbin-cli: " + problem + "\n" + kUsage;
}

}  // namespace stowbin::cli
