/*
 * Compares each coded block with the same stretch of the archive, read back at most 1 MiB at a
 * time. The position carries over between calls, so blocks must come in stream order. A stream
 * that ends early or runs past the length raises nothing here.
 */
#include "engine/archive_comparer.h"

#include <algorithm>
#include <cstring>

#include "engine/run_error.h"

namespace stowbin {

namespace {

constexpr std::size_t kReadSize = 1024 * 1024;

}  // namespace

ArchiveComparer::ArchiveComparer(const platform::RawFile& archive, std::string path,
                                 std::int64_t length)
    : m_archive(archive), m_path(std::move(path)), m_length(length) {}

void ArchiveComparer::put(const std::uint8_t* data, std::size_t size) {
    if (m_buffer.empty()) m_buffer = IoBuffer(kReadSize);
    while (size > 0 && m_position < m_length) {
        const auto part = static_cast<std::size_t>(
            std::min<std::int64_t>({static_cast<std::int64_t>(size),
                                    static_cast<std::int64_t>(kReadSize), m_length - m_position}));
        Attempt("read", m_path, [&] { m_archive.readAt(m_buffer.data(), part, m_position); });
        if (std::memcmp(m_buffer.data(), data, part) != 0) {
            // memcmp tells only that the parts differ, so the place is searched for now: at
            // position 1048576, index 5 gives byte 1048581, and 0x41 against 0x43 gives bits 0x02.
            const auto differ = std::mismatch(data, data + part, m_buffer.data());
            throw ArchiveDiffers{m_position + (differ.first - data),
                                 static_cast<std::uint8_t>(*differ.first ^ *differ.second)};
        }
        data += part;
        size -= part;
        m_position += static_cast<std::int64_t>(part);
    }
}

}  // namespace stowbin
