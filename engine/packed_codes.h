// The codes of the node table in the form the writing pass consumes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/code_tree.h"

namespace stowbin {

struct PackedCodes {
    static constexpr int kWordBits = 32;

    // Code bits right-aligned; used for codes of up to 56 bits.
    std::array<std::uint64_t, 256> code{};
    std::array<std::uint16_t, 256> length{};
    // Every code in words of 32 bits, first bits first; the last word holds
    // the remaining bits right-aligned. Only codes longer than 56 bits, which
    // need a run of about a terabyte, are written from these.
    static_assert(kMaxDepth % kWordBits == 0, "the longest code fills whole words");
    std::array<std::array<std::uint32_t, kMaxDepth / kWordBits>, 256> words{};
    int maxLength = 0;
    // Every byte value has an 8-bit code: coding is a byte-for-byte table.
    bool wholeBytes = false;

    // The codes of two bytes in a row joined, and their total length,
    // indexed by the two bytes read as one native uint16_t. Only made when
    // the longest code is at most kLongestPairedCode bits and the codes
    // average at most kMostPairedAverage bits; otherwise empty.
    static constexpr int kLongestPairedCode = 28;
    static constexpr double kMostPairedAverage = 6.5;
    std::vector<std::uint64_t> pairCode;
    std::vector<std::uint8_t> pairLength;
    // Pairs joined between flushes: 4 up to kMostAverageForFourPairs bits on
    // average, else 3, so that a group is usually well within the room after
    // a flush.
    static constexpr double kMostAverageForFourPairs = 5.0;
    int pairsPerFlush = 0;  // 0 without a pair table
};

// Reads CodeLength and CodeBits of every leaf whose weight is above zero.
PackedCodes PackCodes(const CodeTree& tree);

}  // namespace stowbin
