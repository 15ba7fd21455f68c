// The codes of the node table in the form the writing pass consumes.
#pragma once

#include <array>
#include <cstdint>

#include "engine/code_tree.h"

namespace stowbin {

struct PackedCodes {
    // Code bits right-aligned above an 8-bit length; the length is 0 for a
    // code longer than 32 bits, which goes through `words` instead.
    std::array<std::uint64_t, 256> entry{};
    std::array<std::array<std::uint32_t, kMaxDepth / 32>, 256> words{};
    std::array<std::uint16_t, 256> length{};
    int maxLength = 0;
};

// Reads CodeLength and CodeBits of every leaf whose weight is above zero.
PackedCodes PackCodes(const CodeTree& tree);

}  // namespace stowbin
