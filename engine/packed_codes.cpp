#include "engine/packed_codes.h"

#include <algorithm>
#include <cstring>

namespace stowbin {

namespace {

// The code length a byte of the run takes on average.
double averageLength(const CodeTree& tree) {
    double bytes = 0, bits = 0;
    for (int v = 0; v < kLeafCount; ++v) {
        const CodeNode& leaf = tree.NodeTable[v];
        if (leaf.Weight <= 0) continue;
        bytes += static_cast<double>(leaf.Weight);
        bits += static_cast<double>(leaf.Weight) * leaf.CodeLength;
    }
    return bytes > 0 ? bits / bytes : 0;
}

// The pair table is touched at the pairs the data holds, about 2^(2 * the
// average length) of them: up to 6.5 bits that is some thousands of
// entries, which stay in the cache; for near-random bytes it is the whole
// table, and coding a byte at a time is faster (measured crossover: about 7
// bits).
void addPairs(PackedCodes& codes) {
    codes.pairCode.resize(kLeafCount * kLeafCount);
    codes.pairLength.resize(kLeafCount * kLeafCount);
    for (int first = 0; first < kLeafCount; ++first) {
        for (int second = 0; second < kLeafCount; ++second) {
            const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(first),
                                           static_cast<std::uint8_t>(second)};
            std::uint16_t pair;
            std::memcpy(&pair, bytes, sizeof pair);
            codes.pairCode[pair] = (codes.code[first] << codes.length[second]) | codes.code[second];
            codes.pairLength[pair] =
                static_cast<std::uint8_t>(codes.length[first] + codes.length[second]);
        }
    }
}

}  // namespace

PackedCodes PackCodes(const CodeTree& tree) {
    PackedCodes codes;
    for (int v = 0; v < kLeafCount; ++v) {
        const CodeNode& leaf = tree.NodeTable[v];
        if (leaf.Weight <= 0) continue;
        const int length = leaf.CodeLength;
        codes.length[v] = static_cast<std::uint16_t>(length);
        if (length > codes.maxLength) codes.maxLength = length;
        for (int k = 0; k < length; ++k) {
            const auto bit = static_cast<std::uint32_t>(leaf.CodeBits[k] & 1);
            std::uint32_t& word = codes.words[v][k / PackedCodes::kWordBits];
            word = (word << 1) | bit;
            codes.code[v] = (codes.code[v] << 1) | bit;
        }
    }
    codes.wholeBytes = std::all_of(codes.length.begin(), codes.length.end(),
                                   [](std::uint16_t length) { return length == 8; });
    const double average = averageLength(tree);
    if (codes.maxLength <= PackedCodes::kLongestPairedCode &&
        average <= PackedCodes::kMostPairedAverage) {
        addPairs(codes);
        codes.pairsPerFlush = average <= PackedCodes::kMostAverageForFourPairs ? 4 : 3;
    }
    return codes;
}

}  // namespace stowbin
