#include "engine/bit_joiner.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace stowbin {
namespace {

// Bit strings as text of 0 and 1, packed from the most significant bit.
std::vector<std::uint8_t> pack(const std::string& bits) {
    std::vector<std::uint8_t> bytes((bits.size() + 7) / 8 + 1, 0);
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1') bytes[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
    return bytes;
}

TEST(BitJoiner, JoinsStringsAtEveryOffsetAcrossBufferBorders) {
    std::mt19937 random(9);
    for (std::size_t bufferSize : {1u, 2u, 7u, 8u, 9u, 16u, 17u, 4096u}) {
        SCOPED_TRACE(bufferSize);
        std::string all;
        std::vector<std::uint8_t> sent;
        std::vector<std::uint8_t> packed;
        int direct = 0;
        BitJoiner joiner(bufferSize, [&](const std::uint8_t* data, std::size_t size) {
            // Only whole bytes of the string being appended may come straight
            // from it; everything else passes through the buffer.
            if (data >= packed.data() && data < packed.data() + packed.size()) {
                EXPECT_EQ(data, packed.data());
                EXPECT_GE(size, bufferSize / 2);
                ++direct;
            } else {
                EXPECT_LE(size, bufferSize);
            }
            sent.insert(sent.end(), data, data + size);
        });
        for (int piece = 0; piece < 200; ++piece) {
            // Every fifth string is whole bytes, so that long ones also arrive
            // on a byte border.
            std::string bits(random() % (piece % 10 == 0 ? 3000 : 70), '0');
            if (piece % 5 == 0) bits.resize(bits.size() / 8 * 8);
            for (char& b : bits) b = random() % 2 ? '1' : '0';
            // Bits past the string's end must not leak into the stream.
            packed = pack(bits);
            if (bits.size() % 8 != 0)
                packed[bits.size() / 8] |= static_cast<std::uint8_t>(0xFF >> (bits.size() % 8));
            joiner.append(packed.data(), bits.size());
            all += bits;
        }
        joiner.finish();
        if (bufferSize < 100) {
            EXPECT_GT(direct, 0);
        }
        const std::vector<std::uint8_t> expected = pack(all);
        EXPECT_EQ(sent, std::vector<std::uint8_t>(expected.begin(),
                                                  expected.begin() + (all.size() + 7) / 8));
    }
}

}  // namespace
}  // namespace stowbin
