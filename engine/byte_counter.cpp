#include "engine/byte_counter.h"

#include <array>
#include <cstring>

namespace stowbin {

void CountBytes(const std::uint8_t* data, std::size_t size, ByteCountTable& counts) {
    // A few KiB are counted directly: the tables would cost more than they save.
    if (size < 16 * 1024) {
        for (std::size_t i = 0; i < size; ++i) ++counts[data[i]];
        return;
    }
    // 32-bit partial counts cannot overflow within one 2 GiB slice.
    constexpr std::size_t kSlice = std::size_t{1} << 31;
    while (size > 0) {
        const std::size_t n = size < kSlice ? size : kSlice;
        std::array<std::array<std::uint32_t, 256>, 8> partial{};
        std::size_t i = 0;
        // Eight bytes per step, each into a table of its own, from two 32-bit
        // loads: taking the bytes out of one 64-bit word needs more shifts and
        // runs at about half the speed.
        for (; i + 8 <= n; i += 8) {
            std::uint32_t low, high;
            std::memcpy(&low, data + i, sizeof low);
            std::memcpy(&high, data + i + 4, sizeof high);
            ++partial[0][low & 0xFF];
            ++partial[1][(low >> 8) & 0xFF];
            ++partial[2][(low >> 16) & 0xFF];
            ++partial[3][low >> 24];
            ++partial[4][high & 0xFF];
            ++partial[5][(high >> 8) & 0xFF];
            ++partial[6][(high >> 16) & 0xFF];
            ++partial[7][high >> 24];
        }
        for (; i < n; ++i) ++partial[0][data[i]];
        for (const auto& table : partial)
            for (int v = 0; v < 256; ++v) counts[v] += table[v];
        data += n;
        size -= n;
    }
}

}  // namespace stowbin
