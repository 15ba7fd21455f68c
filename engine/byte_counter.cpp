#include "engine/byte_counter.h"

#include <array>

namespace stowbin {

void CountBytes(const std::uint8_t* data, std::size_t size, ByteCountTable& counts) {
    // 32-bit partial counts cannot overflow within one 4 GiB slice.
    constexpr std::size_t kSlice = std::size_t{1} << 31;
    while (size > 0) {
        const std::size_t n = size < kSlice ? size : kSlice;
        std::array<std::array<std::uint32_t, 256>, 4> partial{};
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            ++partial[0][data[i]];
            ++partial[1][data[i + 1]];
            ++partial[2][data[i + 2]];
            ++partial[3][data[i + 3]];
        }
        for (; i < n; ++i) ++partial[0][data[i]];
        for (int v = 0; v < 256; ++v)
            counts[v] += std::int64_t{partial[0][v]} + partial[1][v] + partial[2][v] + partial[3][v];
        data += n;
        size -= n;
    }
}

}  // namespace stowbin
