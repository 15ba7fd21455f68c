// Real faults injected into stowbin-cli by the preloaded fault library: a
// failing read, write, open or close of one chosen file, short transfers,
// and the process killed at chosen points of both passes.
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/code_tree.h"
#include "tests/faults/fault_support.h"
#include "tests/support/decoder.h"

namespace stowbin::test {
namespace {

constexpr std::size_t kBigSize = 1'200'000;  // several chunks of both passes
constexpr std::size_t kSmallSize = 30'000;   // staged at once

class Faults : public CliFixture {
protected:
    void SetUp() override {
        big = SampleBytes(kBigSize, 1);
        small = SampleBytes(kSmallSize, 2);
        tail = SampleBytes(5000, 3);
        bigPath = put("big.bin", big);
        smallPath = put("small.bin", small);
        tailPath = put("tail.bin", tail);
        sourceNames = Entries(home.path());
    }

    std::string staging() const { return home.file("backup.bup_tmp"); }
    std::string archive() const { return home.file("backup.bup"); }
    std::string newArchive() const { return NewArchive(home.path()); }

    void expectNothingLeft() const {
        EXPECT_EQ(Entries(home.path()), sourceNames);
        expectSourcesUnchanged();
    }

    // Where a failed staging write's byte was counted but not staged, the
    // archive is the staged bytes in the code of the counted ones, and the
    // log gives the counted size.
    void expectCodedAsCounted(const std::string& log, const std::string& staged,
                              const std::string& counted) const {
        EXPECT_NE(log.find("Original size: \t" + std::to_string(counted.size()) + " bytes\n"),
                  std::string::npos)
            << log;
        ByteCountTable counts{};
        for (const char c : counted) ++counts[static_cast<unsigned char>(c)];
        CodeTree tree;
        BuildCodeTree(tree, counts);
        EXPECT_EQ(
            DecodeArchive(tree, ReadFile(archive()), static_cast<std::int64_t>(staged.size())),
            std::optional<std::string>(staged));
    }

    std::string big, small, tail;
    std::string bigPath, smallPath, tailPath;
    std::set<std::string> sourceNames;
};

// A source that fails part-way keeps the bytes before the failure staged
// and counted, exactly as if it had been read a byte at a time, and the
// files after it are read as usual.
TEST_F(Faults, SourceReadFailingAtByteNKeepsTheBytesBeforeIt) {
    struct Case {
        bool bigFile;
        long long at;
    };
    for (const Case c :
         {Case{true, 0}, Case{true, 1}, Case{true, 4095}, Case{true, 70'000},
          Case{true, 524'288 + 100}, Case{true, 1'199'999}, Case{false, 0}, Case{false, 12'345}}) {
        const std::string& path = c.bigFile ? bigPath : smallPath;
        const std::string& bytes = c.bigFile ? big : small;
        const std::string name = c.bigFile ? "big.bin" : "small.bin";
        SCOPED_TRACE(name + " failing at " + std::to_string(c.at));
        const Fault fault{path, "pread", c.at};
        const int before = faultsInjected();
        const auto result = cli({path, tailPath}, &fault);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_GT(faultsInjected(), before);
        EXPECT_NE(result.out.find("Reading 'c:\\" + name + "'... Couldn't open 'c:\\" + name +
                                  "'\nReading 'c:\\tail.bin'... done\n"),
                  std::string::npos)
            << result.out;
        const std::string staged = bytes.substr(0, static_cast<std::size_t>(c.at));
        EXPECT_NE(result.out.find("Original size: \t" +
                                  std::to_string(staged.size() + tail.size()) + " bytes\n"),
                  std::string::npos);
        EXPECT_TRUE(SameBytes(ReadFile(archive()), referenceArchive({staged, tail})));
        EXPECT_FALSE(home.exists("backup.bup_tmp"));
        std::filesystem::remove(archive());
        expectNothingLeft();
    }
}

// Small files are read ahead of the pass, several at a time: one failing
// in the middle of the list is still logged at its place, with the bytes
// before the failure, and the files around it are read as usual.
TEST_F(Faults, SmallSourceFailingAmongManyIsLoggedAtItsPlace) {
    constexpr int kFiles = 70;
    constexpr int kFailing = 44;
    std::vector<std::string> args;
    std::vector<std::string> staged;
    std::string failingPath;
    for (int i = 0; i < kFiles; ++i) {
        const std::string bytes = SampleBytes(3000, 10 + static_cast<unsigned>(i));
        const std::string path = put("m" + std::to_string(i) + ".bin", bytes);
        args.push_back(path);
        staged.push_back(i == kFailing ? bytes.substr(0, 1000) : bytes);
        if (i == kFailing) failingPath = path;
    }
    const Fault fault{failingPath, "pread", 1000};
    const auto result = cli(args, &fault);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_GT(faultsInjected(), 0);
    std::string log;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "'c:\\m" + std::to_string(i) + ".bin'";
        log += "Reading " + name + "... " +
               (i == kFailing ? "Couldn't open " + name + "\n" : "done\n");
    }
    EXPECT_NE(result.out.find(log), std::string::npos) << result.out;
    EXPECT_TRUE(SameBytes(ReadFile(archive()), referenceArchive(staged)));
}

// Small files that follow one another are staged in one write. A write
// failing among them ends only the file whose byte it was, as if each had
// been written on its own: once, as after a passing glitch, or for good, as
// on a full disk, where every file after it fails at its first byte. A write
// cut short is resumed in the file it stopped in.
TEST_F(Faults, StagingWriteAmongSmallFilesEndsOnlyTheFileItStrikes) {
    constexpr int kFiles = 70;
    constexpr int kFailing = 44;  // inside the second batch of 32
    constexpr std::size_t kSize = 3000;
    struct Case {
        long long atInFile;  // in the failing file; -1 for writes cut short
        bool once;
    };
    std::vector<std::string> args;
    std::vector<std::string> contents;
    for (int i = 0; i < kFiles; ++i) {
        contents.push_back(SampleBytes(kSize, 40 + static_cast<unsigned>(i)));
        args.push_back(put("w" + std::to_string(i) + ".bin", contents.back()));
    }
    sourceNames = Entries(home.path());
    for (const Case c :
         {Case{0, true}, Case{1000, true}, Case{2999, true}, Case{1000, false}, Case{-1, false}}) {
        SCOPED_TRACE("failing at byte " + std::to_string(c.atInFile) + (c.once ? " once" : ""));
        Fault fault{staging(), "write"};
        if (c.atInFile >= 0) {
            fault.at = kFailing * static_cast<long long>(kSize) + c.atInFile;
            fault.error = ENOSPC;
            fault.once = c.once;
        } else {
            fault.shortest = 1000;
        }
        const int before = faultsInjected();
        const auto result = cli(args, &fault);
        EXPECT_EQ(result.status, 0) << result.err;
        std::string log;
        std::string staged;
        std::string counted;
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = "'c:\\w" + std::to_string(i) + ".bin'";
            const bool fails = c.atInFile >= 0 && (i == kFailing || (i > kFailing && !c.once));
            log += "Reading " + name + "... " + (fails ? "Couldn't open " + name + "\n" : "done\n");
            const auto kept = static_cast<std::size_t>(i == kFailing ? c.atInFile : 0);
            staged += fails ? contents[i].substr(0, kept) : contents[i];
            counted += fails ? contents[i].substr(0, kept + 1) : contents[i];
        }
        if (c.atInFile >= 0) {
            EXPECT_GT(faultsInjected(), before);
        }
        EXPECT_NE(result.out.find(log), std::string::npos) << result.out;
        expectCodedAsCounted(result.out, staged, counted);
        std::filesystem::remove(archive());
        expectNothingLeft();
    }
}

TEST_F(Faults, SourceThatCannotBeOpenedIsLoggedWithoutReadingIt) {
    const Fault fault{smallPath, "open", -1, 1, EACCES};
    const auto result = cli({smallPath, tailPath}, &fault);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(faultsInjected(), 1);
    EXPECT_NE(
        result.out.find("\n\nCouldn't open 'c:\\small.bin'\nReading 'c:\\tail.bin'... done\n"),
        std::string::npos)
        << result.out;
    EXPECT_TRUE(SameBytes(ReadFile(archive()), referenceArchive({tail})));
}

// A failing write to the staging file is an error of the file being read:
// the run goes on with the next file. As in a byte-wise copy, the byte whose
// write failed was counted but not staged, so the archive is checked against
// the code of those counts rather than against another run.
TEST_F(Faults, StagingWriteFailingInPass1EndsOnlyThatFile) {
    for (const long long at : {0LL, 20'000LL, 600'000LL}) {
        SCOPED_TRACE("staging write failing at " + std::to_string(at));
        Fault fault{staging(), "write", at, -1, ENOSPC};
        fault.once = true;
        const int before = faultsInjected();
        const auto result = cli({bigPath, tailPath}, &fault);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(faultsInjected(), before + 1);
        EXPECT_NE(result.out.find("Reading 'c:\\big.bin'... Couldn't open 'c:\\big.bin'\n"
                                  "Reading 'c:\\tail.bin'... done\n"),
                  std::string::npos)
            << result.out;
        const std::string staged = big.substr(0, static_cast<std::size_t>(at)) + tail;
        const std::string counted = big.substr(0, static_cast<std::size_t>(at) + 1) + tail;
        expectCodedAsCounted(result.out, staged, counted);
        std::filesystem::remove(archive());
        expectNothingLeft();
    }
}

// Every failure after pass 1 ends the run with one error line and the
// message, and takes the staging file and the partial archive with it; the
// archive an earlier run left stays as it was.
TEST_F(Faults, FailuresAfterPass1EndTheRunAndLeaveNothingBehind) {
    struct Case {
        const char* what;
        Fault fault;
        std::string description;
    };
    const std::string io = std::strerror(EIO);
    const std::string full = std::strerror(ENOSPC);
    const std::vector<Case> cases{
        {"staging close",
         {staging(), "close", -1, 1, EIO},
         "couldn't write 'c:\\backup.bup_tmp': " + io},
        {"staging read at 0", {staging(), "pread", 0}, "couldn't read 'c:\\backup.bup_tmp': " + io},
        {"staging read late",
         {staging(), "pread", 900'000},
         "couldn't read 'c:\\backup.bup_tmp': " + io},
        {"archive create",
         {newArchive(), "open", -1, 1, EACCES},
         "couldn't create 'c:\\backup.bup': " + std::string(std::strerror(EACCES))},
        {"archive write at 0",
         {newArchive(), "write", 0, -1, ENOSPC},
         "couldn't write 'c:\\backup.bup': " + full},
        {"archive write late",
         {newArchive(), "write", 300'000, -1, EIO},
         "couldn't write 'c:\\backup.bup': " + io},
        {"archive close",
         {newArchive(), "close", -1, 1, EIO},
         "couldn't write 'c:\\backup.bup': " + io},
        {"archive close, disk full",
         {newArchive(), "close", -1, 1, ENOSPC},
         "couldn't write 'c:\\backup.bup': " + full},
    };
    put("backup.bup", "the previous archive");
    sourceNames = Entries(home.path());
    for (const bool unnamed : {true, false}) {
        for (Case c : cases) {
            SCOPED_TRACE(std::string(c.what) + (unnamed ? "" : ", no unnamed files"));
            // Without unnamed files the new archive is made at the staging
            // name, the second file opened there, and closed after the
            // staging file.
            c.fault.noUnnamedFiles = !unnamed;
            if (!unnamed && c.fault.path == newArchive()) {
                if (c.fault.call == "write") continue;  // the staging file's writes come first
                c.fault.path = staging();
                c.fault.nth = 2;  // open or close
            }
            const int before = faultsInjected();
            const auto result = cli({bigPath, smallPath}, &c.fault);
            EXPECT_EQ(result.status, 1);
            EXPECT_GT(faultsInjected(), before);
            EXPECT_TRUE(result.out.ends_with("Error: " + c.description + "\n")) << result.out;
            EXPECT_EQ(result.err, "stowbin-cli: " + c.description + "\n");
            EXPECT_EQ(result.out.find("Original size"), std::string::npos);
            expectNothingLeft();
        }
    }
}

// Transfers cut short at every call still give the exact archive.
TEST_F(Faults, ShortTransfersAreResumed) {
    const std::string reference = referenceArchive({big, small});
    for (const auto& [path, call] :
         std::vector<std::pair<std::string, std::string>>{{bigPath, "pread"},
                                                          {smallPath, "pread"},
                                                          {staging(), "write"},
                                                          {staging(), "pread"},
                                                          {newArchive(), "write"}}) {
        SCOPED_TRACE(path + " " + call);
        Fault fault{path, call};
        fault.shortest = 4093;
        const auto result = cli({bigPath, smallPath}, &fault);
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        EXPECT_TRUE(SameBytes(ReadFile(archive()), reference));
        std::filesystem::remove(archive());
        expectNothingLeft();
    }
}

// A file system that refuses to reserve room, because it cannot or because
// it is full, leaves the run as it would have been: the writes find out for
// themselves. Each file is asked once and not again after a refusal. So
// does one that cannot give back the staging file's coded blocks: the
// staging file is asked once per source (two here), then for a release.
TEST_F(Faults, RefusedReservationsAndReleasesChangeNothing) {
    const std::string reference = referenceArchive({big, small});
    for (const auto& [path, error] :
         std::vector<std::pair<std::string, int>>{{staging(), EOPNOTSUPP},
                                                  {staging(), ENOSPC},
                                                  {newArchive(), EOPNOTSUPP},
                                                  {newArchive(), ENOSPC}}) {
        SCOPED_TRACE(path + " " + std::strerror(error));
        Fault fault{path, "fallocate", -1, 1, error};
        const int before = faultsInjected();
        const auto result = cli({bigPath, smallPath}, &fault);
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        EXPECT_EQ(faultsInjected(), before + 1);
        EXPECT_TRUE(SameBytes(ReadFile(archive()), reference));
        std::filesystem::remove(archive());
        expectNothingLeft();
    }
    // A source of more than one release step. Given back as it is coded, no
    // staged byte is released before the writing pass has read it.
    const std::string large = SampleBytes(40 << 20, 4);
    const std::string largePath = put("large.bin", large);
    sourceNames = Entries(home.path());
    const std::string largeReference = referenceArchive({large});
    const auto released = cli({largePath});
    EXPECT_EQ(released.status, 0) << released.out << released.err;
    EXPECT_TRUE(SameBytes(ReadFile(archive()), largeReference));
    std::filesystem::remove(archive());
    // Its reservation is the staging file's first allocation call, the
    // first release the second.
    Fault fault{staging(), "fallocate", -1, 2, EOPNOTSUPP};
    const int before = faultsInjected();
    const auto result = cli({largePath}, &fault);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(faultsInjected(), before + 1);
    EXPECT_TRUE(SameBytes(ReadFile(archive()), largeReference));
    std::filesystem::remove(archive());
    expectNothingLeft();
}

// Past its first 4 MiB the staging copy is dealt out to parts beside the
// staging file, files with no name, which the pool writes at once. Where
// there are none the staging file holds it all, in the same archive.
class StagingParts : public Faults {
protected:
    void SetUp() override {
        Faults::SetUp();
        large = SampleBytes(kLargeSize, 5);
        largePath = put("large.bin", large);
        sourceNames = Entries(home.path());
    }

    // What a failing write of the large file left: its bytes before the
    // failure staged and the failing one counted, then the tail. The
    // failure's place follows from the size the log gives, as the pool
    // writes the parts in any order.
    void expectLargeEndedEarly(const ProgramResult& result) {
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("Reading 'c:\\large.bin'... Couldn't open 'c:\\large.bin'\n"
                                  "Reading 'c:\\tail.bin'... done\n"),
                  std::string::npos)
            << result.out;
        const std::string label = "Original size: \t";
        const std::size_t at = result.out.find(label);
        ASSERT_NE(at, std::string::npos);
        const auto counted = std::stoull(result.out.substr(at + label.size()));
        ASSERT_GT(counted, tail.size() + kHead) << "the failure was not in a part";
        ASSERT_LE(counted, tail.size() + large.size());
        const std::size_t failedAt = counted - tail.size() - 1;
        const std::string staged = large.substr(0, failedAt) + tail;
        ByteCountTable counts{};
        for (const char c : large.substr(0, failedAt + 1) + tail)
            ++counts[static_cast<unsigned char>(c)];
        CodeTree tree;
        BuildCodeTree(tree, counts);
        EXPECT_EQ(
            DecodeArchive(tree, ReadFile(archive()), static_cast<std::int64_t>(staged.size())),
            std::optional<std::string>(staged));
        std::filesystem::remove(archive());
        expectNothingLeft();
    }

    static constexpr std::size_t kLargeSize = 12 << 20;
    static constexpr std::size_t kHead = 4 << 20;  // what the staging file holds first
    std::string large, largePath;
};

TEST_F(StagingParts, WithOrWithoutPartsTheArchiveIsTheSame) {
    const std::string reference = referenceArchive({large, tail, big});
    const auto result = cli({largePath, tailPath, bigPath});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(SameBytes(ReadFile(archive()), reference));
    std::filesystem::remove(archive());
    // A file system without files that have no name, and one core: the
    // staging file alone.
    Fault noParts{staging(), "pread"};
    noParts.noUnnamedFiles = true;
    for (const auto& wrapper :
         std::vector<std::vector<std::string>>{{}, {"/usr/bin/taskset", "-c", "0"}}) {
        const auto alone = cli({largePath, tailPath, bigPath}, &noParts, wrapper);
        EXPECT_EQ(alone.status, 0) << alone.err;
        EXPECT_TRUE(SameBytes(ReadFile(archive()), reference));
        std::filesystem::remove(archive());
    }
    expectNothingLeft();
}

// A write into a part that fails once, or a part that meets a full disk,
// ends the file being read there, as a failing write of the staging file
// does; a part that cannot be read in pass 2 ends the run.
TEST_F(StagingParts, FailingPartsEndTheFileOrTheRunAsTheStagingFileDoes) {
    Fault once{newArchive(), "write", 300'000, -1, EIO};
    once.once = true;
    int before = faultsInjected();
    expectLargeEndedEarly(cli({largePath, tailPath}, &once));
    EXPECT_EQ(faultsInjected(), before + 1);

    // Full from a part's 256th KiB on: every write there fails, and so
    // does the archive's, which has no name either.
    const Fault full{newArchive(), "write", 256 << 10, -1, ENOSPC};
    before = faultsInjected();
    const auto filled = cli({largePath, smallPath}, &full);
    EXPECT_GT(faultsInjected(), before);
    EXPECT_EQ(filled.status, 1) << filled.out;
    EXPECT_NE(filled.out.find("Reading 'c:\\large.bin'... Couldn't open 'c:\\large.bin'\n"),
              std::string::npos)
        << filled.out;
    expectNothingLeft();

    const Fault unreadable{newArchive(), "pread", 0, -1, EIO};
    const auto unread = cli({largePath, tailPath}, &unreadable);
    EXPECT_EQ(unread.status, 1);
    EXPECT_TRUE(unread.out.ends_with(
        "Error: couldn't read 'c:\\backup.bup_tmp': " + std::string(std::strerror(EIO)) + "\n"))
        << unread.out;
    expectNothingLeft();
}

// Killed while the parts are written, the run leaves at most its staging
// file, which the next run removes; the parts, having no name, go with it.
TEST_F(StagingParts, KilledRunLeavesNoPart) {
    Fault kill{newArchive(), "write", 300'000};
    kill.kill = true;
    const auto killed = cli({largePath, tailPath}, &kill);
    EXPECT_EQ(killed.status, -1) << "not killed";
    EXPECT_EQ(Entries(home.path()).size(), sourceNames.size() + 1);
    EXPECT_TRUE(home.exists("backup.bup_tmp"));
    const auto next = cli({tailPath});
    EXPECT_EQ(next.status, 0) << next.err;
    std::filesystem::remove(archive());
    expectNothingLeft();
}

// Evenly spread bytes give every value an 8-bit code, so each coded chunk
// is whole bytes and goes to the archive straight from the coder's buffer,
// not through the joiner's. A write there that fails, or that is cut short,
// ends or resumes the run as any other write does.
TEST_F(Faults, ArchiveWritesStraightFromTheCoderFailOrResumeLikeTheRest) {
    std::mt19937 random(4);
    std::string uniform(kBigSize, '\0');
    for (char& c : uniform) c = static_cast<char>(random());
    const std::string uniformPath = put("uniform.bin", uniform);
    sourceNames = Entries(home.path());

    const Fault failing{newArchive(), "write", 700'000, -1, EIO};
    const auto failed = cli({uniformPath}, &failing);
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.out.ends_with(
        "Error: couldn't write 'c:\\backup.bup': " + std::string(std::strerror(EIO)) + "\n"))
        << failed.out;
    expectNothingLeft();

    Fault cutShort{newArchive(), "write"};
    cutShort.shortest = 4093;
    const auto resumed = cli({uniformPath}, &cutShort);
    EXPECT_EQ(resumed.status, 0) << resumed.out << resumed.err;
    // Checked against the format itself, not against another run: with
    // 8-bit codes the archive is exactly as long as the input.
    ByteCountTable counts{};
    for (const char c : uniform) ++counts[static_cast<unsigned char>(c)];
    CodeTree tree;
    BuildCodeTree(tree, counts);
    const std::string written = ReadFile(archive());
    EXPECT_EQ(written.size(), uniform.size());
    EXPECT_EQ(DecodeArchive(tree, written, static_cast<std::int64_t>(uniform.size())),
              std::optional<std::string>(uniform));
    std::filesystem::remove(archive());
    expectNothingLeft();
}

// A process killed anywhere harms no source and leaves the archive of an
// earlier run byte for byte. Killed in pass 1 it leaves the staging file;
// in pass 2 nothing, since the staging file has lost its name and the new
// archive has none yet, or, where the file system has no unnamed files,
// the partial archive at the staging name, where the finished one also
// waits for the moment it takes its own name. The next run clears what is
// left and writes the same archive as an undisturbed one.
TEST_F(Faults, KilledRunIsCleanedUpByTheNextRun) {
    struct Case {
        const char* where;
        Fault fault;
        bool stagingNameRemains;
    };
    Fault atStagingName{staging(), "open", -1, 2};
    atStagingName.noUnnamedFiles = true;
    Fault closedAtStagingName{staging(), "close", -1, 2};
    closedAtStagingName.noUnnamedFiles = true;
    const std::vector<Case> cases{
        {"first staging write", {staging(), "write", 0}, true},
        {"staging write in the first file", {staging(), "write", 700'000}, true},
        {"staging write in the second file", {staging(), "write", kBigSize + 100}, true},
        {"source read", {bigPath, "pread", 300'000}, true},
        {"staging read at 0", {staging(), "pread", 0}, false},
        {"staging read late", {staging(), "pread", 1'000'000}, false},
        {"first archive write", {newArchive(), "write", 0}, false},
        {"archive write late", {newArchive(), "write", 200'000}, false},
        // Named at the staging name, the archive waits there for its own.
        {"archive close", {newArchive(), "close", -1, 1}, true},
        {"staging close", {staging(), "close", -1, 1}, false},
        {"archive made at the staging name", atStagingName, false},
        {"archive at the staging name closed", closedAtStagingName, true},
    };
    const std::string reference = referenceArchive({big, small});
    for (Case c : cases) {
        SCOPED_TRACE(c.where);
        home.write("backup.bup", "the previous archive");
        const FileSnapshot previous = FileSnapshot::of(archive());
        c.fault.kill = true;
        const int before = faultsInjected();
        const auto killed = cli({bigPath, smallPath}, &c.fault);
        EXPECT_EQ(killed.status, -1) << "not killed";
        EXPECT_GT(faultsInjected(), before);  // threads that raced to it may all have noted it
        EXPECT_EQ(home.exists("backup.bup_tmp"), c.stagingNameRemains);
        EXPECT_TRUE(FileSnapshot::of(archive()) == previous);
        expectSourcesUnchanged();

        const auto next = cli({bigPath, smallPath});
        EXPECT_EQ(next.status, 0) << next.out << next.err;
        EXPECT_TRUE(SameBytes(ReadFile(archive()), reference));
        std::filesystem::remove(archive());
        expectNothingLeft();
    }
}

}  // namespace
}  // namespace stowbin::test
