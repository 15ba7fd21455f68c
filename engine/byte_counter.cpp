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
        // Eight bytes per load, each into a table of its own.
        for (; i + 8 <= n; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + i, sizeof word);
            for (int k = 0; k < 8; ++k) ++partial[k][(word >> (8 * k)) & 0xFF];
        }
        for (; i < n; ++i) ++partial[0][data[i]];
        for (const auto& table : partial)
            for (int v = 0; v < 256; ++v) counts[v] += table[v];
        data += n;
        size -= n;
    }
}

}  // namespace stowbin
