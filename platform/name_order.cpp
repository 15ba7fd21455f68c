/*
 * Orders names by their bytes with ASCII capitals folded, so that "a" comes before "B".
 */
#include <algorithm>

#include "platform/folder_listing.h"

namespace stowbin::platform {

namespace {

unsigned char foldCase(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

}  // namespace

bool NameLess(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = foldCase(static_cast<unsigned char>(a[i]));
        const unsigned char y = foldCase(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Reached only by names that differ at most in case: "A" goes before "a", so distinct names
    // never tie.
    return a < b;
}

}  // namespace stowbin::platform
