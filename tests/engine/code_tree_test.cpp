/*
 * Pins how byte counts become prefix codes, down to which of two equal weights goes first. One
 * test works the heap by hand, pushing and popping node indices with merges in between; others
 * call BuildCodeTree and read the leaves through codeOf. Indices below 256 are the byte values
 * themselves, merged nodes follow from 256, and of each pair the node popped first becomes child 0
 * and gives bit 0. Different tie rules can give equally short codes, so changing one breaks the
 * fixed codes here while the comparison of totals on random counts still holds.
 */
#include "engine/code_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/counts.h"

namespace stowbin {
namespace {

// CodeBits[0] is the branch taken at the root, so the text reads from the root down; a value
// without a code gives an empty string.
std::string codeOf(const CodeTree& tree, int value) {
    const CodeNode& leaf = tree.NodeTable[value];
    std::string code;
    for (int k = 0; k < leaf.CodeLength; ++k) code += leaf.CodeBits[k] ? '1' : '0';
    return code;
}

// The heap's occupied slots, slot 1 first, as names.
std::vector<std::string> heapContents(const CodeTree& tree) {
    std::vector<std::string> names;
    for (int slot = 1; slot <= tree.HeapCount; ++slot) {
        const int node = tree.Heap[slot];
        if (node == '\n')
            names.push_back("LF");
        else if (node < 256)
            names.push_back(std::string(1, static_cast<char>(node)));
        else
            names.push_back(std::to_string(node));
    }
    return names;
}

TEST(CodeTree, AbracadabraHeapTraceFollowsTheSlotRules) {
    auto tree = std::make_unique<CodeTree>();
    const ByteCountTable counts = test::CountsOf("abracadabra\n");
    // BuildCodeTree is not called here, so slot 0 and the weights are set by hand, the weights
    // before the first push because they decide the order.
    tree->Heap[0] = -1;
    for (int b = 0; b < 256; ++b) tree->NodeTable[b].Weight = counts[b];

    using Heap = std::vector<std::string>;
    const auto push = [&](int node) { tree->HeapPush(static_cast<std::int16_t>(node)); };
    const auto pop = [&] { return static_cast<int>(tree->HeapPop()); };
    const auto merge = [&](int n, int first, int second) {
        tree->NodeTable[n].Weight = tree->NodeTable[first].Weight + tree->NodeTable[second].Weight;
        tree->NodeTable[n].Symbol = -1;
    };

    push('\n');
    push('a');
    push('b');
    EXPECT_EQ(heapContents(*tree), (Heap{"LF", "a", "b"}));
    // 'c' weighs 1 and starts in slot 4 under 'a', which weighs 5, so the two change places; it
    // stops below the line feed, since an equal weight does not rise.
    push('c');
    EXPECT_EQ(heapContents(*tree), (Heap{"LF", "c", "b", "a"}));
    push('d');
    push('r');
    EXPECT_EQ(heapContents(*tree), (Heap{"LF", "c", "b", "a", "d", "r"}));
    EXPECT_EQ(pop(), '\n');
    EXPECT_EQ(heapContents(*tree), (Heap{"c", "d", "b", "a", "r"}));
    EXPECT_EQ(pop(), 'c');
    EXPECT_EQ(heapContents(*tree), (Heap{"d", "r", "b", "a"}));
    merge(256, '\n', 'c');
    push(256);
    EXPECT_EQ(heapContents(*tree), (Heap{"d", "r", "b", "a", "256"}));
    // Node 256 moves from the last slot to the top, where it, 'r' and 'b' all weigh 2. On such a
    // tie the right child rises, so 'b' comes up and 'r' stays in slot 2.
    EXPECT_EQ(pop(), 'd');
    EXPECT_EQ(heapContents(*tree), (Heap{"b", "r", "256", "a"}));
    EXPECT_EQ(pop(), 'b');
    EXPECT_EQ(heapContents(*tree), (Heap{"256", "r", "a"}));
    merge(257, 'd', 'b');
    push(257);
    EXPECT_EQ(heapContents(*tree), (Heap{"256", "r", "a", "257"}));
    EXPECT_EQ(pop(), 256);
    EXPECT_EQ(heapContents(*tree), (Heap{"r", "257", "a"}));
    EXPECT_EQ(pop(), 'r');
    EXPECT_EQ(heapContents(*tree), (Heap{"257", "a"}));
    merge(258, 256, 'r');
    push(258);
    EXPECT_EQ(heapContents(*tree), (Heap{"257", "a", "258"}));
    EXPECT_EQ(pop(), 257);
    EXPECT_EQ(pop(), 258);
    EXPECT_EQ(heapContents(*tree), (Heap{"a"}));
    merge(259, 257, 258);
    push(259);
    EXPECT_EQ(heapContents(*tree), (Heap{"a", "259"}));
    EXPECT_EQ(pop(), 'a');
    EXPECT_EQ(pop(), 259);
    EXPECT_EQ(tree->HeapCount, 0);
    EXPECT_EQ(tree->Heap[1], 0);  // the vacated slot is cleared
}

TEST(CodeTree, AbracadabraNodeTableAndCodes) {
    auto tree = std::make_unique<CodeTree>();
    const std::int16_t root = BuildCodeTree(*tree, test::CountsOf("abracadabra\n"));
    ASSERT_EQ(root, 260);

    struct Node {
        int index, child0, child1;
        std::int64_t weight;
    };
    // A merged node weighs what its children do together: 256 and 'r', 2 each, give 258 its 4. The
    // path to 'd' runs 260, 259, 257 by children 1, 0 and 0, hence its code 100.
    for (const Node& n : {Node{256, '\n', 'c', 2}, Node{257, 'd', 'b', 3}, Node{258, 256, 'r', 4},
                          Node{259, 257, 258, 7}, Node{260, 'a', 259, 12}}) {
        SCOPED_TRACE(n.index);
        EXPECT_EQ(tree->NodeTable[n.index].Child[0], n.child0);
        EXPECT_EQ(tree->NodeTable[n.index].Child[1], n.child1);
        EXPECT_EQ(tree->NodeTable[n.index].Weight, n.weight);
        EXPECT_EQ(tree->NodeTable[n.index].Symbol, -1);
    }
    const std::map<int, std::string> expected{{'a', "0"},   {'d', "100"},   {'b', "101"},
                                              {'r', "111"}, {'\n', "1100"}, {'c', "1101"}};
    for (const auto& [value, code] : expected) EXPECT_EQ(codeOf(*tree, value), code) << value;
    EXPECT_EQ(tree->HeapCount, 0);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(tree->NodeTable[b].Symbol, b);
        EXPECT_EQ(tree->NodeTable[b].Child[0], -1);
        if (!expected.contains(b)) {
            EXPECT_EQ(tree->NodeTable[b].CodeLength, 0) << b;
        }
    }
}

struct TieCase {
    const char* name;
    std::map<int, std::int64_t> counts;
    std::map<int, std::string> codes;
};

// GoogleTest would print the case's raw bytes, pointers and all, into the
// test's listed name, which then changes from build to build.
void PrintTo(const TieCase& c, std::ostream* out) {
    *out << c.name;
}

class CodeTreeTies : public testing::TestWithParam<TieCase> {};

TEST_P(CodeTreeTies, GiveTheseCodes) {
    const TieCase& c = GetParam();
    ByteCountTable counts{};
    for (const auto& [value, count] : c.counts) counts[value] = count;
    auto tree = std::make_unique<CodeTree>();
    BuildCodeTree(*tree, counts);
    for (const auto& [value, code] : c.codes) EXPECT_EQ(codeOf(*tree, value), code) << value;
}

// In FourOnce 'a' is popped first and 'd' takes slot 1, where 'c' on the right rises past it at
// equal weight. Once 'c' is popped, 'd' stays above 'b', because a left child rises only when
// lighter. So 'a' pairs with 'c' and 'd' with 'b'. OneValue shows that a value alone still gets a
// one-bit code.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodeTreeTies,
    testing::Values(TieCase{"TwoEqual", {{10, 3}, {20, 3}}, {{10, "0"}, {20, "1"}}},
                    TieCase{"LighterFirst", {{10, 5}, {20, 3}}, {{20, "0"}, {10, "1"}}},
                    TieCase{"FourOnce",
                            {{'a', 1}, {'b', 1}, {'c', 1}, {'d', 1}},
                            {{'a', "00"}, {'c', "01"}, {'d', "10"}, {'b', "11"}}},
                    TieCase{"OneValue", {{65, 7}}, {{65, "0"}, {66, ""}}},
                    TieCase{"ZeroCountsStayOut",
                            {{0, 2}, {255, 1}, {7, 1}},
                            {{0, "0"}, {7, "10"}, {255, "11"}, {1, ""}}}),
    [](const testing::TestParamInfo<TieCase>& info) { return info.param.name; });

TEST(CodeTree, AllValuesEqualGiveEightBitCodes) {
    ByteCountTable counts{};
    counts.fill(4);
    auto tree = std::make_unique<CodeTree>();
    // Joining 256 leaves takes 255 merges, numbered from 256, so the root is 510.
    EXPECT_EQ(BuildCodeTree(*tree, counts), 510);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(tree->NodeTable[b].CodeLength, 8) << b;
    EXPECT_EQ(codeOf(*tree, 0), "00000000");
    EXPECT_EQ(codeOf(*tree, 1), "11111111");
    EXPECT_EQ(codeOf(*tree, 2), "00000001");
    EXPECT_EQ(codeOf(*tree, 255), "11101010");
    EXPECT_EQ(tree->NodeTable[510].Weight, 1024);
}

// Each merged weight reaches the next count but not the one after: 1, 1, 2, 3, 5 merge to 2, 4, 7
// and 12. The next count is therefore popped first and takes bit 0, the merged node bit 1, and 44
// values need codes of up to 43 bits.
TEST(CodeTree, FibonacciCountsGiveAChain) {
    const ByteCountTable counts = test::FibonacciCounts(44);
    auto tree = std::make_unique<CodeTree>();
    BuildCodeTree(*tree, counts);
    EXPECT_EQ(codeOf(*tree, 43), "0");
    EXPECT_EQ(codeOf(*tree, 42), "10");
    EXPECT_EQ(codeOf(*tree, 1), std::string(43, '1'));
    EXPECT_EQ(codeOf(*tree, 0), std::string(42, '1') + "0");
}

TEST(CodeTree, NoByteValueGivesNoCode) {
    auto tree = std::make_unique<CodeTree>();
    EXPECT_EQ(BuildCodeTree(*tree, ByteCountTable{}), -1);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(tree->NodeTable[b].CodeLength, 0);
}

TEST(CodeTree, PopFromAnEmptyHeapFailsAndChangesNothing) {
    auto tree = std::make_unique<CodeTree>();
    tree->Heap[0] = -1;
    EXPECT_THROW(tree->HeapPop(), std::out_of_range);
    EXPECT_EQ(tree->HeapCount, 0);
}

TEST(CodeTree, CodesArePrefixFreeAndOptimalOnRandomCounts) {
    std::uint64_t state = 12345;
    const auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 33;
    };
    auto tree = std::make_unique<CodeTree>();
    for (int round = 0; round < 200; ++round) {
        ByteCountTable counts{};
        // This is the number of draws, 2 to 256, not of different values: one drawn twice adds to
        // its count. Odd rounds add only 1 to 5 a draw, which makes many ties.
        const int distinct = 2 + static_cast<int>(next() % 255);
        for (int i = 0; i < distinct; ++i)
            counts[next() % 256] += 1 + next() % (round % 2 ? 5 : 100000);

        BuildCodeTree(*tree, counts);
        // An independent optimal total: the sum of all merged weights.
        std::multiset<std::int64_t> weights;
        for (std::int64_t c : counts)
            if (c > 0) weights.insert(c);
        // A merge puts one more bit on every value below it, so the merged weights add up to the
        // coded length: 1, 1 and 2 merge to 2 and 4, and those 6 bits are also 1 * 2 + 1 * 2 + 2 *
        // 1.
        std::int64_t optimal = 0;
        while (weights.size() > 1) {
            const std::int64_t x = *weights.begin();
            weights.erase(weights.begin());
            const std::int64_t y = *weights.begin();
            weights.erase(weights.begin());
            optimal += x + y;
            weights.insert(x + y);
        }
        std::int64_t total = 0;
        std::vector<std::string> codes;
        for (int v = 0; v < 256; ++v) {
            if (counts[v] == 0) continue;
            total += counts[v] * tree->NodeTable[v].CodeLength;
            codes.push_back(codeOf(*tree, v));
        }
        EXPECT_EQ(total, optimal);
        // Once sorted, a code that begins others stands directly before one of them, so comparing
        // neighbours is enough; equal codes are caught too.
        std::sort(codes.begin(), codes.end());
        for (std::size_t i = 1; i < codes.size(); ++i)
            EXPECT_FALSE(codes[i].starts_with(codes[i - 1])) << codes[i - 1] << " " << codes[i];
    }
}

}  // namespace
}  // namespace stowbin
