// Stores and loads of 64-bit words in big-endian byte order, the order in
// which the archive's bits run, whatever the host's own order.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace stowbin {

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "a mixed-endian host is not supported");

inline std::uint64_t SwapToBigEndian(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little)
        return __builtin_bswap64(word);
    else
        return word;
}

inline void StoreBigEndian64(std::uint8_t* out, std::uint64_t word) {
    const std::uint64_t stored = SwapToBigEndian(word);
    std::memcpy(out, &stored, sizeof stored);
}

inline std::uint64_t LoadBigEndian64(const std::uint8_t* in) {
    std::uint64_t stored;
    std::memcpy(&stored, in, sizeof stored);
    return SwapToBigEndian(stored);
}

}  // namespace stowbin
