/*
 * Turns the arguments into a CommandLine to run with, or into an EarlyExit holding a text and a
 * status. The work takes two passes: splitArguments first sets aside the FILEs and the values of
 * the value options, then CLI11 parses the flags that remain. ParseCommandLine goes on to check
 * the rules that span several options and fills in the rest of the result. The first problem found
 * ends the parsing, so the order of the checks decides which error is reported.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iterator>

namespace stowbin::cli {

namespace {

constexpr const char* kUsage =
    "usage: stowbin-cli [--dest FOLDER] [--name NAME] [--raw-log] [--quiet]\n"
    "                   [--files-from LIST [--null]] [--] [FILE...]\n"
    "       stowbin-cli --verify ARCHIVE [--raw-log] [--quiet]\n"
    "                   [--files-from LIST [--null]] [--] [FILE...]\n"
    "       stowbin-cli -h | --help | -V | --version\n"
    "\n"
    "Packs the FILEs, in the order given, into FOLDER/NAME (default: the home\n"
    "folder and backup.bup) as a bare Huffman-coded bit stream. The paths read\n"
    "from each LIST follow the FILEs on the command line, list after list.\n"
    "Nothing can ever be restored from the archive. --verify checks instead\n"
    "that ARCHIVE is exactly the coding of the FILEs, and writes nothing.\n"
    "\n"
    "  --dest FOLDER      the folder the archive is written to\n"
    "  --name NAME        the archive's file name\n"
    "  --verify ARCHIVE   compare ARCHIVE with the coding of the FILEs\n"
    "  --files-from LIST  archive the paths in the file LIST too, one per line\n"
    "                     (empty lines are skipped); - reads standard input\n"
    "  --null             the paths in LIST end with a NUL byte, not a line end\n"
    "  --raw-log          write the log's carriage returns as they are\n"
    "  --quiet            no progress bar on standard error\n"
    "  -V, --version      show the program's version\n"
    "  -h, --help         show this text\n"
    "  --                 end the options: every argument after it is a FILE\n";

// The options that take a value, and what that value names.
struct ValueOption {
    const char* name;
    const char* value;
};
// ParseCommandLine unpacks this table, and the value lists that run parallel to it, by position. A
// row that is added or moved needs the same change in both of those bindings.
constexpr ValueOption kValueOptions[] = {{"--dest", "a folder"},
                                         {"--name", "a file name"},
                                         {"--files-from", "a file"},
                                         {"--verify", "an archive"}};

EarlyExit usageError(const std::string& problem) {
    return EarlyExit{UsageErrorText(problem), 2};
}

EarlyExit emptyValue(const ValueOption& option) {
    return usageError(std::string(option.name) + " needs " + option.value +
                      ", not an empty string");
}

// CLI11 takes an argument in brackets for a list of values, even after
// "--", so that a file named "[y]" would stand for "y". The values of the
// value options and the FILEs are therefore taken here, literally, and
// CLI11 sees only the flags and whatever else looks like an option. Which
// arguments look like options is still CLI11's call, as it always was.
class OptionRecognizer : public CLI::App {
public:
    // The "--" mark is left out because splitArguments handles it itself. _recognize is a
    // protected member of CLI::App, hence the derived class.
    bool isOption(const std::string& arg) const {
        const auto kind = _recognize(arg);
        return kind != CLI::detail::Classifier::NONE &&
               kind != CLI::detail::Classifier::POSITIONAL_MARK;
    }
};

struct SplitLine {
    std::vector<std::string> rest;  // argv[0], then the arguments for CLI11
    // One list for each row of kValueOptions, under the same index, with the values in the order
    // given.
    std::vector<std::string> values[std::size(kValueOptions)];
    std::vector<std::string> files;
};

// A value option's value comes from "--dest=x" or the argument after
// "--dest", whatever it looks like; only the last argument can lack one.
std::variant<SplitLine, EarlyExit> splitArguments(const std::vector<std::string>& arguments) {
    SplitLine line;
    // CLI11 takes the first entry for the program's name and does not parse it, so there must be
    // one even when no arguments came.
    line.rest.emplace_back(arguments.empty() ? "stowbin-cli" : arguments[0]);
    const OptionRecognizer recognizer;
    bool filesOnly = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Testing filesOnly first makes a second "--" a FILE: "-- --quiet --" names two files.
        if (filesOnly || !(arg == "--" || recognizer.isOption(arg))) {
            line.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            filesOnly = true;
            continue;
        }
        bool taken = false;
        for (std::size_t o = 0; o < std::size(kValueOptions) && !taken; ++o) {
            const std::string name = kValueOptions[o].name;
            if (arg == name) {
                if (i + 1 == arguments.size()) return usageError(name + " needs a value");
                // Stepping over the value keeps it from being looked at as an argument of its own,
                // so "--name --" names the archive "--" and does not end the options.
                line.values[o].push_back(arguments[++i]);
                taken = true;
            } else if (arg.starts_with(name + "=")) {
                // This form is refused at once, whereas an empty value in an argument of its own
                // is stored and refused only after CLI11 has run, so a --help on the same line
                // still wins over it.
                if (arg.size() == name.size() + 1) return emptyValue(kValueOptions[o]);
                // Only the first equals sign separates: "--name=a=b" gives "a=b".
                line.values[o].push_back(arg.substr(name.size() + 1));
                taken = true;
            }
        }
        // Flags go on to CLI11 from here, and so do unknown options such as "--destination", which
        // matches neither "--dest" nor "--dest=".
        if (!taken) line.rest.push_back(arg);
    }
    return line;
}

}  // namespace

std::variant<CommandLine, EarlyExit> ParseCommandLine(const std::vector<std::string>& arguments) {
    auto split = splitArguments(arguments);
    if (const auto* early = std::get_if<EarlyExit>(&split)) return *early;
    SplitLine& given = std::get<SplitLine>(split);

    CommandLine line;
    CLI::App app;
    app.set_help_flag("-h,--help");
    app.set_version_flag("-V,--version", "stowbin-cli " STOWBIN_VERSION);
    // Unknown options are reported below in our own words.
    app.allow_extras();
    // Each flag is bound to a field of line, which parse() sets.
    app.add_flag("--null", line.nullSeparated);
    app.add_flag("--raw-log", line.rawLog);
    app.add_flag("--quiet", line.quiet);

    // These pointers lead into the strings of given.rest, which must stay unchanged until parse()
    // returns.
    std::vector<const char*> rest(given.rest.size());
    std::ranges::transform(given.rest, rest.begin(),
                           [](const std::string& arg) { return arg.c_str(); });
    // CLI11 reports help and version by throwing types derived from ParseError, so they must be
    // caught before it. Both also come before the checks below: "--help --bogus" shows the usage.
    try {
        app.parse(static_cast<int>(rest.size()), rest.data());
    } catch (const CLI::CallForHelp&) {
        return EarlyExit{kUsage, 0};
    } catch (const CLI::CallForVersion& version) {
        return EarlyExit{std::string(version.what()) + "\n", 0};
    } catch (const CLI::ParseError& error) {
        return usageError(error.what());
    }
    auto& [destinations, names, lists, verifies] = given.values;
    // The flag is tested only after parse(), which sets it, and the lists come from the first
    // pass, so CLI11 cannot check this rule itself.
    if (line.nullSeparated && lists.empty()) return usageError("--null requires --files-from");
    if (const std::vector<std::string> extras = app.remaining(); !extras.empty())
        return usageError("unknown option '" + extras.front() + "'");

    const auto& [dest, name, files, verify] = kValueOptions;
    if (!verifies.empty()) {
        // As with --dest and --name, the last --verify counts, and an earlier empty one is
        // ignored.
        if (verifies.back().empty()) return emptyValue(verify);
        if (!destinations.empty() || !names.empty())
            return usageError("--verify writes nothing, so it takes no --dest or --name");
        line.verify = verifies.back();
    }
    // The last --dest and --name count.
    if (!destinations.empty() && destinations.back().empty()) return emptyValue(dest);
    // An empty value was refused above, so an empty destination can only mean that --dest was not
    // given.
    if (!destinations.empty()) line.destination = destinations.back();
    if (!names.empty() && names.back().empty()) return emptyValue(name);
    if (!names.empty()) line.fileName = names.back();
    // All the lists are read, not just the last, so each one must have a name.
    if (std::ranges::any_of(lists, [](const std::string& list) { return list.empty(); }))
        return emptyValue(files);
    line.fileLists = std::move(lists);
    line.files = std::move(given.files);
    return line;
}

std::string UsageErrorText(const std::string& problem) {
    return "stowbin-cli: " + problem + "\nTry 'stowbin-cli --help' for more information.\n";
}

}  // namespace stowbin::cli
