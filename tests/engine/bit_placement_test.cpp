#include "engine/bit_placement.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace stowbin {
namespace {

// Bit strings as text of 0 and 1, packed from the most significant bit, with
// the room PlaceAfter needs past the last byte.
std::vector<std::uint8_t> pack(const std::string& bits) {
    std::vector<std::uint8_t> bytes((bits.size() + 7) / 8 + 8, 0);
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1') bytes[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
    return bytes;
}

// Strings placed one after another, as the writing pass places its chunks,
// give the stream of all their bits: at every offset, for empty strings,
// strings shorter than the stream's open byte and strings of many words.
TEST(BitPlacement, PlacedStringsJoinIntoOneStreamAtEveryOffset) {
    std::mt19937 random(9);
    std::string all;
    std::vector<std::uint8_t> written;
    StreamTail tail;
    for (int piece = 0; piece < 2000; ++piece) {
        const std::size_t length = piece % 10 == 0   ? random() % 3000
                                   : piece % 10 == 1 ? random() % 8
                                                     : random() % 70;
        std::string bits(length, '0');
        for (char& b : bits) b = random() % 2 ? '1' : '0';
        std::vector<std::uint8_t> packed = pack(bits);
        // Bits past the string's end, as a coder's buffer may hold, must not
        // leak into the stream.
        if (bits.size() % 8 != 0)
            packed[bits.size() / 8] |= static_cast<std::uint8_t>(0xFF >> (bits.size() % 8));

        const StreamTail after = TailAfter(tail, packed.data(), bits.size());
        const std::size_t placed = PlaceAfter(tail, packed.data(), bits.size());
        all += bits;
        ASSERT_EQ(after.bits, all.size());
        ASSERT_EQ(placed, (tail.bits % 8 + bits.size()) / 8);
        // The tail worked out before the move holds the bits the move leaves
        // after the whole bytes, and nothing else.
        const auto open = static_cast<unsigned>(after.bits % 8);
        const auto mask = static_cast<std::uint8_t>(0xFF << (8 - open));
        ASSERT_EQ(after.partial & ~mask & 0xFF, 0) << piece;
        if (open != 0) {
            ASSERT_EQ(after.partial, packed[placed] & mask) << piece;
        }
        written.insert(written.end(), packed.begin(), packed.begin() + placed);
        tail = after;
    }
    if (tail.bits % 8 != 0) written.push_back(tail.partial);

    const std::vector<std::uint8_t> expected = pack(all);
    EXPECT_EQ(written,
              std::vector<std::uint8_t>(expected.begin(), expected.begin() + (all.size() + 7) / 8));
}

}  // namespace
}  // namespace stowbin
