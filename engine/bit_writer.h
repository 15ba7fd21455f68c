// Packs code bits into bytes from the most significant bit down.
#pragma once

#include <cstdint>

namespace stowbin {

// acc holds the pending bits in its low `count` positions; whole 32-bit
// words leave as soon as they are complete, so count stays below 32
// between puts and a put of up to 32 bits never loses a bit.
struct BitWriter {
    std::uint64_t acc = 0;
    unsigned count = 0;
    std::uint8_t* out = nullptr;

    void put(std::uint32_t code, unsigned length) {
        acc = (acc << length) | code;
        count += length;
        if (count >= 32) {
            count -= 32;
            const auto word = static_cast<std::uint32_t>(acc >> count);
            out[0] = static_cast<std::uint8_t>(word >> 24);
            out[1] = static_cast<std::uint8_t>(word >> 16);
            out[2] = static_cast<std::uint8_t>(word >> 8);
            out[3] = static_cast<std::uint8_t>(word);
            out += 4;
        }
    }

    // Writes out the whole bytes still pending; fewer than 8 bits stay.
    void flushBytes() {
        while (count >= 8) {
            count -= 8;
            *out++ = static_cast<std::uint8_t>(acc >> count);
        }
    }

    // The last byte: the leftover bits at the top, zero bits below.
    void finish() {
        flushBytes();
        if (count > 0) {
            *out++ = static_cast<std::uint8_t>(acc << (8 - count));
            count = 0;
        }
    }
};

}  // namespace stowbin
