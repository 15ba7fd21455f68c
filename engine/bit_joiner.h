// Joins bit strings coded separately into one archive stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/io_buffer.h"

namespace stowbin {

// Appends whole bit strings, each packed from the most significant bit of
// its first byte, at any bit offset; complete bytes go to `sink` whenever
// the buffer fills, and finish() sends the last byte padded with zero bits.
// A string that starts on a byte border and holds at least half a buffer's
// worth of whole bytes goes to `sink` from the caller's memory instead.
class BitJoiner {
public:
    using Sink = std::function<void(const std::uint8_t* data, std::size_t size)>;
    BitJoiner(std::size_t bufferSize, Sink sink);

    void append(const std::uint8_t* bits, std::uint64_t bitCount);
    void finish();

private:
    void put(std::uint8_t byte);
    void sendIfFull();

    IoBuffer m_buffer;
    std::size_t m_used = 0;
    std::uint8_t m_partial = 0;  // pending bits at the top of a byte
    unsigned m_partialBits = 0;  // 0..7
    Sink m_sink;
};

}  // namespace stowbin
