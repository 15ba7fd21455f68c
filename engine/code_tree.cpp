#include "engine/code_tree.h"

#include <stdexcept>

#include "engine/assertions.h"
#include "engine/run_error.h"

namespace stowbin {

namespace {

std::int16_t checkedIndex(int index, int size) {
    if (index < 0 || index >= size) throw std::out_of_range("subscript out of range");
    return static_cast<std::int16_t>(index);
}

}  // namespace

// Sift up. A new node never rises above a node of equal weight, so among
// equal weights the one that entered first stays nearer the top.
void CodeTree::HeapPush(std::int16_t node) {
    const std::int64_t weight = NodeTable.at(checkedIndex(node, kNodeCount)).Weight;
    int i = checkedIndex(HeapCount + 1, static_cast<int>(Heap.size()));
    HeapCount = static_cast<std::int16_t>(i);
    while (i != 1) {
        const int parent = i / 2;
        if (NodeTable[Heap[parent]].Weight <= weight) break;
        Heap[i] = Heap[parent];
        i = parent;
    }
    Heap[i] = node;
}

// Takes the top and sifts the last node M down from slot 1. M sinks as soon
// as one of two children weighs no more than it; between equal children the
// right one moves up; above a single child of equal weight M stays.
std::int16_t CodeTree::HeapPop() {
    const std::int16_t result = Heap[1];
    const std::int16_t last = Heap[checkedIndex(HeapCount, static_cast<int>(Heap.size()))];
    // An empty heap reads slot 0, which holds -1 and names no node.
    const std::int64_t weight = NodeTable.at(checkedIndex(last, kNodeCount)).Weight;
    const int h = --HeapCount;
    STOWBIN_ASSERT(h + 1 < static_cast<int>(Heap.size()));  // every child slot below is in range

    int i = 1;
    for (;;) {
        if (2 * i > h) break;
        const std::int64_t left = NodeTable[Heap[2 * i]].Weight;
        if (2 * i == h) {
            if (left < weight) {
                Heap[i] = Heap[2 * i];
                i = 2 * i;
            }
            break;
        }
        const std::int64_t right = NodeTable[Heap[2 * i + 1]].Weight;
        if (left > weight && right > weight) break;
        if (left < right) {
            Heap[i] = Heap[2 * i];
            i = 2 * i;
        } else {
            Heap[i] = Heap[2 * i + 1];
            i = 2 * i + 1;
        }
    }
    Heap[i] = last;
    Heap[h + 1] = 0;
    return result;
}

// Depth first, branch 0 before branch 1; a leaf copies the path that led to it.
void CodeTree::AssignCodes(std::int16_t node, std::int16_t depth) {
    CodeNode& current = NodeTable.at(checkedIndex(node, kNodeCount));
    if (current.Symbol == -1) {
        PathBits.at(checkedIndex(depth, kMaxDepth)) = 0;
        AssignCodes(current.Child[0], static_cast<std::int16_t>(depth + 1));
        PathBits[depth] = 1;
        AssignCodes(current.Child[1], static_cast<std::int16_t>(depth + 1));
        return;
    }
    current.CodeLength = depth;
    for (int d = 0; d < depth; ++d) current.CodeBits[d] = PathBits[d];
}

std::int16_t BuildCodeTree(CodeTree& tree, const ByteCountTable& counts) {
    tree.HeapCount = 0;
    tree.Heap[0] = -1;
    int distinct = 0;
    std::int16_t lastLeaf = -1;
    for (int b = 0; b < kLeafCount; ++b) {
        CodeNode& leaf = tree.NodeTable[b];
        leaf.Symbol = static_cast<std::int16_t>(b);
        leaf.Weight = counts[b];
        leaf.Child = {-1, -1};
        if (leaf.Weight > 0) {
            tree.HeapPush(static_cast<std::int16_t>(b));
            ++distinct;
            lastLeaf = static_cast<std::int16_t>(b);
        }
    }

    // A lone byte value is its own root; a code needs at least one bit.
    if (distinct < 2) {
        tree.HeapCount = 0;
        tree.Heap[1] = 0;
        if (lastLeaf >= 0) {
            tree.NodeTable[lastLeaf].CodeLength = 1;
            tree.NodeTable[lastLeaf].CodeBits[0] = 0;
        }
        return lastLeaf;
    }

    std::int16_t root = -1;
    for (int n = kLeafCount;; ++n) {
        CodeNode& node = tree.NodeTable.at(checkedIndex(n, kNodeCount));
        node.Child[0] = tree.HeapPop();
        node.Child[1] = tree.HeapPop();
        node.Symbol = -1;
        node.Weight =
            CheckedAdd(tree.NodeTable[node.Child[1]].Weight, tree.NodeTable[node.Child[0]].Weight);
        if (tree.HeapCount == 0) {
            root = static_cast<std::int16_t>(n);
            break;
        }
        tree.HeapPush(static_cast<std::int16_t>(n));
    }
    tree.AssignCodes(root, 0);
    return root;
}

}  // namespace stowbin
