// Fuzzes the coding core: counts, the code tree, the packed codes and the
// block encoder. For any input the code must be prefix-free, its bit total
// that of an optimal Huffman code over the same counts, and the encoded bits
// must decode to the input.
//
// The first input byte picks the mode. Even: the rest is the staged stream.
// Odd: the rest gives up to 256 counts of five bytes each, so that deep
// trees with codes longer than the accumulator are reached, and the stream
// is every counted value once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <queue>
#include <string>
#include <vector>

#include "engine/code_tree.h"
#include "engine/encoder.h"
#include "engine/packed_codes.h"
#include "tests/support/decoder.h"

namespace {

using stowbin::ByteCountTable;

// Merging the two lightest weights until one is left: every merge adds its
// weight once for each level it lies below the root.
std::uint64_t OptimalBitTotal(const ByteCountTable& counts) {
    std::priority_queue<std::uint64_t, std::vector<std::uint64_t>, std::greater<>> weights;
    for (const std::int64_t count : counts)
        if (count > 0) weights.push(static_cast<std::uint64_t>(count));
    if (weights.size() == 1) return weights.top();  // one value: a one-bit code
    std::uint64_t total = 0;
    while (weights.size() > 1) {
        const std::uint64_t a = weights.top();
        weights.pop();
        const std::uint64_t b = weights.top();
        weights.pop();
        total += a + b;
        weights.push(a + b);
    }
    return total;
}

void Check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    ByteCountTable counts{};
    std::string stream;
    if ((data[0] & 1) == 0) {
        stream.assign(reinterpret_cast<const char*>(data + 1), size - 1);
        for (const char c : stream) ++counts[static_cast<unsigned char>(c)];
    } else {
        for (std::size_t at = 1, v = 0; at + 5 <= size && v < 256; at += 5, ++v) {
            std::uint64_t count = 0;
            for (int k = 0; k < 5; ++k)
                count |= static_cast<std::uint64_t>(data[at + k]) << (8 * k);
            counts[v] = static_cast<std::int64_t>(count);
            if (count > 0) stream += static_cast<char>(v);
        }
    }

    static stowbin::CodeTree tree;
    tree = stowbin::CodeTree();
    const std::int16_t root = stowbin::BuildCodeTree(tree, counts);
    Check((root < 0) == stream.empty());
    if (root < 0) return 0;

    // The weights and the bit total.
    std::uint64_t bitTotal = 0;
    for (int v = 0; v < stowbin::kLeafCount; ++v) {
        const stowbin::CodeNode& leaf = tree.NodeTable[v];
        Check(leaf.Weight == counts[v]);
        if (counts[v] == 0) continue;
        Check(leaf.CodeLength >= 1 && leaf.CodeLength <= stowbin::kMaxDepth);
        bitTotal +=
            static_cast<std::uint64_t>(leaf.CodeLength) * static_cast<std::uint64_t>(counts[v]);
    }
    Check(bitTotal == OptimalBitTotal(counts));

    // Encode as the writing pass does and decode independently; the decoder
    // also refuses codes that are prefixes of one another.
    const stowbin::PackedCodes codes = stowbin::PackCodes(tree);
    std::vector<std::uint8_t> out(stowbin::EncodedBytesBound(codes, stream.size()));
    stowbin::BitWriter bits;
    bits.out = out.data();
    stowbin::EncodeBlock(bits, codes, reinterpret_cast<const std::uint8_t*>(stream.data()),
                         stream.size());
    bits.finish();
    const std::string archive(reinterpret_cast<const char*>(out.data()),
                              static_cast<std::size_t>(bits.out - out.data()));
    const auto decoded =
        stowbin::test::DecodeArchive(tree, archive, static_cast<std::int64_t>(stream.size()));
    Check(decoded.has_value() && *decoded == stream);
    return 0;
}
