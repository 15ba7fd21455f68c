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
        BitJoiner joiner(bufferSize, [&](const std::uint8_t* data, std::size_t size) {
            EXPECT_LE(size, bufferSize);
            sent.insert(sent.end(), data, data + size);
        });
        for (int piece = 0; piece < 200; ++piece) {
            std::string bits(random() % (piece % 10 == 0 ? 3000 : 70), '0');
            for (char& b : bits) b = random() % 2 ? '1' : '0';
            // Bits past the string's end must not leak into the stream.
            std::vector<std::uint8_t> packed = pack(bits);
            if (bits.size() % 8 != 0)
                packed[bits.size() / 8] |= static_cast<std::uint8_t>(0xFF >> (bits.size() % 8));
            joiner.append(packed.data(), bits.size());
            all += bits;
        }
        joiner.finish();
        const std::vector<std::uint8_t> expected = pack(all);
        EXPECT_EQ(sent, std::vector<std::uint8_t>(expected.begin(),
                                                  expected.begin() + (all.size() + 7) / 8));
    }
}

}  // namespace
}  // namespace stowbin
