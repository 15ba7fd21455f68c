/*
 * Runs the built command-line program as a child process and checks its exit status, both output
 * streams and the files it leaves behind. StowbinCli gives each test a temporary home folder,
 * which the program's messages show as drive c:. FilesFrom adds sample files and ways to name the
 * same files by arguments, by a list file or through a pipe, then compares the whole outcome of
 * the runs. The expected statuses are 0 for a finished run, 1 for a failed one and 2 for a usage
 * error.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace stowbin {
namespace {

using test::ReadFile;
using test::RunProgram;
using namespace std::string_literals;

// The opening of the log, compared byte for byte, so its wording and its blank line are part of
// what the tests fix.
const std::string kSetUp =
    "Working... Visual Basic is painfully slow, and my coding might not be the best, so for "
    "'big' files (that is, > 100 kb...), things might take some time.\n\n";

// GoogleTest builds a new fixture for each test, so no archive or input file carries over from one
// test to the next.
class StowbinCli : public testing::Test {
protected:
    // HOME points the program at the temporary folder, where a run without --dest puts backup.bup.
    // LC_ALL=C keeps system messages such as "No such file or directory" in the wording the tests
    // compare with.
    test::ProgramResult cli(const std::vector<std::string>& args) {
        return RunProgram(STOWBIN_CLI, args, {"HOME=" + home.path(), "LC_ALL=C"});
    }
    test::TempDir home;
};

// A file that cannot be opened is logged in its turn and skipped; the run still ends with status
// 0. The names are given out of alphabetical order, so sorting them would change the log.
TEST_F(StowbinCli, ArchivesFilesInTheOrderGiven) {
    home.write("b.txt", "abracadabra");
    home.write("a.txt", "\n");
    const auto result = cli({home.file("b.txt"), home.file("missing"), home.file("a.txt")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile(home.file("backup.bup")), "\x5E\xD4\x5E\xC0");
    // The archive is built under the _tmp name, which must be gone once the run has succeeded.
    EXPECT_FALSE(home.exists("backup.bup_tmp"));
    EXPECT_TRUE(result.out.starts_with(kSetUp + "Reading 'c:\\b.txt'... done\n"
                                                "Couldn't open 'c:\\missing'\n"
                                                "Reading 'c:\\a.txt'... done\n\nCoding scheme:\n"))
        << result.out;
    // The inputs hold 11 + 1 = 12 bytes, and 3 of 12 leaves a compression of 75%. The log is
    // expected to say 3 although the archive compared above has four bytes; the raw-log test has
    // the same difference, 0 against one byte.
    EXPECT_TRUE(
        result.out.ends_with("Original size: \t12 bytes\nZipped size: \t3 bytes\n"
                             "Compression: \t75%\n"));
    EXPECT_TRUE(
        result.err.starts_with("Archiving complete\nArchiving complete.\nNow that you "
                               "have archived your files, copy 'c:\\backup.bup' to"));
    EXPECT_TRUE(result.err.ends_with("original files...\nHave a nice day!\n"));
}

TEST_F(StowbinCli, RawLogKeepsCarriageReturnsAndNameBytes) {
    // The byte 0xFF never occurs in UTF-8, so finding the name unchanged in the log shows that it
    // is passed through as bytes. The space after the escape also matters: a hex digit there would
    // be read as part of it.
    const std::string name = "\xff name.txt";
    home.write(name, "ab");
    std::filesystem::create_directory(home.file("out"));
    const auto result =
        cli({"--raw-log", "--dest", home.file("out"), "--name", "x.bup", home.file(name)});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Reading 'c:\\" + name + "'... done\n"), std::string::npos);
    // With --raw-log the totals end in a bare carriage return where the ordinary log has a
    // newline. The "done" lines keep their newline in both.
    EXPECT_TRUE(
        result.out.ends_with("Original size: \t2 bytes\rZipped size: \t0 bytes\r"
                             "Compression: \t100%\r"));
    EXPECT_NE(result.err.find("Archiving complete.\rNow that"), std::string::npos);
    EXPECT_NE(result.err.find("copy 'c:\\out\\x.bup'"), std::string::npos);
    EXPECT_EQ(ReadFile(home.file("out/x.bup")), "\x40");
}

// Each case: the arguments (a.txt stands for an existing file) and the
// first line of standard error, which names the problem.
// A usage error is one line, then where the usage is, never the usage itself.
constexpr const char* kTryHelp = "\nTry 'stowbin-cli --help' for more information.\n";

// The problem is given without the program's name before it or the help hint after it; the loop
// adds both.
struct UsageCase {
    std::vector<std::string> args;
    std::string problem;
};

// The file a.txt exists, so a refusal can only come from the arguments. An empty value is reported
// differently from an absent one, in the "--dest=" form too. In the case of "--verify" followed by
// one path, that path is taken as the archive, which leaves no files.
TEST_F(StowbinCli, UsageErrorsNameTheProblemAndExitWithStatus2) {
    const std::string a = home.write("a.txt", "ab");
    const std::vector<UsageCase> cases = {
        {{}, "no files given"},
        {{"--quiet"}, "no files given"},
        {{"--bogus", a}, "unknown option '--bogus'"},
        {{a, "-x"}, "unknown option '-x'"},
        {{"--frob", a}, "unknown option '--frob'"},
        {{"--dest"}, "--dest needs a value"},
        {{a, "--name"}, "--name needs a value"},
        {{a, "--files-from"}, "--files-from needs a value"},
        {{"--dest", "", a}, "--dest needs a folder, not an empty string"},
        {{"--name", "", a}, "--name needs a file name, not an empty string"},
        {{"--files-from", "", a}, "--files-from needs a file, not an empty string"},
        {{"--null", a}, "--null requires --files-from"},
        {{"--dest=", a}, "--dest needs a folder, not an empty string"},
        {{"--name=", a}, "--name needs a file name, not an empty string"},
        {{a, "--files-from="}, "--files-from needs a file, not an empty string"},
        {{"--verify", "", a}, "--verify needs an archive, not an empty string"},
        {{a, "--verify"}, "--verify needs a value"},
        {{"--verify", a}, "no files given"},
        {{"--verify", a, "--dest", "/tmp", a},
         "--verify writes nothing, so it takes no --dest or --name"},
        {{"--name", "x", "--verify", a, a},
         "--verify writes nothing, so it takes no --dest or --name"},
    };
    for (const UsageCase& c : cases) {
        std::string line;
        // The brackets make an empty argument visible in a failure message, where it shows as [].
        for (const std::string& arg : c.args) line += " [" + arg + "]";
        SCOPED_TRACE("arguments:" + line);
        const auto result = cli(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "stowbin-cli: " + c.problem + kTryHelp);
        // An empty log and no archive, finished or temporary, mean that the arguments are judged
        // before any work starts.
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(home.exists("backup.bup"));
        EXPECT_FALSE(home.exists("backup.bup_tmp"));
    }
}

// A readable file is given along with the option, so the absent archive shows that asking for help
// stops the run from archiving.
TEST_F(StowbinCli, HelpShowsTheUsageOnStandardOutput) {
    home.write("a.txt", "ab");
    const auto help = cli({"--help", home.file("a.txt")});
    EXPECT_EQ(help.status, 0);
    const auto shortHelp = cli({"-h", home.file("a.txt")});
    EXPECT_EQ(shortHelp.status, 0);
    EXPECT_EQ(shortHelp.out, help.out);
    EXPECT_EQ(shortHelp.err, "");
    EXPECT_TRUE(help.out.starts_with("usage: stowbin-cli")) << help.out;
    // The newline and two spaces before the option and the space after it tie the match to the
    // option's own entry in the usage, not to a mention of it elsewhere.
    for (const char* option : {"--dest", "--name", "--files-from", "--null", "--raw-log", "--quiet",
                               "-V, --version", "-h, --help"})
        EXPECT_NE(help.out.find(std::string("\n  ") + option + " "), std::string::npos) << option;
    EXPECT_EQ(help.err, "");
    EXPECT_FALSE(home.exists("backup.bup"));
}

// The version the build was configured with, from project() in the
// top-level CMakeLists.txt.
std::string ProjectVersion() {
    // This source lies two folders below the top, hence the two steps up. The path is the one the
    // compiler was given, so the source tree has to be reachable from there when the test runs.
    const auto top = std::filesystem::path(__FILE__).parent_path() / "../../CMakeLists.txt";
    const std::string text = ReadFile(top.string());
    const std::string key = "project(Stowbin VERSION ";
    const std::size_t start = text.find(key);
    // The text returned here cannot equal a version, so the comparison fails and its message shows
    // where the version was looked for.
    if (start == std::string::npos) return "(no version in " + top.string() + ")";
    const std::size_t from = start + key.size();
    // The version ends at the first space or closing parenthesis, so it must be followed by one of
    // these on its own line; a line break does not end it.
    return text.substr(from, text.find_first_of(" )", from) - from);
}

// The expected text is read from the build file, so a new version number needs no change here.
TEST_F(StowbinCli, VersionIsTheProjectVersion) {
    home.write("a.txt", "ab");
    const auto result = cli({"--version", home.file("a.txt")});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "stowbin-cli " + ProjectVersion() + "\n");
    EXPECT_EQ(result.err, "");
    const auto shortVersion = cli({"-V", home.file("a.txt")});
    EXPECT_EQ(shortVersion.status, 0);
    EXPECT_EQ(shortVersion.out, result.out);
    EXPECT_EQ(shortVersion.err, "");
    EXPECT_FALSE(home.exists("backup.bup"));
}

// The usage and the version are the whole of such a run, so an output that
// takes none of it fails the run as a failed log write does.
TEST_F(StowbinCli, HelpAndVersionThatCannotBeWrittenExitWithStatus1) {
    // The problem is the system's wording for the write error that the kind of output causes.
    struct OutputCase {
        const char* name;
        test::Output out;
        const char* problem;
    };
    const std::vector<OutputCase> outputs = {
        {"full", test::Output::Full, "No space left on device"},
        {"reader gone", test::Output::Broken, "Broken pipe"},
        {"closed", test::Output::Closed, "Bad file descriptor"},
    };
    const std::string a = home.write("a.txt", "ab");
    for (const OutputCase& o : outputs) {
        for (const char* option : {"--help", "--version"}) {
            SCOPED_TRACE(std::string(o.name) + " " + option);
            const auto result =
                RunProgram(STOWBIN_CLI, {option, a}, {"HOME=" + home.path(), "LC_ALL=C"}, {o.out});
            // A write to a pipe without a reader raises SIGPIPE, which by default kills the
            // process. Signal 0 together with status 1 shows that the program lived on to report
            // the error itself.
            EXPECT_EQ(result.signal, 0);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err,
                      "stowbin-cli: standard output could not be written: "s + o.problem + "\n");
            EXPECT_FALSE(home.exists("backup.bup"));
        }
    }
}

// Status 1, not 2, shows that the three names passed as files: none of them exists, so the run
// fails for want of anything to read. "-" is not taken as standard input here either.
TEST_F(StowbinCli, ArgumentsAfterTheDoubleDashAreFiles) {
    const auto result = cli({"--", "--files-from", "-", "--version"});
    EXPECT_EQ(result.status, 1) << result.err;
    for (const char* name : {"--files-from", "-", "--version"})
        EXPECT_NE(result.out.find(std::string("\\") + name + "'\n"), std::string::npos) << name;
    EXPECT_EQ(result.err, "stowbin-cli: Nothing could be read, so no backup file was written.\n");
}

// A list given to --files-from, and the command line's FILEs that the same
// run must equal: paths are relative to the home folder.
struct ListCase {
    std::string name;
    std::vector<std::string> before;  // FILEs before --files-from
    // The entries are separated by newlines, or by NUL bytes when `null` is set; the last one may
    // lack its separator.
    std::string list;
    bool null;
    std::vector<std::string> same;  // the FILEs of the equal run
};

// Compares runs with each other instead of with fixed bytes: the same files, named in different
// ways, must give the same Outcome.
class FilesFrom : public StowbinCli {
protected:
    // The odd names catch a list reader that trims or splits too much. "b.txt\r" holds other bytes
    // than "b.txt", so dropping the carriage return would change the archive and not just the log.
    void SetUp() override {
        home.write("b.txt", "abracadabra");
        home.write("a.txt", "\n");
        home.write("b.txt\r", "xyz");
        home.write("new\nline", "q");
        home.write("with space", "  ");
    }

    // The same paths, each made absolute, either joined by `separator` or
    // as a list of arguments.
    std::string absolute(const std::string& list, char separator) const {
        std::string out;
        // Empty entries keep their separators but get no path. For "\n\nb.txt\n" the first two
        // rounds add one newline each, the third adds the path and its newline, and the fourth
        // starts at the end, 8, and adds nothing.
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t end = std::min(list.find(separator, start), list.size());
            if (end > start) out += home.file(list.substr(start, end - start));
            if (end < list.size()) out += separator;
            start = end + 1;
        }
        return out;
    }
    std::vector<std::string> absolute(const std::vector<std::string>& files) const {
        std::vector<std::string> out;
        for (const std::string& file : files) out.push_back(home.file(file));
        return out;
    }

    // The outcome of a run: status, archive, log and messages.
    struct Outcome {
        int status;
        std::string archive;
        std::string out;
        std::string err;
        bool operator==(const Outcome&) const = default;
    };
    // Takes the archive out of the home folder as well as reading it, so that runs in one test
    // don't meet each other's backup.bup. Call it once per run, before the next run starts.
    Outcome outcome(const test::ProgramResult& result) {
        Outcome o{result.status, "(no archive)", result.out, result.err};
        if (home.exists("backup.bup")) o.archive = ReadFile(home.file("backup.bup"));
        // Removing a file that isn't there is no error, so a run without an archive needs no
        // special case.
        std::filesystem::remove(home.file("backup.bup"));
        return o;
    }

    // stowbin-cli with `input` on its standard input, through a pipe.
    test::ProgramResult cliReading(const std::string& input, std::vector<std::string> args) {
        // The input goes by way of a file, which cat then feeds to the pipe, so that it may hold
        // NUL bytes; a shell argument could not.
        const std::string inputFile = lists.write("input", input);
        // The shell could prefer its own HOME to ours, so it is set inside.
        args.insert(args.begin(),
                    {"-c", "input=$1; export HOME=$2 LC_ALL=C; shift 2; cat -- \"$input\" | \"$@\"",
                     "sh", inputFile, home.path(), STOWBIN_CLI});
        // The word "sh" fills $0, so $1 is the input file and $2 the home folder; after the shift,
        // "$@" is the program with its arguments, quoted so that spaces survive. A pipeline's
        // status is that of its last command, so the result is the program's and not cat's.
        return RunProgram("/bin/sh", args, {"HOME=" + home.path(), "LC_ALL=C"});
    }

    // stowbin-cli run from the home folder, so that relative names stay as given.
    test::ProgramResult cliInHome(std::vector<std::string> args) {
        // The exec puts the program in the shell's place, so its status or signal is what comes
        // back. The && chain keeps it from running in the wrong folder if cd fails.
        args.insert(args.begin(),
                    {"-c", "cd \"$1\" && export HOME=$1 LC_ALL=C && shift && exec \"$@\"", "sh",
                     home.path(), STOWBIN_CLI});
        return RunProgram("/bin/sh", args, {"HOME=" + home.path(), "LC_ALL=C"});
    }

    // A second folder, so that list files cannot clash with the sample files in the home folder.
    test::TempDir lists;
};

TEST_F(FilesFrom, ListedPathsFollowTheFilesAndMakeTheSameArchive) {
    // Lists with NUL bytes need the s suffix: a plain literal turned into a string would end at
    // its first NUL.
    const std::vector<ListCase> cases = {
        {"Lines", {}, "b.txt\na.txt\n", false, {"b.txt", "a.txt"}},
        {"EmptyLinesSkipped", {}, "\n\nb.txt\n\n\nwith space", false, {"b.txt", "with space"}},
        {"CarriageReturnsKept", {}, "b.txt\r\na.txt\n", false, {"b.txt\r", "a.txt"}},
        {"MissingFileListed", {}, "nothing here\nb.txt\n", false, {"nothing here", "b.txt"}},
        {"NullSeparated", {}, "b.txt\0new\nline\0a.txt\0"s, true, {"b.txt", "new\nline", "a.txt"}},
        {"NullEmptyEntriesSkipped", {}, "\0\0b.txt\r\0\0a.txt"s, true, {"b.txt\r", "a.txt"}},
        {"FilesFirst", {"a.txt", "with space"}, "b.txt\n", false, {"a.txt", "with space", "b.txt"}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        const char separator = c.null ? '\0' : '\n';
        const std::string list = absolute(c.list, separator);
        std::vector<std::string> args = absolute(c.before);
        if (c.null) args.push_back("--null");

        // The reference run names the files as arguments. It must succeed and leave an archive,
        // since otherwise the comparisons below could hold between runs that all failed alike.
        const Outcome expected = outcome(cli(absolute(c.same)));
        ASSERT_EQ(expected.status, 0) << expected.err;
        ASSERT_NE(expected.archive, "(no archive)");

        std::vector<std::string> fromFile = args;
        fromFile.insert(fromFile.end(), {"--files-from", lists.write("list", list)});
        EXPECT_EQ(outcome(cli(fromFile)), expected) << "from a file";

        std::vector<std::string> fromInput = args;
        fromInput.insert(fromInput.end(), {"--files-from", "-"});
        EXPECT_EQ(outcome(cliReading(list, fromInput)), expected) << "from standard input";
    }
}

// FILEs from the command line come before those from lists, even when a list option stands first:
// b.txt leads although `first` is given ahead of it. Among themselves the lists keep their order.
TEST_F(FilesFrom, ListsAreReadInTheOrderGiven) {
    const std::string first = lists.write("first", home.file("a.txt") + "\n");
    const std::string second = lists.write("second", home.file("with space") + "\n");
    const Outcome expected =
        outcome(cli({home.file("b.txt"), home.file("a.txt"), home.file("with space")}));
    EXPECT_EQ(outcome(cli({"--files-from", first, home.file("b.txt"), "--files-from", second})),
              expected);
}

// A FILE names the file of that name, whatever its characters: on the
// command line before or after "--", and in either kind of list. Each way is
// run from the home folder with the name as given, and must equal the run
// that names the file by its absolute path.
TEST_F(FilesFrom, EveryFileArgumentIsTakenLiterally) {
    struct NameCase {
        std::string name;
        std::string beforeTheDoubleDash;  // how it is written there
    };
    // Only the names starting with a dash are written differently before the double dash, where
    // the "./" keeps them from being read as options.
    const std::vector<NameCase> cases = {
        {"[y]", "[y]"}, {"[a,b]", "[a,b]"}, {"[]", "[]"},       {"{x}", "{x}"},
        {"a,b", "a,b"}, {"=x", "=x"},       {"-", "./-"},       {"-x", "./-x"},
        {"[-]", "[-]"}, {"[ y ]", "[ y ]"}, {"[[y]]", "[[y]]"},
    };
    // What a list in brackets would name instead.
    for (const char* other : {"y", "a", "b", " y ", "[y"}) home.write(other, "other file");
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The content includes the name, so archiving any other file in its place would show in
        // the archive.
        home.write(c.name, "content of " + c.name);
        // The outcome includes the log and messages, so a name given relative to the home folder
        // must be reported just like its absolute path.
        const Outcome expected = outcome(cli({home.file(c.name)}));
        ASSERT_EQ(expected.status, 0) << expected.err;

        EXPECT_EQ(outcome(cliInHome({"--", c.name})), expected) << "after --";
        EXPECT_EQ(outcome(cliInHome({c.beforeTheDoubleDash})), expected) << "before --";
        const std::string lines = lists.write("lines", c.name + "\n");
        EXPECT_EQ(outcome(cliInHome({"--files-from", lines})), expected) << "listed";
        const std::string nulls = lists.write("nulls", c.name + '\0');
        EXPECT_EQ(outcome(cliInHome({"--null", "--files-from", nulls})), expected) << "--null";
    }
}

TEST_F(FilesFrom, OptionValuesAreTakenLiterally) {
    // The archive of a.txt alone serves as the reference: neither the folder nor the archive's own
    // name may change its bytes.
    const Outcome alone = outcome(cli({home.file("a.txt")}));
    ASSERT_EQ(alone.status, 0) << alone.err;
    const std::vector<std::string> values = {"[d]", "[a,b]", "{x}", "a,b", "=x", "-x", "--quiet"};
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        std::filesystem::create_directory(home.file(value));
        // The list holds a relative path, which finds a.txt because cliInHome starts the program
        // in the home folder.
        const std::string list = home.write(value + ".list", "a.txt\n");
        const auto result =
            cliInHome({"--dest", value, "--name", value, "--files-from", value + ".list"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(ReadFile(home.file(value + "/" + value)), alone.archive);
        EXPECT_NE(result.err.find("copy 'c:\\" + value + "\\" + value + "'"), std::string::npos)
            << result.err;
        // No archive under the default name in the home folder: both --dest and --name took
        // effect, even for values that look like options.
        EXPECT_FALSE(home.exists("backup.bup"));
    }
}

// Each case: the list, whether it is NUL-separated, and the problem that
// stops the run before anything is written.
struct BadListCase {
    std::string name;
    std::string list;
    bool null;
    std::string problem;
};

TEST_F(FilesFrom, EveryListedPathIsChecked) {
    std::string full;
    // These 32767 lines and the b.txt on the command line make 32768 files, one over the limit, so
    // the limit covers both sources together.
    for (int i = 0; i < 32767; ++i) full += home.file("a.txt") + "\n";
    // The backslash and NUL cases begin with a good path, so checking only the first entry would
    // not be enough. The overlong path has no final separator, so an entry ended by the end of
    // input is measured too.
    const std::vector<BadListCase> cases = {
        {"Backslash", home.file("b.txt") + "\n" + home.file("x\\y") + "\n", false,
         "no drive path can name " + home.file("x\\y") + ": it holds a backslash"},
        {"OverTheLimitWithTheCommandLine", full, false, "more than 32767 files given"},
        {"NulInALine", home.file("b.txt") + "\n" + home.file("a\0b"s) + "\n", false,
         "the file list on standard input holds a NUL byte; a NUL-separated list needs --null"},
        {"PathTooLong", home.file(std::string(5000, 'x')), true,
         "a path in the file list on standard input is longer than 4095 bytes"},
    };
    for (const BadListCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {home.file("b.txt"), "--files-from", "-"};
        // Here --null follows the list option, while the equal-archive test puts it in front; both
        // orders must work.
        if (c.null) args.push_back("--null");
        const auto result = cliReading(c.list, args);
        EXPECT_EQ(result.status, 2);
        // The cut keeps the failure message short should the error list thousands of paths.
        EXPECT_EQ(result.err.substr(0, 1000), "stowbin-cli: " + c.problem + kTryHelp);
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(home.exists("backup.bup"));
    }
}

TEST_F(FilesFrom, TheFullCountOfFilesIsRead) {
    std::string full;
    // One line fewer than in the refused case: 32766 from the list and one from the command line
    // make exactly the 32767 allowed.
    for (int i = 0; i < 32766; ++i) full += home.file("a.txt") + "\n";
    const auto result = cliReading(full, {"--quiet", home.file("b.txt"), "--files-from", "-"});
    EXPECT_EQ(result.status, 0) << result.err.substr(0, 300);
    std::size_t read = 0;
    for (std::size_t at = 0; (at = result.out.find("'... done\n", at)) != std::string::npos; ++at)
        ++read;
    EXPECT_EQ(read, 32767u);
    // b.txt holds 11 bytes and each of the 32766 copies of a.txt holds one, 32777 in all. A path
    // listed repeatedly is therefore read and counted each time.
    EXPECT_NE(result.out.find("\n\nOriginal size: \t32777 bytes\n"), std::string::npos);
}

// On Linux a folder can be opened for reading and fails only at the first read, hence "couldn't
// read" for it and "couldn't open" for the missing file.
TEST_F(FilesFrom, AnUnreadableListIsAUsageError) {
    std::filesystem::create_directory(lists.file("folder"));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {lists.file("missing"),
         "couldn't open the file list '" + lists.file("missing") + "': No such file or directory"},
        {lists.file("folder"),
         "couldn't read the file list '" + lists.file("folder") + "': Is a directory"},
    };
    for (const auto& [list, problem] : cases) {
        SCOPED_TRACE(list);
        const auto result = cli({home.file("b.txt"), "--files-from", list});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "stowbin-cli: " + problem + kTryHelp);
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(home.exists("backup.bup"));
        EXPECT_FALSE(home.exists("backup.bup_tmp"));
    }
}

// Endless input ends the run at once instead of being read for ever.
TEST_F(FilesFrom, EndlessListsEndTheRun) {
    // The size limit is 32767 files times 4096 bytes, the longest path of 4095 and its separator:
    // 134213632. With --null, /dev/zero yields nothing but empty entries, so neither the count nor
    // the path length could stop it. Random input without --null soon meets a NUL byte.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/dev/zero", "the file list '/dev/zero' is longer than 134213632 bytes"},
        {"/dev/urandom", "the file list '/dev/urandom' holds a NUL byte"},
    };
    for (const auto& [device, problem] : cases) {
        SCOPED_TRACE(device);
        std::vector<std::string> args = {home.file("b.txt"), "--files-from", device};
        if (device == "/dev/zero") args.push_back("--null");
        const auto result = cli(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.err.starts_with("stowbin-cli: " + problem)) << result.err;
        EXPECT_FALSE(home.exists("backup.bup"));
    }
}

// The default archive name is that of the file to back up. The refusal comes before the first log
// line, and the file keeps its content.
TEST_F(StowbinCli, RefusesToOverwriteAListedFile) {
    home.write("backup.bup", "precious");
    const auto result = cli({home.file("backup.bup")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "stowbin-cli: The backup file would overwrite one of the files to back up. Please "
              "choose another "
              "name or folder.\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadFile(home.file("backup.bup")), "precious");
}

// Names that Windows would change or read as a device are files like any
// other here.
TEST_F(StowbinCli, NamesWindowsRefusesAreFilesOnLinux) {
    // The archive of a file holding "ab" is the same single byte as in the raw-log test, so each
    // name can be checked by reading the file back under exactly that name.
    home.write("a.txt", "ab");
    for (const char* name : {"x.bup.", "x.bup ", "nul", "CON", "com1", "NUL.txt", "a:b?"}) {
        const auto result = cli({"--name", name, home.file("a.txt")});
        EXPECT_EQ(result.status, 0) << name << ": " << result.err;
        EXPECT_EQ(ReadFile(home.file(name)), "\x40") << name;
    }
}

// The two streams name the place differently: the log gives the temporary file as a drive path,
// standard error the folder as a Linux path.
TEST_F(StowbinCli, AFailedRunExitsWithStatus1) {
    home.write("a.txt", "ab");
    const auto result = cli({"--dest", home.file("nowhere"), home.file("a.txt")});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.out.ends_with(
        "Error: couldn't create 'c:\\nowhere\\backup.bup_tmp': No such file or directory\n"));
    EXPECT_EQ(result.err, "stowbin-cli: couldn't write to the destination folder '" +
                              home.file("nowhere") + "': No such file or directory\n");
}

// The folder is named as it was typed, relative or not.
TEST_F(StowbinCli, AMissingDestinationIsNamedAsGiven) {
    home.write("a.txt", "ab");
    // Tidying this path would shorten it to "no", so the message shows whether the text was kept.
    // It is relative to the folder the tests run in, which must hold no such folder.
    const auto result = cli({"--dest", "no/where/..", home.file("a.txt")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(
        result.err,
        "stowbin-cli: couldn't write to the destination folder 'no/where/..': No such file or "
        "directory\n");
}

}  // namespace
}  // namespace stowbin
