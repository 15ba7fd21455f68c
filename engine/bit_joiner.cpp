#include "engine/bit_joiner.h"

#include <cstring>

#include "engine/big_endian.h"

namespace stowbin {

BitJoiner::BitJoiner(std::size_t bufferSize, Sink sink)
    : m_buffer(bufferSize), m_sink(std::move(sink)) {}

void BitJoiner::put(std::uint8_t byte) {
    m_buffer[m_used++] = byte;
    sendIfFull();
}

void BitJoiner::sendIfFull() {
    if (m_used == m_buffer.size()) {
        m_sink(m_buffer.data(), m_used);
        m_used = 0;
    }
}

void BitJoiner::append(const std::uint8_t* bits, std::uint64_t bitCount) {
    const std::uint64_t whole = bitCount / 8;
    const unsigned rest = static_cast<unsigned>(bitCount % 8);
    const unsigned shift = m_partialBits;
    if (shift == 0) {
        // Aligned: whole bytes copy straight through.
        for (std::uint64_t done = 0; done < whole;) {
            const std::size_t n = static_cast<std::size_t>(
                std::min<std::uint64_t>(whole - done, m_buffer.size() - m_used));
            std::memcpy(m_buffer.data() + m_used, bits + done, n);
            m_used += n;
            done += n;
            sendIfFull();
        }
    } else {
        std::uint64_t i = 0;
        // Eight bytes at a time: the pending bits, then all but the last
        // `shift` bits of the next eight, which become the pending bits.
        while (i + 8 <= whole) {
            if (m_used + 8 > m_buffer.size()) {
                put(static_cast<std::uint8_t>(m_partial | (bits[i] >> shift)));
                m_partial = static_cast<std::uint8_t>(bits[i] << (8 - shift));
                ++i;
                continue;
            }
            const std::uint64_t word = LoadBigEndian64(bits + i);
            StoreBigEndian64(m_buffer.data() + m_used,
                             (std::uint64_t{m_partial} << 56) | (word >> shift));
            m_used += 8;
            m_partial = static_cast<std::uint8_t>(word << (8 - shift));
            i += 8;
            sendIfFull();
        }
        for (; i < whole; ++i) {
            put(static_cast<std::uint8_t>(m_partial | (bits[i] >> shift)));
            m_partial = static_cast<std::uint8_t>(bits[i] << (8 - shift));
        }
    }
    if (rest == 0) return;
    // The last, incomplete byte of the string: its bits are at its top.
    const std::uint8_t last = bits[whole] & static_cast<std::uint8_t>(0xFF << (8 - rest));
    const unsigned total = shift + rest;
    if (total >= 8) {
        put(static_cast<std::uint8_t>(m_partial | (last >> shift)));
        m_partial = static_cast<std::uint8_t>(last << (8 - shift));
        m_partialBits = total - 8;
    } else {
        m_partial = static_cast<std::uint8_t>(m_partial | (last >> shift));
        m_partialBits = total;
    }
}

void BitJoiner::finish() {
    if (m_partialBits > 0) put(m_partial);
    m_partial = 0;
    m_partialBits = 0;
    if (m_used > 0) m_sink(m_buffer.data(), m_used);
    m_used = 0;
}

}  // namespace stowbin
