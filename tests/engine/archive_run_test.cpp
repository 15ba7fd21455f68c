/*
 * Runs whole archiving jobs on real files in a temporary folder and checks both what the host is
 * told and what is left on disk. A recording host lists the source files, says where the archive
 * goes, and keeps the pane text, message boxes and calls in order. A run first reads the listed
 * files into one staging file, backup.bup_tmp, logging each; it then codes that stream into
 * backup.bup and deletes the staging file. Files, host and module are therefore set up before
 * run(), and a test that must act or look midway does so through host.onCall.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>

#include "engine/mod_main.h"
#include "platform/interrupts.h"
#include "tests/support/decoder.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace stowbin {
namespace {

using test::HostCall;
using test::ReadFile;

// The text that opens the pane in a run. Tests skip it with substr(kSetUp.size()) when only the
// log after it matters.
const std::string kSetUp =
    "Working... Visual Basic is painfully slow, and my coding might not be the best, so for "
    "'big' files (that is, > 100 kb...), things might take some time.\n\n";

class ArchiveRun : public testing::Test {
protected:
    ArchiveRun() : drives({{'c', dir.path()}}) {}

    void run() { RunArchive(*module, host, drives); }
    bool exists(const std::string& name) const { return dir.exists(name); }

    // Must stay declared before drives: members are built in declaration order, and drives takes
    // dir.path() in the constructor.
    test::TempDir dir;
    platform::DriveTable drives;
    test::RecordingHost host;
    // Held by pointer so that a test can swap in a fresh module between runs and lose all state of
    // the run before.
    std::unique_ptr<ModMain> module = std::make_unique<ModMain>();
};

// b.txt is listed but never written, so it gets its own log line and the run goes on without it.
// The pane's old text must be gone, as the comparison is of the whole pane.
TEST_F(ArchiveRun, WholeRunLogsEveryStageInThePane) {
    dir.write("a.txt", "abracadabra");
    dir.write("c.txt", "\n");
    host.files = {"c:\\a.txt", "c:\\b.txt", "c:\\c.txt"};
    host.pane = "left over from before";
    run();

    // The codes follow from the counts in the twelve bytes "abracadabra\n": 5 of a at 1 bit, 2
    // each of b and r at 3, d at 3, c and the line feed at 4, which is 28 bits. The sizes shown
    // use whole bytes, 28 / 8 = 3, and so 75% saved, though the file itself needs 4 bytes.
    EXPECT_EQ(host.pane, kSetUp +
                             "Reading 'c:\\a.txt'... done\n"
                             "Couldn't open 'c:\\b.txt'\n"
                             "Reading 'c:\\c.txt'... done\n"
                             "\n"
                             "Coding scheme:\n"
                             "Char\tASCII\tFrequency\tCode\n"
                             "[10]\t10\t1\t\t1100\n"
                             "a\t97\t5\t\t0\n"
                             "b\t98\t2\t\t101\n"
                             "c\t99\t1\t\t1101\n"
                             "d\t100\t1\t\t100\n"
                             "r\t114\t2\t\t111\n"
                             "\n"
                             "Compressing and writing to file... done\n"
                             "\n"
                             "Original size: \t12 bytes\r"
                             "Zipped size: \t3 bytes\r"
                             "Compression: \t75%\r");
    // Codes are packed from the high bit down: 0 101 111 0 gives 01011110, or 5E, and so on. The
    // last four bits, 1100, are filled up with zeros to C0.
    EXPECT_EQ(ReadFile(dir.file("backup.bup")), "\x5E\xD4\x5E\xC0");
    EXPECT_FALSE(exists("backup.bup_tmp"));
    EXPECT_TRUE(module->BackupTaken);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "Archiving complete");
    EXPECT_NE(host.messages[0].prompt.find("copy 'c:\\backup.bup' to a safe"), std::string::npos);
    EXPECT_EQ(ReadFile(dir.file("a.txt")), "abracadabra");
}

// takenWhileShown starts as true so that the test also fails if no message is ever shown.
TEST_F(ArchiveRun, BackupIsTakenOnlyOnceTheMessageIsClosed) {
    dir.write("a.txt", "ab");
    host.files = {"c:\\a.txt"};
    bool takenWhileShown = true;
    host.onCall = [&](const HostCall& call) {
        if (call.kind == HostCall::Message) takenWhileShown = module->BackupTaken;
    };
    run();
    EXPECT_FALSE(takenWhileShown);
    EXPECT_TRUE(module->BackupTaken);
}

// A folder that does not end in a backslash gets one before the file name, while the root "c:\"
// must not get a second one. The error cases below show the root form, 'c:\backup.bup'.
TEST_F(ArchiveRun, ArchivePathFollowsTheDriveRootRule) {
    std::filesystem::create_directories(dir.file("Data/Backups"));
    dir.write("a.txt", "ab");
    host.files = {"c:\\a.txt"};
    host.folder = "c:\\Data\\Backups";
    run();
    // Two values get one-bit codes, a 0 and b 1, so "ab" is 01 and six filler zeros: 0x40.
    EXPECT_EQ(ReadFile(dir.file("Data/Backups/backup.bup")), "\x40");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].prompt.find("'c:\\Data\\Backups\\backup.bup'"), std::string::npos);
}

// Both old files are far longer than what replaces them, so a file overwritten in place without
// being cut would show leftover x or y bytes at its end.
TEST_F(ArchiveRun, OldStagingFileAndLongerOldArchiveAreReplaced) {
    dir.write("backup.bup_tmp", std::string(5000, 'x'));
    dir.write("backup.bup", std::string(3000, 'y'));
    dir.write("a.txt", "abracadabra\n");
    host.files = {"c:\\a.txt"};
    std::string staged;
    // Keeps the staging file as it is at the first Refresh that finds it filled; after the run it
    // no longer exists.
    host.onCall = [&](const HostCall& call) {
        if (call.kind == HostCall::Refresh && staged.empty())
            staged = ReadFile(dir.file("backup.bup_tmp"));
    };
    run();
    EXPECT_EQ(staged, "abracadabra\n");
    EXPECT_EQ(ReadFile(dir.file("backup.bup")), "\x5E\xD4\x5E\xC0");
    EXPECT_FALSE(exists("backup.bup_tmp"));
}

// On one thread every chunk is read where it starts, on four they are read
// in parallel: the shrinking file ends the same way on both.
TEST_F(ArchiveRun, FileThatShrinksWhileReadIsLoggedAndTheRunGoesOn) {
    dir.write("a.txt", "abc");
    dir.write("c.txt", "cab");
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        // Written again in each round, since the round before cut it to nothing.
        const std::string big = dir.write("big.bin", std::string(8 << 20, 'q'));
        // WorkerThreads belongs to the module, so it has to be set on the new one, before the run.
        module = std::make_unique<ModMain>();
        module->WorkerThreads = threads;
        host = test::RecordingHost();
        host.files = {"c:\\a.txt", "c:\\big.bin", "c:\\c.txt"};
        std::string staged;
        host.onCall = [&](const HostCall& call) {
            // The caption "1" first comes after 1024 bytes of one file. a.txt has only 3 bytes, so
            // big.bin is the file being read when it is cut.
            if (call.kind == HostCall::Caption && call.text == "1") {
                ASSERT_EQ(truncate(big.c_str(), 0), 0);
            }
            // The log line that starts the second pass marks the moment when staging is complete
            // and the file still exists.
            if (call.kind == HostCall::Append && call.text.starts_with("\nCompressing"))
                staged = ReadFile(dir.file("backup.bup_tmp"));
        };
        run();

        const std::string log = host.pane.substr(kSetUp.size());
        EXPECT_TRUE(
            log.starts_with("Reading 'c:\\a.txt'... done\n"
                            "Reading 'c:\\big.bin'... Couldn't open 'c:\\big.bin'\n"
                            "Reading 'c:\\c.txt'... done\n\nCoding scheme:\n"))
            << log.substr(0, 200);
        // What was staged before the failure stays, and the next file follows it.
        ASSERT_GT(staged.size(), 3u + 1024u);
        // How much was read before the cut depends on timing, so only bounds are checked: more
        // than "abc" and the first 1024 bytes, but less than all three files in full.
        ASSERT_LT(staged.size(), 6u + (8u << 20));
        EXPECT_EQ(staged.substr(0, 3), "abc");
        // The 6 bytes taken off are "abc" and "cab"; what lies between must be unbroken q, with no
        // gap or zero bytes where reading failed.
        EXPECT_EQ(staged.substr(3, staged.size() - 6), std::string(staged.size() - 6, 'q'));
        EXPECT_EQ(staged.substr(staged.size() - 3), "cab");
        // Decodes against the staged bytes and not the source files: the code counts must match
        // what was staged, even after a failed read.
        EXPECT_EQ(test::DecodeArchive(*module->tree, ReadFile(dir.file("backup.bup")),
                                      static_cast<std::int64_t>(staged.size())),
                  staged);
        EXPECT_TRUE(module->BackupTaken);
    }
}

// The length taken at opening is the limit: the megabyte of x added later must reach neither the
// staged stream nor the reported size, 4194304 + 3 bytes.
TEST_F(ArchiveRun, FileThatGrowsWhileReadIsStagedAtItsOpeningLength) {
    const std::string grown = dir.write("grows.bin", std::string(4 << 20, 'g'));
    dir.write("c.txt", "cab");
    host.files = {"c:\\grows.bin", "c:\\c.txt"};
    std::string staged;
    bool grew = false;
    host.onCall = [&](const HostCall& call) {
        // Grows once its length was taken, before any of it is read.
        if (call.kind == HostCall::Append && call.text.starts_with("Reading 'c:\\grows")) {
            std::ofstream(grown, std::ios::app) << std::string(1 << 20, 'x');
            grew = true;
        }
        if (call.kind == HostCall::Append && call.text.starts_with("\nCompressing"))
            staged = ReadFile(dir.file("backup.bup_tmp"));
    };
    run();

    ASSERT_TRUE(grew);
    EXPECT_TRUE(host.pane.substr(kSetUp.size())
                    .starts_with("Reading 'c:\\grows.bin'... done\nReading 'c:\\c.txt'... done\n"));
    EXPECT_EQ(staged, std::string(4 << 20, 'g') + "cab");
    EXPECT_NE(host.pane.find("Original size: \t" + std::to_string((4 << 20) + 3) + " bytes\r"),
              std::string::npos);
}

TEST_F(ArchiveRun, SpecialFilesAndFoldersAreNotOpened) {
    // A plain blocking open of a FIFO for reading waits for a writer. None comes here, so a run
    // that opened it would hang instead of failing.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    // The links show that the check is made on what a link leads to, not on the link itself.
    std::filesystem::create_symlink("/dev/null", dir.file("device"));
    std::filesystem::create_symlink(dir.file("fifo"), dir.file("fifo-link"));
    dir.write("a.txt", "ab");
    host.files = {"c:\\device", "c:\\fifo", "c:\\fifo-link", "c:\\folder", "c:\\a.txt"};
    run();
    EXPECT_TRUE(host.pane.starts_with(kSetUp + "Couldn't open 'c:\\device'\n"
                                               "Couldn't open 'c:\\fifo'\n"
                                               "Couldn't open 'c:\\fifo-link'\n"
                                               "Couldn't open 'c:\\folder'\n"
                                               "Reading 'c:\\a.txt'... done\n"));
    EXPECT_TRUE(module->BackupTaken);
}

// With a single value the code tree has no branch to give a bit, yet the value still needs a code.
// Four a's give 0000, which is half a byte: shown as 0 bytes and 100%, but written as one zero
// byte.
TEST_F(ArchiveRun, OneDistinctValueGetsTheOneBitCodeZero) {
    dir.write("a.txt", "aaaa");
    host.files = {"c:\\a.txt"};
    run();
    EXPECT_NE(host.pane.find("Char\tASCII\tFrequency\tCode\na\t97\t4\t\t0\n\n"), std::string::npos);
    EXPECT_TRUE(host.pane.ends_with(
        "Original size: \t4 bytes\rZipped size: \t0 bytes\rCompression: \t100%\r"));
    EXPECT_EQ(ReadFile(dir.file("backup.bup")), std::string(1, '\0'));
    EXPECT_TRUE(module->BackupTaken);
}

// With no bytes there are no codes to list, and the percentage must come out as 0 without a
// division by the original size. The run still counts as a backup taken.
TEST_F(ArchiveRun, EmptyFilesGiveAnEmptyArchive) {
    dir.write("empty", "");
    host.files = {"c:\\empty"};
    run();
    EXPECT_EQ(host.pane,
              kSetUp +
                  "Reading 'c:\\empty'... done\n"
                  "\nCoding scheme:\nChar\tASCII\tFrequency\tCode\n"
                  "\nCompressing and writing to file... done\n\n"
                  "Original size: \t0 bytes\rZipped size: \t0 bytes\rCompression: \t0%\r");
    EXPECT_EQ(ReadFile(dir.file("backup.bup")), "");
    // One caption for the single file in the first pass and one for the total in the second.
    EXPECT_EQ(host.texts(HostCall::TotalCaption),
              (std::vector<std::string>{"kB out of 0 kB", "kB out of 0 kB"}));
    EXPECT_TRUE(module->BackupTaken);
}

// One way for a run to fail: how the folder is set up, and the message expected in both the pane
// and the message box.
struct ErrorCase {
    const char* name;
    std::string folder;
    // Puts a folder where backup.bup should go. It must still be there after the run.
    bool archiveIsFolder;
    bool sourceMissing;
    // The message without the "Error: " that the pane puts before it; the message box shows it
    // bare.
    std::string line;
};

// GoogleTest would print the case's raw bytes, pointers and all, into the
// test's listed name, which then changes from build to build.
void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.name;
}

class ArchiveRunErrors : public ArchiveRun, public testing::WithParamInterface<ErrorCase> {};

// Whatever the cause, a failed run logs the error last, shows exactly one message box, leaves no
// staging file and does not touch the source.
TEST_P(ArchiveRunErrors, EndTheRunAndLeaveNothingBehind) {
    const ErrorCase& c = GetParam();
    if (c.archiveIsFolder) std::filesystem::create_directory(dir.file("backup.bup"));
    if (!c.sourceMissing) dir.write("a.txt", "abracadabra\n");
    host.folder = c.folder;
    host.files = {"c:\\a.txt"};
    run();

    EXPECT_TRUE(host.pane.ends_with("Error: " + c.line + "\n")) << host.pane;
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].prompt, c.line);
    EXPECT_EQ(host.messages[0].title, "Error");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_FALSE(module->BackupTaken);
    EXPECT_FALSE(exists("backup.bup_tmp"));
    EXPECT_EQ(std::filesystem::is_directory(dir.file("backup.bup")), c.archiveIsFolder);
    // Together with the line above: backup.bup exists afterwards only where the test itself made
    // it, as a folder.
    EXPECT_EQ(exists("backup.bup"), c.archiveIsFolder);
    if (!c.sourceMissing) {
        EXPECT_EQ(ReadFile(dir.file("a.txt")), "abracadabra\n");
    }
}

// Only c: is in the drive table, so q: has no folder to map to. The last case lists a file that
// was never written.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveRunErrors,
    testing::Values(
        ErrorCase{"MissingFolder", "c:\\nope", false, false,
                  "couldn't create 'c:\\nope\\backup.bup_tmp': No such file or directory"},
        ErrorCase{"NoSuchDrive", "q:\\", false, false, "there is no drive for 'q:\\backup.bup'"},
        ErrorCase{"ArchiveIsAFolder", "c:\\", true, false,
                  "couldn't create 'c:\\backup.bup': it is a folder, and only a file is "
                  "replaced"},
        ErrorCase{"NothingReadable", "c:\\", false, true,
                  "Nothing could be read, so no backup file was written."}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// A run writes two files, the archive and its name with "_tmp" added, and neither may be a listed
// source.
TEST_F(ArchiveRun, RefusesWhenTheArchiveWouldOverwriteAListedFile) {
    dir.write("a.txt", "a");
    dir.write("b.txt", "b");
    dir.write("x.bup_tmp", "x");
    // The same file under two other names: a comparison of paths alone would miss both the hard
    // link and the symbolic one.
    ASSERT_EQ(link(dir.file("a.txt").c_str(), dir.file("hard").c_str()), 0);
    std::filesystem::create_symlink(dir.file("a.txt"), dir.file("soft"));
    // ghost.bup_tmp and phantom.bup do not exist: the run would create them.
    host.files = {"c:\\a.txt", "c:\\x.bup_tmp", "c:\\ghost.bup_tmp", "c:\\.\\phantom.bup"};
    struct Case {
        std::string name;
        bool refused;
    };
    // x.bup is refused for its staging name, x.bup_tmp, and phantom.bup although it is listed with
    // an extra ".\" in its path. b.txt exists but is not listed, so it may be replaced;
    // phantom.bup_ only begins like a listed name.
    for (const Case& c :
         {Case{"a.txt", true}, Case{"hard", true}, Case{"soft", true}, Case{"x.bup", true},
          Case{"ghost.bup", true}, Case{"phantom.bup", true}, Case{"phantom.bup_", false},
          Case{"a.txt_tmp", false}, Case{"b.txt", false}, Case{"new.bup", false}}) {
        host.name = c.name;
        EXPECT_EQ(WouldOverwriteListedFile(host, drives), c.refused) << c.name;
    }
}

// Captions and event processing of both passes for files of these sizes.
struct ProgressCase {
    std::vector<std::size_t> sizes;
    // One text per file with its size in whole kB, then one for the sum of all files, which the
    // second pass uses.
    std::vector<std::string> totals;  // lblCurrentFileProgressP, in order
    // Counted afresh for each file, while the second pass counts through the joined stream.
    std::vector<int> pass1Marks;      // lblCurrentFileProgress during pass 1
    std::vector<int> pass2Marks;
};

// The sizes name the case, as "10240_500", in the test's name and in what
// GoogleTest prints of its parameter, which would otherwise be raw bytes.
std::string SizesName(const ProgressCase& c) {
    std::string name;
    for (std::size_t size : c.sizes) name += (name.empty() ? "" : "_") + std::to_string(size);
    return name;
}
void PrintTo(const ProgressCase& c, std::ostream* out) {
    *out << SizesName(c);
}

class ArchiveRunProgress : public ArchiveRun, public testing::WithParamInterface<ProgressCase> {};

// Both ends are included: range(1, 9) gives nine values.
std::vector<int> range(int from, int to) {
    std::vector<int> values;
    for (int v = from; v <= to; ++v) values.push_back(v);
    return values;
}

// A mark falls after 1024 bytes only if more bytes follow, so a stream of n bytes has (n - 1) /
// 1024 marks: 1024 bytes give none, 1025 give one and 3073 give three.
TEST_P(ArchiveRunProgress, MarksFallAfterEach1024Bytes) {
    const ProgressCase& c = GetParam();
    std::mt19937 random(3);
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
        std::string bytes(c.sizes[i], '\0');
        // Seven values keep the data codable in more than one bit length; the marks depend on the
        // sizes alone.
        for (char& b : bytes) b = static_cast<char>(random() % 7);
        const std::string name = "f" + std::to_string(i);
        dir.write(name, bytes);
        host.files.push_back("c:\\" + name);
    }
    run();
    ASSERT_TRUE(module->BackupTaken);

    EXPECT_EQ(host.texts(HostCall::TotalCaption), c.totals);
    // Every caption change is followed at once by event processing; besides
    // those, events are processed once per file and once after the summary.
    std::vector<int> marks;
    std::size_t events = 0;
    for (std::size_t i = 0; i < host.calls.size(); ++i) {
        if (host.calls[i].kind == HostCall::Caption) {
            marks.push_back(std::stoi(host.calls[i].text));
            // Guards the look at the next call, which would run past the end if a caption were the
            // last one.
            ASSERT_LT(i + 1, host.calls.size());
            EXPECT_EQ(host.calls[i + 1].kind, HostCall::Events);
        }
        if (host.calls[i].kind == HostCall::Events) ++events;
    }
    std::vector<int> expected = c.pass1Marks;
    expected.insert(expected.end(), c.pass2Marks.begin(), c.pass2Marks.end());
    EXPECT_EQ(marks, expected);
    // For 10240_500 that is 9 + 10 marks, 2 files and 1 for the summary: 22 events.
    EXPECT_EQ(events, marks.size() + c.sizes.size() + 1);
}

// 10240 and 500 bytes give 9 marks and none in the first pass, but 10740 joined bytes give 10 in
// the second. Three files of 600 have no mark of their own, yet 1800 bytes together pass 1024
// once.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveRunProgress,
    testing::Values(
        ProgressCase{{1023}, {"kB out of 0 kB", "kB out of 0 kB"}, {}, {}},
        ProgressCase{{1024}, {"kB out of 1 kB", "kB out of 1 kB"}, {}, {}},
        ProgressCase{{1025}, {"kB out of 1 kB", "kB out of 1 kB"}, {1}, {1}},
        ProgressCase{{2048}, {"kB out of 2 kB", "kB out of 2 kB"}, {1}, {1}},
        ProgressCase{{3073}, {"kB out of 3 kB", "kB out of 3 kB"}, {1, 2, 3}, {1, 2, 3}},
        ProgressCase{{10240, 500},
                     {"kB out of 10 kB", "kB out of 0 kB", "kB out of 10 kB"},
                     range(1, 9),
                     range(1, 10)},
        ProgressCase{{600, 600, 600},
                     {"kB out of 0 kB", "kB out of 0 kB", "kB out of 0 kB", "kB out of 1 kB"},
                     {},
                     {1}},
        ProgressCase{
            {1 << 20}, {"kB out of 1024 kB", "kB out of 1024 kB"}, range(1, 1023), range(1, 1023)}),
    [](const testing::TestParamInfo<ProgressCase>& info) { return SizesName(info.param); });

// The module is kept across the rounds, so counts or codes left over from one run would spoil the
// decoding of the next.
TEST_F(ArchiveRun, RandomRunsDecodeToTheStagedStream) {
    std::mt19937 random(5);
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        host = test::RecordingHost();
        std::string staged;
        const int fileCount = 1 + static_cast<int>(random() % 4);
        for (int f = 0; f < fileCount; ++f) {
            // Twenty rounds of small files, then five that may reach hundreds of kB each.
            const std::size_t size = random() % (round < 20 ? 5000 : 700000);
            // A small chance spreads the bytes over many values and a large one makes nearly all
            // of them 0, so both flat and very lopsided code trees come up.
            std::geometric_distribution<int> skew(0.01 + (random() % 100) / 100.0);
            std::string bytes(size, '\0');
            // Values are capped at 255 because the cast would otherwise wrap them round, 256 to 0.
            for (char& b : bytes) b = static_cast<char>(std::min(skew(random), 255));
            const std::string name = "r" + std::to_string(f);
            dir.write(name, bytes);
            host.files.push_back("c:\\" + name);
            staged += bytes;
        }
        run();
        ASSERT_TRUE(module->BackupTaken);
        // The archive holds code bits only, so the decoder needs the tree of this run and the
        // length. Without the length, filler zeros could be read as more characters where a code
        // is made of zeros.
        EXPECT_EQ(test::DecodeArchive(*module->tree, ReadFile(dir.file("backup.bup")),
                                      static_cast<std::int64_t>(staged.size())),
                  staged);
    }
}

// Megabytes of skewed data, so that chunks end at every bit offset and the
// coded stream passes many buffer borders.
TEST_F(ArchiveRun, ThreadedAndSingleThreadedRunsWriteTheSameArchive) {
    std::mt19937 random(21);
    std::geometric_distribution<int> skew(0.07);
    std::string bytes(6'000'000, '\0');
    for (char& b : bytes) b = static_cast<char>(std::min(skew(random), 255));
    dir.write("big", bytes);
    dir.write("small", "tail");
    host.files = {"c:\\big", "c:\\small"};

    std::map<unsigned, std::string> archives;
    for (unsigned threads : {1u, 2u, 4u}) {
        module = std::make_unique<ModMain>();
        module->WorkerThreads = threads;
        // A new host also drops the file list, which is why it is set again here.
        host = test::RecordingHost();
        host.files = {"c:\\big", "c:\\small"};
        run();
        ASSERT_TRUE(module->BackupTaken);
        archives[threads] = ReadFile(dir.file("backup.bup"));
    }
    EXPECT_EQ(archives[1], archives[4]);
    EXPECT_EQ(archives[2], archives[4]);
    // The tree is that of the last run, with four threads, so it goes with archives[4]. As the
    // three archives are equal, this one decoding vouches for all of them.
    EXPECT_EQ(test::DecodeArchive(*module->tree, archives[4], bytes.size() + 4), bytes + "tail");
}

// A signal caught while a pass runs stops the run at its next chunk: its
// files go, the pane says why, and no message box waits for an answer.
TEST_F(ArchiveRun, InterruptStopsEitherPassAndLeavesNothingBehind) {
    std::string bytes(3'000'000, '\0');
    std::mt19937 random(8);
    for (char& b : bytes) b = static_cast<char>(random() % 40);
    dir.write("big", bytes);
    for (const bool inPass2 : {false, true}) {
        SCOPED_TRACE(inPass2 ? "pass 2" : "pass 1");
        host = test::RecordingHost();
        // Listed twice so that the log tells the passes apart: a stop in the first pass must come
        // before the second "Reading" line.
        host.files = {"c:\\big", "c:\\big"};
        module = std::make_unique<ModMain>();
        bool writing = false;
        bool raised = false;
        host.onCall = [&](const test::HostCall& call) {
            if (call.kind == HostCall::Append && call.text.starts_with("\nCompressing"))
                writing = true;
            // writing turns true at the "Compressing" line, so this picks the first event
            // processing of the wanted pass, and raised keeps it to a single signal.
            if (call.kind == HostCall::Events && writing == inPass2 && !raised) {
                raised = true;
                std::raise(SIGTERM);
            }
        };
        // Must come before the run: SIGTERM that is not caught would end the whole test process.
        platform::CatchInterrupts();
        run();
        platform::RestoreInterrupts();
        // Catching again forgets the signal, which would otherwise stop every
        // later run in this process at its first chunk.
        platform::CatchInterrupts();
        platform::RestoreInterrupts();
        EXPECT_TRUE(host.pane.ends_with(
            "Error: the run was stopped by SIGTERM, so no backup file was written.\n"))
            << host.pane.substr(host.pane.size() - 100);
        // Shows that the signal landed in the intended pass: the "Compressing" line is there only
        // when the second one had begun.
        EXPECT_EQ(host.pane.find("Compressing") != std::string::npos, inPass2);
        EXPECT_EQ(host.pane.find("Reading 'c:\\big'... done\nReading") != std::string::npos,
                  inPass2);
        // Unlike the failures in ArchiveRunErrors, an interrupt is told in the pane alone.
        EXPECT_TRUE(host.messages.empty());
        EXPECT_FALSE(module->BackupTaken);
        EXPECT_FALSE(exists("backup.bup_tmp"));
        EXPECT_FALSE(exists("backup.bup"));
    }
}

}  // namespace
}  // namespace stowbin
