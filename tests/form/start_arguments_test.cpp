// The window's command line, the same on every toolkit: which arguments ask
// for the usage or the version, and which name files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/form/desktop_files.h"

namespace stowbin::window::test {
namespace {

using form::StartRequest;
using Strings = std::vector<std::string>;

// One command line and what the parser must make of it.
struct StartCase {
    Strings arguments;  // after the program's name
    StartRequest request;
    // Left empty in the help and version cases, where the test never compares it.
    Strings files;  // when the arguments name files
};

// The first option decides: "--version" before "--help" gives Version. A file name before an
// option does not hide it, but the first "--" makes everything after it a file name. That first
// "--" is dropped and a second one is kept as a file.
const StartCase kCases[] = {
    {{}, StartRequest::Files, {}},
    {{"--help"}, StartRequest::Help, {}},
    {{"-h"}, StartRequest::Help, {}},
    {{"--version"}, StartRequest::Version, {}},
    {{"-V"}, StartRequest::Version, {}},
    {{"--"}, StartRequest::Files, {}},
    {{"--", "--"}, StartRequest::Files, {"--"}},
    {{"--", "--help"}, StartRequest::Files, {"--help"}},
    {{"--", "-V", "a"}, StartRequest::Files, {"-V", "a"}},
    {{"a.txt", "/b/c d"}, StartRequest::Files, {"a.txt", "/b/c d"}},
    {{"a", "--help"}, StartRequest::Help, {}},
    {{"a", "--version", "b"}, StartRequest::Version, {}},
    {{"--version", "--help"}, StartRequest::Version, {}},
    {{"-h", "--version"}, StartRequest::Help, {}},
    {{"a", "--", "-h", "b"}, StartRequest::Files, {"a", "-h", "b"}},
    // Only the exact spellings are options; the rest are file names.
    {{"-help", "--Help", "-v", "---", "-", "--helpme"},
     StartRequest::Files,
     {"-help", "--Help", "-v", "---", "-", "--helpme"}},
    {{"-platform", "offscreen", "x"}, StartRequest::Files, {"-platform", "offscreen", "x"}},
};

// Builds the trace for a failing case: "--" and "a" read as stowbin '--' 'a', so an argument with
// spaces stays one item.
std::string Shown(const Strings& arguments) {
    std::string shown = "stowbin";
    for (const std::string& argument : arguments) shown += " '" + argument + "'";
    return shown;
}

TEST(StartArguments, AskForHelpTheVersionOrFiles) {
    for (const StartCase& start : kCases) {
        SCOPED_TRACE(Shown(start.arguments));
        std::vector<const char*> argv{"stowbin"};
        for (const std::string& argument : start.arguments) argv.push_back(argument.c_str());
        // Like main's own argv, the array ends in a null that argc leaves out: two arguments make
        // four entries and an argc of 3.
        argv.push_back(nullptr);
        const int argc = static_cast<int>(argv.size()) - 1;
        EXPECT_EQ(form::StartRequestOf(argc, argv.data()), start.request);
        if (start.request == StartRequest::Files) {
            EXPECT_EQ(form::FilesAmongArguments(start.arguments), start.files);
        }
    }
}

// The end is the index of the first "--", or argc when none comes before it: with an argc of 2 the
// "--" at index 2 is already out of range.
TEST(StartArguments, OptionsEndAtTheFirstDoubleDash) {
    const char* argv[] = {"stowbin", "a", "--", "b", "--", nullptr};
    EXPECT_EQ(form::OptionsEnd(5, argv), 2);
    EXPECT_EQ(form::OptionsEnd(2, argv), 2);
    EXPECT_EQ(form::OptionsEnd(1, argv), 1);
    EXPECT_EQ(form::OptionsEnd(0, argv), 0);
}

TEST(StartArguments, TheTextsNameTheProgram) {
    const std::string usage(form::StartUsageText());
    EXPECT_EQ(usage.rfind("usage: stowbin [--] [FILE...]\n", 0), 0u) << usage;
    // The spaces round the bare "--" keep it from matching inside "--help" or "--version".
    for (const char* option : {"-h, --help", "-V, --version", "  --  "})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_EQ(form::StartVersionText(), "stowbin " STOWBIN_VERSION "\n");
}

}  // namespace
}  // namespace stowbin::window::test
