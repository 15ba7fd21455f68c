#include "engine/bit_joiner.h"

#include <algorithm>
#include <cstring>

#include "engine/big_endian.h"

namespace stowbin {

BitJoiner::BitJoiner(std::size_t bufferSize, Sink sink)
    : m_buffer(bufferSize), m_sink(std::move(sink)) {}

void BitJoiner::put(std::uint8_t byte) {
    m_buffer.data()[m_used++] = byte;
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
    if (shift == 0 && whole >= m_buffer.size() / 2) {
        // Aligned and at least half a buffer's worth (a chunk of random data
        // is): what is buffered goes first, then the whole bytes straight
        // from the caller, without a copy; no write is smaller than it was.
        if (m_used > 0) m_sink(m_buffer.data(), m_used);
        m_used = 0;
        m_sink(bits, static_cast<std::size_t>(whole));
    } else if (shift == 0) {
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
        // Eight bytes at a time: the pending bits, then all but the last
        // `shift` bits of the next eight, which become the pending bits. The
        // state is kept in locals while bytes are stored through a byte
        // pointer, which could otherwise alias it.
        std::uint8_t* buffer = m_buffer.data();
        const std::size_t capacity = m_buffer.size();
        std::size_t used = m_used;
        std::uint8_t partial = m_partial;
        for (std::uint64_t i = 0; i < whole;) {
            const std::uint64_t words =
                std::min<std::uint64_t>((whole - i) / 8, (capacity - used) / 8);
            for (std::uint64_t w = 0; w < words; ++w, i += 8, used += 8) {
                const std::uint64_t word = LoadBigEndian64(bits + i);
                StoreBigEndian64(buffer + used, (std::uint64_t{partial} << 56) | (word >> shift));
                partial = static_cast<std::uint8_t>(word << (8 - shift));
            }
            if (words == 0) {
                buffer[used++] = static_cast<std::uint8_t>(partial | (bits[i] >> shift));
                partial = static_cast<std::uint8_t>(bits[i] << (8 - shift));
                ++i;
            }
            if (used == capacity) {
                m_sink(buffer, used);
                used = 0;
            }
        }
        m_used = used;
        m_partial = partial;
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
