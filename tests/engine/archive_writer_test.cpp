#include "engine/archive_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "engine/code_tree.h"
#include "engine/encoder.h"
#include "engine/packed_codes.h"
#include "platform/output_folder.h"
#include "platform/raw_file.h"
#include "tests/support/counts.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace stowbin {
namespace {

using test::ReadFile;
using test::RecordingHost;
using test::TempDir;

// Packs bit by bit, one output byte whenever eight bits are gathered, the
// last byte padded with zero bits: the plain reading of the format.
// `leadingOnes` one bits come first.
std::string referencePack(const CodeTree& tree, const std::string& stream, int leadingOnes = 0) {
    std::string out;
    unsigned buffer = (1u << leadingOnes) - 1;
    int count = leadingOnes;
    for (unsigned char b : stream) {
        const CodeNode& leaf = tree.NodeTable[b];
        for (int k = 0; k < leaf.CodeLength; ++k) {
            buffer = buffer * 2 + static_cast<unsigned>(leaf.CodeBits[k]);
            if (++count > 7) {
                out += static_cast<char>(buffer);
                buffer = 0;
                count = 0;
            }
        }
    }
    if (count != 0) out += static_cast<char>(buffer << (8 - count));
    return out;
}

// Runs the writing pass over `stream` with the tree's codes.
std::string writeWithCodes(const CodeTree& tree, const std::string& stream, unsigned threads = 1) {
    TempDir dir;
    const std::string stagingPath = dir.write("staging", stream);
    platform::RawFile staging = platform::RawFile::openRead(stagingPath);
    platform::OutputFolder folder = platform::OutputFolder::open(dir.path());
    platform::RawFile archive = folder.createNew("archive", platform::OutputFolder::Access::Public);
    RecordingHost host;
    Workers workers(threads);
    FileStaging staged(staging, nullptr, "c:\\staging");
    FileSink sink(archive, "c:\\archive");
    WriteArchive(host, PackCodes(tree), staged, sink, static_cast<std::int64_t>(stream.size()),
                 workers);
    archive.close();
    return ReadFile(dir.file("archive"));
}

TEST(ArchiveWriter, AbracadabraGivesTheKnownBytes) {
    auto tree = std::make_unique<CodeTree>();
    BuildCodeTree(*tree, test::CountsOf("abracadabra\n"));
    EXPECT_EQ(writeWithCodes(*tree, "abracadabra\n"), "\x5E\xD4\x5E\xC0");
}

TEST(ArchiveWriter, WholeBytesGetNoExtraByteAndLeftoverBitsArePaddedWithZeros) {
    auto tree = std::make_unique<CodeTree>();
    ByteCountTable counts{};
    counts['a'] = 1;
    counts['b'] = 1;  // a = 0, b = 1
    BuildCodeTree(*tree, counts);
    EXPECT_EQ(writeWithCodes(*tree, "babababa"), "\xAA");
    EXPECT_EQ(writeWithCodes(*tree, "bbbbbbbbb"), "\xFF\x80");
    EXPECT_EQ(writeWithCodes(*tree, "b"), "\x80");
    EXPECT_EQ(writeWithCodes(*tree, ""), "");
}

// Fibonacci counts give codes up to one bit shorter than the number of
// values: with 44 values they cross byte and word borders, with 62 they pass
// the accumulator's 56 bits and go out word by word.
class ArchiveWriterLongCodes : public testing::TestWithParam<int> {};

TEST_P(ArchiveWriterLongCodes, MatchTheBitByBitPacking) {
    const int values = GetParam();
    const ByteCountTable counts = test::FibonacciCounts(values);
    auto tree = std::make_unique<CodeTree>();
    BuildCodeTree(*tree, counts);
    std::mt19937 random(7);
    std::string stream;
    ASSERT_EQ(tree->NodeTable[0].CodeLength, values - 1);
    for (int i = 0; i < 300000; ++i) stream += static_cast<char>(random() % values);
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(writeWithCodes(*tree, stream, threads), referencePack(*tree, stream));
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, ArchiveWriterLongCodes, testing::Values(44, 62));

TEST(ArchiveWriter, RandomStreamsMatchTheBitByBitPacking) {
    std::mt19937 random(11);
    auto tree = std::make_unique<CodeTree>();
    for (int round = 0; round < 60; ++round) {
        const int alphabet = 2 + static_cast<int>(random() % 255);
        std::string stream;
        const std::size_t size = random() % (round < 50 ? 50000 : 1200000);
        std::geometric_distribution<int> skew(round % 3 == 0 ? 0.5 : 0.02);
        for (std::size_t i = 0; i < size; ++i)
            stream += static_cast<char>(std::min(skew(random), alphabet - 1));
        BuildCodeTree(*tree, test::CountsOf(stream));
        const std::string expected = referencePack(*tree, stream);
        for (unsigned threads : {1u, 3u})
            EXPECT_EQ(writeWithCodes(*tree, stream, threads), expected) << "round " << round;
    }
}

// The coder picks its loop from the codes: a byte-for-byte table when every
// code is 8 bits, groups of 3 or 4 byte pairs when codes are short on
// average, groups of bytes otherwise. Each case's stream draws its bytes
// evenly from the values that have codes, so long codes meet often and
// groups overflow the room after a flush.
struct CodingPathCase {
    const char* name;
    ByteCountTable counts;
    bool wholeBytes;
    int pairsPerFlush;  // 0: no pairs
    int longest;
};

ByteCountTable evenCounts(int values, int spread) {
    ByteCountTable counts{};
    for (int v = 0; v < values; ++v) counts[v] = 1000 + spread * (v % 7);
    return counts;
}

// Many values with about 5-bit codes, then Fibonacci counts with long ones.
ByteCountTable shortThenLongCounts(int shortValues, int longValues) {
    ByteCountTable counts = test::FibonacciCounts(longValues);
    for (int v = longValues; v < longValues + shortValues; ++v) counts[v] = 100000;
    return counts;
}

std::vector<CodingPathCase> codingPathCases() {
    return {
        {"every code 8 bits", evenCounts(256, 0), true, 0, 8},
        {"four pairs per flush", test::FibonacciCounts(15), false, 4, 14},
        {"four pairs, up to the longest paired code", test::FibonacciCounts(29), false, 4, 28},
        {"three pairs per flush", shortThenLongCounts(40, 18), false, 3, 23},
        {"near-random, groups of bytes", evenCounts(256, 300), false, 0, 9},
        {"codes too long for pairs", test::FibonacciCounts(40), false, 0, 39},
    };
}

std::string evenStream(const ByteCountTable& counts, std::size_t size, unsigned seed) {
    std::vector<char> values;
    for (int v = 0; v < 256; ++v)
        if (counts[v] > 0) values.push_back(static_cast<char>(v));
    std::mt19937 random(seed);
    std::string stream(size, '\0');
    for (char& c : stream) c = values[random() % values.size()];
    return stream;
}

TEST(ArchiveWriter, EveryCodingPathMatchesTheBitByBitPacking) {
    auto tree = std::make_unique<CodeTree>();
    for (const CodingPathCase& c : codingPathCases()) {
        SCOPED_TRACE(c.name);
        BuildCodeTree(*tree, c.counts);
        const PackedCodes codes = PackCodes(*tree);
        ASSERT_EQ(codes.wholeBytes, c.wholeBytes);
        ASSERT_EQ(codes.pairsPerFlush, c.pairsPerFlush);
        ASSERT_EQ(!codes.pairCode.empty(), c.pairsPerFlush != 0);
        ASSERT_EQ(codes.maxLength, c.longest);
        // Odd sizes leave bytes after the last whole group or pair.
        for (std::size_t size : {std::size_t{300001}, std::size_t{7}}) {
            const std::string stream = evenStream(c.counts, size, 3);
            const std::string expected = referencePack(*tree, stream);
            for (unsigned threads : {1u, 3u})
                EXPECT_EQ(writeWithCodes(*tree, stream, threads), expected) << size << " bytes";
        }
    }
}

// A block may start after bits left over from the one before it.
TEST(ArchiveWriter, EveryCodingPathStartsAtAnyBitOffset) {
    auto tree = std::make_unique<CodeTree>();
    for (const CodingPathCase& c : codingPathCases()) {
        SCOPED_TRACE(c.name);
        BuildCodeTree(*tree, c.counts);
        const PackedCodes codes = PackCodes(*tree);
        const std::string stream = evenStream(c.counts, 1001, 5);
        for (int leading = 0; leading < 8; ++leading) {
            std::vector<std::uint8_t> out(EncodedBytesBound(codes, stream.size()) + 1);
            BitWriter bits;
            bits.out = out.data();
            bits.add((1u << leading) - 1, static_cast<unsigned>(leading));
            EncodeBlock(bits, codes, reinterpret_cast<const std::uint8_t*>(stream.data()),
                        stream.size());
            bits.finish();
            const std::string written(out.begin(), out.begin() + (bits.out - out.data()));
            EXPECT_EQ(written, referencePack(*tree, stream, leading)) << leading << " bits before";
        }
    }
}

}  // namespace
}  // namespace stowbin
