// Puts bit strings coded separately, each from bit 0, into their places in
// one archive stream, so that each can be placed by its own thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace stowbin {

// The end of the stream so far: how many bits it holds, and its last,
// incomplete byte with those bits at the top (zero when it ends on a byte
// border).
struct StreamTail {
    std::uint64_t bits = 0;
    std::uint8_t partial = 0;
};

// The tail once `bitCount` bits, packed from the most significant bit of
// bits[0], follow `before`. Reads at most the string's last two bytes, so
// the next string's place is known before this one is moved into its own.
StreamTail TailAfter(const StreamTail& before, const std::uint8_t* bits, std::uint64_t bitCount);

// Moves the string in place so that it continues the stream after `before`:
// the stream's incomplete byte first, then the string. Returns how many
// whole bytes now stand at `bits`, ready to be written; the byte after them
// begins with the new tail's bits, which the next placement carries on. The
// buffer needs one byte of room past the string's last byte.
std::size_t PlaceAfter(const StreamTail& before, std::uint8_t* bits, std::uint64_t bitCount);

}  // namespace stowbin
