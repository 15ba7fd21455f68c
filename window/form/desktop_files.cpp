/*
 * Turns dropped paths into files and reads the command line at the program's start.
 * ForEachFileUnder() walks the paths and hands the files it finds to a callback, which can end the
 * walk by answering false. The start functions share one rule, that the first "--" ends the
 * options: StartRequestOf() looks for options before it, and FilesAmongArguments() removes it from
 * the files.
 */
#include "window/form/desktop_files.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/arguments.h"
#include "platform/folder_listing.h"
#include "platform/paths.h"
#include "platform/raw_file.h"

namespace stowbin::window::form {

namespace {

// The separator is left out where the folder ends in one, so with "/" the root and "a" give "/a",
// not "//a".
std::string nativeChild(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == platform::kNativeSeparator) return folder + name;
    return folder + platform::kNativeSeparator + name;
}

// One walk over dropped paths, which remembers the folders it has been
// through, so that a link back up the tree ends it rather than loops.
class FileWalk {
public:
    // Only a reference to the function is kept, so it must outlive the walk.
    explicit FileWalk(const std::function<bool(const std::string&)>& add) : m_add(add) {}

    // False once `add` has refused a file.
    bool visit(const std::string& native) {
        switch (platform::KindOf(native)) {
            case platform::PathKind::File:
                return m_add(native);
            case platform::PathKind::Folder:
                return visitFolder(native);
            case platform::PathKind::Other:
                return true;
        }
        return true;
    }

private:
    bool visitFolder(const std::string& native) {
        const auto identity = platform::IdentityOf(native);
        // A folder without an identity, or walked before, counts as done. The set spans the whole
        // walk, so a folder dropped together with its parent is listed once; a file dropped
        // together with its folder still goes to m_add twice, since files are not remembered.
        if (!identity || !m_seen.insert({identity->device, identity->inode}).second) return true;
        const platform::FolderListing listing = platform::ListFolder(native);
        // A folder's own files come before those of its subfolders. all_of stops at the first
        // false and && then skips the rest, so one refusal ends every level of the recursion.
        return std::all_of(
                   listing.files.begin(), listing.files.end(),
                   [&](const std::string& name) { return m_add(nativeChild(native, name)); }) &&
               std::all_of(
                   listing.folders.begin(), listing.folders.end(),
                   [&](const std::string& name) { return visitFolder(nativeChild(native, name)); });
    }

    const std::function<bool(const std::string&)>& m_add;
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_seen;  // folders walked
};

constexpr std::size_t kNamesShown = 10;

constexpr std::string_view kOptionsEnd = "--";

constexpr std::string_view kUsage =
    "usage: stowbin [--] [FILE...]\n"
    "       stowbin --help | --version\n"
    "\n"
    "The backup wizard: packs files, in the order listed, into one archive as a\n"
    "Huffman-coded bit stream. The FILEs given are added to the list of files\n"
    "to back up as the window opens.\n"
    "\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the program's version\n"
    "  --             end the options: every argument after it is a FILE\n";

constexpr std::string_view kVersion = "stowbin " STOWBIN_VERSION "\n";

}  // namespace

bool ForEachFileUnder(const std::vector<std::string>& nativePaths,
                      const std::function<bool(const std::string& nativePath)>& add) {
    FileWalk walk(add);
    return std::all_of(nativePaths.begin(), nativePaths.end(),
                       [&walk](const std::string& native) { return walk.visit(native); });
}

// Gives the index of the first "--", or argc if there is none: "stowbin -h -- a" gives 2. With
// argc 0 the search starts at 0 and argv is not read.
int OptionsEnd(int argc, const char* const* argv) {
    int i = std::min(argc, 1);  // past the program's name
    while (i < argc && argv[i] != kOptionsEnd) ++i;
    return i;
}

StartRequest StartRequestOf(int argc, const char* const* argv) {
    const int optionsEnd = OptionsEnd(argc, argv);
    // The first option found decides: "--version --help" asks for the version. Other arguments,
    // even with a leading dash, are passed over here.
    for (int i = 1; i < optionsEnd; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") return StartRequest::Help;
        if (argument == "--version" || argument == "-V") return StartRequest::Version;
    }
    return StartRequest::Files;
}

std::string_view StartAnswerText(int argc, const char* const* argv) {
    switch (StartRequestOf(argc, argv)) {
        case StartRequest::Help:
            return StartUsageText();
        case StartRequest::Version:
            return StartVersionText();
        case StartRequest::Files:
            break;
    }
    return {};
}

std::string_view StartUsageText() {
    return kUsage;
}

std::string_view StartVersionText() {
    return kVersion;
}

std::vector<std::string> FilesAmongArguments(std::vector<std::string> arguments) {
    // Just the first one goes: "a -- -- b" leaves "a", "--" and "b", so a file named "--" can
    // still be given.
    const auto end = std::find(arguments.begin(), arguments.end(), kOptionsEnd);
    if (end != arguments.end()) arguments.erase(end);
    return arguments;
}

std::vector<std::string> FilesNamedAtStart(int argc, char** argv) {
    std::vector<std::string> arguments = platform::CommandLineArguments(argc, argv);
    // The first argument is the program's name; an empty list has no first element to erase.
    if (!arguments.empty()) arguments.erase(arguments.begin());
    return FilesAmongArguments(std::move(arguments));
}

std::string SkippedStartFilesMessage(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    std::string text =
        names.size() == 1
            ? "This was not added to the list, since it is not a file that can be read:"
            : "These were not added to the list, since they are not files that can "
              "be read:";
    for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) text += "\r" + names[i];
    // Twelve names give ten lines and then "and 2 more."; exactly ten give no such line.
    if (names.size() > kNamesShown)
        text += "\rand " + std::to_string(names.size() - kNamesShown) + " more.";
    return text;
}

}  // namespace stowbin::window::form
