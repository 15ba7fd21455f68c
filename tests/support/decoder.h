// Reads an archive back with the run's code table: never part of the
// program, it proves that the bit stream is sound.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/code_tree.h"

namespace stowbin::test {

// Decodes `count` bytes by walking a trie built from the leaves' codes;
// empty if the codes clash, or the bits do not form `count` codes followed
// only by zero padding within the last byte.
inline std::optional<std::string> DecodeArchive(const CodeTree& tree, const std::string& archive,
                                                std::int64_t count) {
    struct TrieNode {
        int child[2] = {-1, -1};
        int symbol = -1;
    };
    std::vector<TrieNode> trie(1);
    for (int v = 0; v < kLeafCount; ++v) {
        const CodeNode& leaf = tree.NodeTable[v];
        if (leaf.Weight <= 0) continue;
        int at = 0;
        for (int k = 0; k < leaf.CodeLength; ++k) {
            if (trie[at].symbol >= 0) return std::nullopt;  // a code is a prefix of another
            const int bit = leaf.CodeBits[k];
            if (trie[at].child[bit] < 0) {
                trie[at].child[bit] = static_cast<int>(trie.size());
                trie.emplace_back();
            }
            at = trie[at].child[bit];
        }
        if (trie[at].symbol >= 0 || trie[at].child[0] >= 0 || trie[at].child[1] >= 0)
            return std::nullopt;
        trie[at].symbol = v;
    }

    std::string decoded;
    const std::size_t totalBits = archive.size() * 8;
    std::size_t bit = 0;
    int at = 0;
    while (static_cast<std::int64_t>(decoded.size()) < count) {
        if (bit >= totalBits) return std::nullopt;
        const int one = (static_cast<unsigned char>(archive[bit / 8]) >> (7 - bit % 8)) & 1;
        ++bit;
        at = trie[at].child[one];
        if (at < 0) return std::nullopt;
        if (trie[at].symbol >= 0) {
            decoded += static_cast<char>(trie[at].symbol);
            at = 0;
        }
    }
    if (totalBits - bit >= 8) return std::nullopt;
    for (; bit < totalBits; ++bit)
        if ((static_cast<unsigned char>(archive[bit / 8]) >> (7 - bit % 8)) & 1)
            return std::nullopt;
    return decoded;
}

}  // namespace stowbin::test
