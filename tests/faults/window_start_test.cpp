// The real wizard asked for its usage or its version: it answers on standard
// output and exits before it looks for a display, so it needs none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace stowbin::test {
namespace {

#if defined(STOWBIN_WINDOW)
// With no display to be found, and Qt told of none: a window that opened
// would end the program on Qt's abort, and one that waited would be killed.
ProgramResult RunWindowWithoutDisplay(const std::vector<std::string>& args,
                                      ProgramSetUp setUp = {}) {
    std::vector<std::string> command{
        "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "/usr/bin/timeout",
        "-s", "KILL",    "60", STOWBIN_WINDOW};
    command.insert(command.end(), args.begin(), args.end());
    return RunProgram("/usr/bin/env", command, {}, setUp);
}

TEST(WindowStart, HelpPrintsTheUsageWithoutADisplay) {
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const ProgramResult result = RunWindowWithoutDisplay({"a.txt", option});
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out.rfind("usage: stowbin [--] [FILE...]\n", 0), 0u) << result.out;
        EXPECT_NE(result.out.find("added to the list of files\nto back up"), std::string::npos)
            << result.out;
        for (const char* line : {"  -h, --help ", "  -V, --version ", "  --  "})
            EXPECT_NE(result.out.find(line), std::string::npos) << line;
        EXPECT_EQ(result.err, "");
    }
}

TEST(WindowStart, VersionPrintsTheProjectVersionWithoutADisplay) {
    for (const char* option : {"--version", "-V"}) {
        SCOPED_TRACE(option);
        const ProgramResult result = RunWindowWithoutDisplay({option});
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "stowbin " STOWBIN_VERSION "\n");
        EXPECT_EQ(result.err, "");
    }
}

// The text is all such a start makes, so losing it is an error.
TEST(WindowStart, AVersionThatCannotBeWrittenFails) {
    const ProgramResult result = RunWindowWithoutDisplay({"--version"}, {.out = Output::Full});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "stowbin: standard output could not be written: No space left on device\n");
}

// After "--", "--help" is a file's name: the program goes on to look for its
// display, and without one it never prints the usage.
TEST(WindowStart, HelpAfterTheOptionsEndIsAFile) {
    const ProgramResult result = RunWindowWithoutDisplay({"--", "--help"});
    EXPECT_NE(result.status, 0);
    EXPECT_EQ(result.out.find("usage:"), std::string::npos) << result.out;
}
#endif

}  // namespace
}  // namespace stowbin::test
