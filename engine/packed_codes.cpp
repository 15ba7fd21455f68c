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
        for (int k = 0; k < length; ++k) {
            const auto bit = static_cast<std::uint32_t>(leaf.CodeBits[k] & 1);
            std::uint32_t& word = codes.words[v][k / PackedCodes::kWordBits];
            word = (word << 1) | bit;
            codes.code[v] = (codes.code[v] << 1) | bit;
        }
    }
    return codes;
}

}  // namespace stowbin
