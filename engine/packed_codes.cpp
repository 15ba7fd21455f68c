#include "engine/packed_codes.h"

namespace stowbin {

PackedCodes PackCodes(const CodeTree& tree) {
    PackedCodes codes;
    for (int v = 0; v < kLeafCount; ++v) {
        const CodeNode& leaf = tree.NodeTable[v];
        if (leaf.Weight <= 0) continue;
        const int length = leaf.CodeLength;
        codes.length[v] = static_cast<std::uint16_t>(length);
        if (length > codes.maxLength) codes.maxLength = length;
        // Words of 32 bits, the first code bit highest; the last word holds
        // the remaining bits right-aligned.
        for (int k = 0; k < length; ++k) {
            std::uint32_t& word = codes.words[v][k / 32];
            word = (word << 1) | static_cast<std::uint32_t>(leaf.CodeBits[k] & 1);
        }
        if (length <= 32) codes.entry[v] = (std::uint64_t{codes.words[v][0]} << 8) | length;
    }
    return codes;
}

}  // namespace stowbin
