// The code tree: a Huffman code over the 256 byte counts of a run, built by
// a min-heap merge whose tie rules depend on heap slots alone, so the same
// counts always give the same tree and the same codes.
#pragma once

#include <array>
#include <cstdint>

namespace stowbin {

using ByteCountTable = std::array<std::int64_t, 256>;

inline constexpr int kLeafCount = 256;
inline constexpr int kNodeCount = 512;
inline constexpr int kMaxDepth = 256;
// A tree of kLeafCount leaves has kLeafCount - 1 internal nodes and is at
// most kLeafCount - 1 deep; node numbers and depths fit an int16_t.
static_assert(kNodeCount >= 2 * kLeafCount - 1);
static_assert(kMaxDepth >= kLeafCount - 1);
static_assert(kNodeCount <= INT16_MAX && kMaxDepth <= INT16_MAX);

struct CodeNode {
    std::int16_t Symbol = 0;  // byte value of a leaf, -1 for an internal node
    std::int64_t Weight = 0;
    std::int16_t CodeLength = 0;
    std::array<std::int16_t, kMaxDepth> CodeBits{};  // entry 0 is the branch at the root
    std::array<std::int16_t, 2> Child{};
};

struct CodeTree {
    std::array<CodeNode, kNodeCount> NodeTable{};
    // Slots 1..HeapCount form a min-heap on Weight; slot 0 holds -1. The
    // heap never holds more than the leaves.
    std::array<std::int16_t, kLeafCount + 1> Heap{};
    std::int16_t HeapCount = 0;
    std::array<std::int16_t, kMaxDepth> PathBits{};

    void HeapPush(std::int16_t node);
    std::int16_t HeapPop();
    void AssignCodes(std::int16_t node, std::int16_t depth);
};

// Builds the tree and the codes from the counts. A single byte value that
// occurs is its own root and gets the one-bit code 0; with no byte value the
// table is left with no code. Returns the root, or -1 when there is none.
std::int16_t BuildCodeTree(CodeTree& tree, const ByteCountTable& counts);

}  // namespace stowbin
