// Packs code bits into bytes from the most significant bit down.
#pragma once

#include <cstdint>
#include <cstring>

namespace stowbin {

// acc holds the pending bits in its low `count` positions. flush() stores
// them as eight big-endian bytes and keeps only the bits of an incomplete
// byte, so after it count is below 8 and up to 56 bits may be added before
// the next flush (count must stay below 64 for the shift). The partial byte is stored with zero
// bits below and rewritten by the next flush; the destination needs 8 bytes of slack.
struct BitWriter {
    std::uint64_t acc = 0;
    unsigned count = 0;
    std::uint8_t* out = nullptr;

    static constexpr unsigned kRoomAfterFlush = 56;

    void add(std::uint64_t code, unsigned length) {
        acc = (acc << length) | code;
        count += length;
    }

    void flush() {
        const std::uint64_t aligned = (acc << 1) << (63 - count);
        const std::uint64_t bigEndian = __builtin_bswap64(aligned);
        std::memcpy(out, &bigEndian, sizeof bigEndian);
        out += count >> 3;
        count &= 7;
    }

    // The last byte: the leftover bits at the top, zero bits below.
    void finish() {
        flush();
        if (count > 0) ++out;
        count = 0;
    }
};

}  // namespace stowbin
