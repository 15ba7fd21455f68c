// stowbin-cli --verify: archives of real runs verify; a damaged archive, a
// changed source or another list of files each get their own verdict, with
// the place of the first difference; nothing is ever written; read errors
// end it clearly.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/code_tree.h"
#include "tests/faults/fault_support.h"
#include "tests/support/counts.h"

namespace stowbin::test {
namespace {

namespace fs = std::filesystem;

// The last `count` lines of a log: what a verify concludes.
std::string lastLines(const std::string& log, int count) {
    std::size_t at = log.size();
    for (int i = 0; i <= count && at > 0; ++i) at = log.rfind('\n', at - 1);
    return at == std::string::npos ? log : log.substr(at + 1);
}

class Verify : public CliFixture {
protected:
    // A run of the named files into home/out, with their contents.
    std::string archiveOf(const std::vector<std::pair<std::string, std::string>>& files) {
        fs::create_directories(home.file("out"));
        std::vector<std::string> args{"--dest", home.file("out")};
        for (const auto& [name, bytes] : files) args.push_back(put(name, bytes));
        const auto result = cli(args);
        EXPECT_EQ(result.status, 0) << result.err;
        runLog = result.out;
        return home.file("out/backup.bup");
    }

    // Verifies, and checks that nothing in home was created, changed or
    // taken away.
    ProgramResult verify(const std::string& archive, const std::vector<std::string>& names,
                         const Fault* fault = nullptr) {
        std::vector<std::string> args{"--verify", archive};
        for (const std::string& name : names) args.push_back(home.file(name));
        std::map<std::string, FileSnapshot> before;
        for (const auto& entry : fs::recursive_directory_iterator(home.path()))
            before[entry.path().string()] = FileSnapshot::of(entry.path().string());
        const ProgramResult result = cli(args, fault);
        std::map<std::string, FileSnapshot> after;
        for (const auto& entry : fs::recursive_directory_iterator(home.path()))
            after[entry.path().string()] = FileSnapshot::of(entry.path().string());
        EXPECT_TRUE(after == before) << "the verify changed the folder";
        return result;
    }

    std::string runLog;
};

// Bytes whose counts follow the Fibonacci numbers, shuffled: byte 0 gets a
// code of 33 bits, past 32.
std::string longCodeBytes() {
    const ByteCountTable counts = FibonacciCounts(34);
    std::string bytes;
    for (int v = 0; v < 34; ++v)
        bytes.append(static_cast<std::size_t>(counts[v]), static_cast<char>(v));
    std::shuffle(bytes.begin(), bytes.end(), std::mt19937(5));
    return bytes;
}

TEST_F(Verify, ArchivesOfRealRunsVerify) {
    std::mt19937 random(9);
    std::string noise(1 << 20, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
    };
    const std::vector<Case> cases{
        {"an empty file", {{"empty", ""}}},
        {"one symbol", {{"aaaa", std::string(5000, 'a')}}},
        {"text", {{"text", SampleBytes(700'000, 3)}}},
        {"random", {{"noise", noise}}},
        {"several files", {{"f1", SampleBytes(90'000, 4)}, {"f2", ""}, {"f3", SampleBytes(3, 5)}}},
        {"codes of 33 bits", {{"long", longCodeBytes()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string archive = archiveOf(c.files);
        std::vector<std::string> names;
        for (const auto& file : c.files) names.push_back(file.first);
        const auto result = verify(archive, names);
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        // The verdict, then the sizes as the run's summary shows them.
        EXPECT_EQ(lastLines(result.out, 5),
                  "Verified: 'c:\\out\\backup.bup' is exactly the coding of these files.\n\n" +
                      lastLines(runLog, 3))
            << result.out;
        fs::remove_all(home.file("out"));
    }
    expectSourcesUnchanged();
}

// One archive of two files, damaged or checked against other files.
TEST_F(Verify, EachDifferenceGetsItsOwnVerdict) {
    const std::string first = SampleBytes(300'000, 6);
    std::string second = SampleBytes(40'001, 7);
    const std::string archive = archiveOf({{"f1", first}, {"f2", second}});
    const std::string good = ReadFile(archive);
    ASSERT_GT(good.size(), 1000u);

    // Where each archive bit comes from, by the run's own codes.
    auto tree = std::make_unique<CodeTree>();
    BuildCodeTree(*tree, CountsOf(first + second));
    std::int64_t bitTotal = 0;
    std::vector<std::int64_t> endBits;  // after each staged byte
    for (const char c : first + second) {
        bitTotal += tree->NodeTable[static_cast<unsigned char>(c)].CodeLength;
        endBits.push_back(bitTotal);
    }
    ASSERT_NE(bitTotal % 8, 0) << "the test needs padding bits in the last byte";
    // The listed file and the offset in it of the staged byte that a bit codes.
    const auto sourceOf = [&](std::int64_t bit) -> std::pair<std::string, std::int64_t> {
        const auto staged = std::upper_bound(endBits.begin(), endBits.end(), bit) - endBits.begin();
        const auto firstSize = static_cast<std::int64_t>(first.size());
        if (staged < firstSize) return {"c:\\f1", staged};
        return {"c:\\f2", staged - firstSize};
    };
    const auto differs = [&](std::int64_t byte, int bit) {
        const auto [source, offset] = sourceOf(byte * 8 + bit);
        return "Differs: 'c:\\out\\backup.bup' differs from the coding of these files at byte " +
               std::to_string(byte) + ", bit " + std::to_string(bit) + " of it, which codes byte " +
               std::to_string(offset) + " of '" + source + "'.\n";
    };
    const auto flipped = [&](std::size_t byte, int bit) {
        std::string bytes = good;
        bytes[byte] = static_cast<char>(bytes[byte] ^ (0x80 >> bit));
        return bytes;
    };
    const std::int64_t last = static_cast<std::int64_t>(good.size()) - 1;
    const std::string expected =
        " the coding of these files (" + std::to_string(good.size()) + " bytes)";

    struct Case {
        const char* what;
        std::string archiveBytes;
        std::string verdict;
    };
    const std::vector<Case> cases{
        {"a bit of the first byte", flipped(0, 2), differs(0, 2)},
        {"a bit of a middle byte", flipped(good.size() / 2, 7),
         differs(static_cast<std::int64_t>(good.size() / 2), 7)},
        {"a coded bit of the last byte", flipped(good.size() - 1, 0), differs(last, 0)},
        {"cut short", good.substr(0, good.size() - 10),
         "Shorter: 'c:\\out\\backup.bup' is 10 bytes shorter than" + expected +
             ": it was cut short.\n"},
        {"a byte more", good + '\0',
         "Longer: 'c:\\out\\backup.bup' is 1 byte longer than" + expected + ".\n"},
        {"a padding bit set", flipped(good.size() - 1, 7),
         "Padding: the last byte of 'c:\\out\\backup.bup', byte " + std::to_string(last) +
             ", has padding bits that are not zero: bit 7 is 1.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        home.write("out/backup.bup", c.archiveBytes);
        const auto result = verify(archive, {"f1", "f2"});
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_EQ(lastLines(result.out, 1), c.verdict) << result.out;
    }
    home.write("out/backup.bup", good);

    // Two bytes of the second file swapped: the same code, another stream,
    // which differs first in the code of the earlier of the two.
    std::swap(second[1000], second[30'000]);
    ASSERT_NE(second[1000], second[30'000]);
    home.write("f2", second);
    const std::int64_t swappedBit = endBits[first.size() + 999];
    auto result = verify(archive, {"f1", "f2"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(lastLines(result.out, 1).find("which codes byte 1000 of 'c:\\f2'.\n"),
              std::string::npos)
        << result.out << " (first bit of that byte's code: " << swappedBit << ")";

    // Another list: in the other order, or one file short.
    home.write("f2", SampleBytes(40'001, 7));
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{"f2", "f1"}, std::vector<std::string>{"f1"}}) {
        SCOPED_TRACE(names.front() + ", " + std::to_string(names.size()) + " files");
        result = verify(archive, names);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(lastLines(result.out, 1).starts_with("Differs: ")) << result.out;
    }
    // A listed file that cannot be read adds nothing, as in a run.
    result = verify(archive, {"f1", "missing", "f2"});
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("Couldn't open 'c:\\missing'\n"), std::string::npos) << result.out;
    // A source gone since the run.
    fs::rename(home.file("f2"), home.file("f2.away"));
    result = verify(archive, {"f1", "f2"});
    fs::rename(home.file("f2.away"), home.file("f2"));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("Couldn't open 'c:\\f2'\n"), std::string::npos) << result.out;
    EXPECT_TRUE(lastLines(result.out, 1).starts_with("Differs: ")) << result.out;

    result = verify(archive, {"f1", "f2"});
    EXPECT_EQ(result.status, 0) << result.out;
}

// A read that fails, of the archive or of a source read again for the
// comparison, ends the verify with an error naming the file.
TEST_F(Verify, ReadErrorsEndItClearly) {
    const std::string archive = archiveOf({{"f1", SampleBytes(20'000, 8)}});
    const std::string io = std::strerror(EIO);
    struct Case {
        Fault fault;
        std::string description;
    };
    const std::vector<Case> cases{
        {{archive, "pread", -1, 1}, "couldn't read 'c:\\out\\backup.bup': " + io},
        // The first read counts the file, the second compares it.
        {{home.file("f1"), "pread", -1, 2}, "couldn't read 'c:\\f1': " + io},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const int before = faultsInjected();
        const auto result = verify(archive, {"f1"}, &c.fault);
        EXPECT_EQ(faultsInjected(), before + 1);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.out.ends_with("Error: " + c.description + "\n")) << result.out;
        EXPECT_EQ(result.err, "stowbin-cli: " + c.description + "\n");
    }
    const auto missing = verify(home.file("out/none.bup"), {"f1"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.out.ends_with(
        "Error: couldn't read 'c:\\out\\none.bup': " + std::string(std::strerror(ENOENT)) + "\n"))
        << missing.out;
}

// A source replaced between the count and the comparison is no longer the
// file that was counted, even with the same bytes: the verify says so
// rather than compare the archive with another file.
TEST_F(Verify, SourceReplacedBetweenItsReadsIsAnError) {
    const std::string bytes = SampleBytes(20'000, 10);
    const std::string archive = archiveOf({{"f1", bytes}});
    // Paused once the count has read it, as it closes it.
    Fault pause{home.file("f1"), "close", -1, 1};
    pause.signal = SIGSTOP;
    auto run = startCli({"--verify", archive, home.file("f1")}, &pause);
    ASSERT_TRUE(run->waitUntilStopped()) << "the verify did not pause";
    fs::rename(home.file("f1"), home.file("f1.old"));
    home.write("f1", bytes);
    run->resume();
    const auto result = run->wait();
    // Found as another file when it is opened, or when it is checked after.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("\nError: couldn't read 'c:\\f1': "), std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("Verified"), std::string::npos);
    EXPECT_EQ(ReadFile(home.file("f1.old")), bytes);
}

// The bits of `bytes` under the codes of `tree`, packed from the most
// significant bit and padded with zeros to `size` bytes; a byte with no
// code adds no bits.
std::string codedWith(const CodeTree& tree, const std::string& bytes, std::size_t size) {
    std::string coded(size, '\0');
    std::size_t bit = 0;
    for (const char c : bytes) {
        const CodeNode& leaf = tree.NodeTable[static_cast<unsigned char>(c)];
        for (int k = 0; k < leaf.CodeLength; ++k, ++bit)
            if (leaf.CodeBits[k] != 0 && bit / 8 < size)
                coded[bit / 8] = static_cast<char>(coded[bit / 8] | (0x80 >> (bit % 8)));
    }
    return coded;
}

// A source rewritten in place between the count and the comparison (same
// file, same size, other bytes) is found and named, even where the archive
// matches what the second read codes to under the first read's codes: one
// byte turned into a value the count never saw, which has no code, or into
// another value of the same code length.
TEST_F(Verify, SourceRewrittenInPlaceBetweenItsReadsIsNeverVerified) {
    const std::string first = SampleBytes(30'000, 11);
    const std::string second = SampleBytes(20'000, 12);
    CodeTree tree;
    const std::string both = first + second;
    BuildCodeTree(tree, CountsOf(both));
    const int last = static_cast<unsigned char>(second.back());
    int sameLength = -1;
    for (int v = 0; v < 256 && sameLength < 0; ++v)
        if (v != last && tree.NodeTable[v].Weight > 0 &&
            tree.NodeTable[v].CodeLength == tree.NodeTable[last].CodeLength)
            sameLength = v;
    ASSERT_GE(sameLength, 0);
    ASSERT_EQ(tree.NodeTable[0xFF].Weight, 0);

    for (const int rewritten : {0xFF, sameLength}) {
        SCOPED_TRACE("the last byte rewritten as " + std::to_string(rewritten));
        const std::string archive = archiveOf({{"f1", first}, {"f2", second}});
        std::string changed = second;
        changed.back() = static_cast<char>(rewritten);
        // What coding the second read with the first read's codes gives.
        const std::size_t size = ReadFile(archive).size();
        const std::string matching = codedWith(tree, first + changed, size);
        ASSERT_NE(matching, ReadFile(archive));
        home.write("out/backup.bup", matching);

        Fault pause{home.file("f2"), "close", -1, 1};
        pause.signal = SIGSTOP;
        auto run = startCli({"--verify", archive, home.file("f1"), home.file("f2")}, &pause);
        ASSERT_TRUE(run->waitUntilStopped()) << "the verify did not pause";
        {
            const int fd = ::open(home.file("f2").c_str(), O_WRONLY);
            ASSERT_GE(fd, 0);
            const char byte = changed.back();
            ASSERT_EQ(::pwrite(fd, &byte, 1, static_cast<off_t>(changed.size() - 1)), 1);
            ::close(fd);
        }
        run->resume();
        const auto result = run->wait();
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.out.find("\nError: couldn't read 'c:\\f2': "), std::string::npos)
            << lastLines(result.out, 3);
        EXPECT_EQ(result.out.find("Verified"), std::string::npos);
        fs::remove_all(home.file("out"));
    }
}

}  // namespace
}  // namespace stowbin::test
