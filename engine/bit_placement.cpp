#include "engine/bit_placement.h"

#include "engine/big_endian.h"

namespace stowbin {

namespace {

// The string's byte at `index` with the bits past its end cleared.
std::uint8_t byteOf(const std::uint8_t* bits, std::uint64_t bitCount, std::uint64_t index) {
    const std::uint64_t whole = bitCount / 8;
    if (index < whole) return bits[index];
    const unsigned rest = static_cast<unsigned>(bitCount % 8);
    if (index > whole || rest == 0) return 0;
    return static_cast<std::uint8_t>(bits[index] & (0xFF << (8 - rest)));
}

}  // namespace

StreamTail TailAfter(const StreamTail& before, const std::uint8_t* bits, std::uint64_t bitCount) {
    const unsigned shift = static_cast<unsigned>(before.bits % 8);
    const std::uint64_t total = shift + bitCount;
    StreamTail after{before.bits + bitCount, 0};
    if (total % 8 == 0) return after;
    // The placed stream's byte total / 8: the low bits of the string's byte
    // before it, or the old tail, then the top of the string's byte there.
    const std::uint64_t index = total / 8;
    if (shift == 0) {
        after.partial = byteOf(bits, bitCount, index);
    } else {
        const unsigned carried =
            index == 0 ? before.partial >> (8 - shift) : byteOf(bits, bitCount, index - 1);
        after.partial = static_cast<std::uint8_t>((carried << (8 - shift)) |
                                                  (byteOf(bits, bitCount, index) >> shift));
    }
    return after;
}

std::size_t PlaceAfter(const StreamTail& before, std::uint8_t* bits, std::uint64_t bitCount) {
    const unsigned shift = static_cast<unsigned>(before.bits % 8);
    const auto placed = static_cast<std::size_t>((shift + bitCount) / 8);
    if (shift == 0) return placed;
    // Forwards, eight bytes at a time: each word is loaded before the same
    // bytes are stored, and the `shift` bits it pushes out go in front of the
    // next. The state is kept in locals while bytes are stored through a byte
    // pointer, which could otherwise alias it.
    const std::uint64_t whole = bitCount / 8;
    std::uint64_t carried = before.partial >> (8 - shift);  // right-aligned
    std::uint64_t i = 0;
    for (; i + 8 <= whole; i += 8) {
        const std::uint64_t word = LoadBigEndian64(bits + i);
        StoreBigEndian64(bits + i, (carried << (64 - shift)) | (word >> shift));
        carried = word & ((std::uint64_t{1} << shift) - 1);
    }
    // The last bytes, the incomplete one cleared past the string's end.
    const std::uint64_t bytes = (bitCount + 7) / 8;
    for (; i < bytes; ++i) {
        const std::uint8_t byte = byteOf(bits, bitCount, i);
        bits[i] = static_cast<std::uint8_t>((carried << (8 - shift)) | (byte >> shift));
        carried = byte & ((1u << shift) - 1);
    }
    bits[i] = static_cast<std::uint8_t>(carried << (8 - shift));
    return placed;
}

}  // namespace stowbin
