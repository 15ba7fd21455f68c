// Packs code bits into bytes from the most significant bit down.
#pragma once

#include <cstdint>

#include "engine/assertions.h"
#include "engine/big_endian.h"

namespace stowbin {

// acc holds the pending bits in its low `count` positions. flush() stores
// them as eight big-endian bytes and keeps only the bits of an incomplete
// byte, so after it count is below 8 and up to 56 bits may be added before
// the next flush (count must stay below 64 for the shift). The partial byte
// is stored with zero bits below and rewritten by the next flush; the
// destination needs 8 bytes of slack.
struct BitWriter {
    std::uint64_t acc = 0;
    unsigned count = 0;
    std::uint8_t* out = nullptr;

    static constexpr unsigned kAccumulatorBits = 64;
    static constexpr unsigned kRoomAfterFlush = 56;
    // After a flush at most 7 bits are pending; with kRoomAfterFlush more
    // the count stays below the accumulator's width.
    static_assert(7 + kRoomAfterFlush < kAccumulatorBits);

    // `code` holds `length` bits, right-aligned.
    void add(std::uint64_t code, unsigned length) {
        STOWBIN_ASSERT(length < kAccumulatorBits && (code >> length) == 0);
        STOWBIN_ASSERT(count + length < kAccumulatorBits);
        acc = (acc << length) | code;
        count += length;
    }

    void flush() {
        STOWBIN_ASSERT(count < kAccumulatorBits);
        StoreBigEndian64(out, (acc << 1) << (63 - count));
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
