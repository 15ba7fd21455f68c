// Byte counts that tests build trees from.
#pragma once

#include <string>

#include "engine/code_tree.h"

namespace stowbin::test {

inline ByteCountTable CountsOf(const std::string& text) {
    ByteCountTable counts{};
    for (unsigned char c : text) ++counts[c];
    return counts;
}

// Counts 1, 1, 2, 3, 5, ... for bytes 0 up to values - 1: the tree is a
// chain, and byte 0 has a code of values - 1 bits.
inline ByteCountTable FibonacciCounts(int values) {
    ByteCountTable counts{};
    std::int64_t a = 1, b = 1;
    for (int v = 0; v < values; ++v) {
        counts[v] = a;
        const std::int64_t next = a + b;
        a = b;
        b = next;
    }
    return counts;
}

}  // namespace stowbin::test
