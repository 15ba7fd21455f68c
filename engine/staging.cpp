/*
 * Spreads one logical byte stream over one or several files and reads it back from the same
 * places. placeOf turns a stream position into a file and an offset, and partEnd tells how much of
 * a stream prefix each file holds; writing, reading, reserving, releasing and the final size check
 * rest on these two agreeing. m_length counts the bytes that belong to the stream, while m_written
 * can run ahead of it when positions are written before advance counts them. settle comes last and
 * compares the file sizes with m_length.
 */
#include "engine/staging.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <utility>

#include "engine/run_error.h"
#include "platform/file_error.h"

namespace stowbin {

FileStaging::Place FileStaging::placeOf(std::int64_t position) const {
    if (m_files.size() == 1) return {0, position, INT64_MAX};
    if (position < m_head) return {0, position, m_head - position};
    const std::int64_t past = position - m_head;
    const auto parts = static_cast<std::int64_t>(m_files.size());
    // With 3 files and a 4 MiB head, 1792 KiB past the head is stripe 3, which falls to part 0 in
    // its second round: offset 4096 + 512 + 256 = 4864 KiB, with 256 KiB left in the stripe.
    const std::int64_t stripe = past / kStripe;
    const auto part = static_cast<std::size_t>(stripe % parts);
    const std::int64_t offset =
        (part == 0 ? m_head : 0) + stripe / parts * kStripe + past % kStripe;
    return {part, offset, kStripe - past % kStripe};
}

std::int64_t FileStaging::partEnd(std::size_t part, std::int64_t position) const {
    if (m_files.size() == 1) return part == 0 ? position : 0;
    const std::int64_t head = std::min(position, m_head);
    const std::int64_t past = position - head;
    const auto parts = static_cast<std::int64_t>(m_files.size());
    // Full rounds give each part one stripe; the remainder fills the parts in order, clamped to
    // between nothing and one stripe. In placeOf's example the parts hold 4864, 512 and 512 KiB.
    const std::int64_t rounds = past / (kStripe * parts);
    const std::int64_t rest = past % (kStripe * parts) - static_cast<std::int64_t>(part) * kStripe;
    return (part == 0 ? head : 0) + rounds * kStripe + std::clamp<std::int64_t>(rest, 0, kStripe);
}

// Every byte staged before the parts are made is in the staging file at its
// own position, and stays there.
void FileStaging::beginSource(const std::string&, const std::string&,
                              const platform::RawFile& source) {
    const std::int64_t end = m_length + source.length();
    if (end > kHead && source.length() >= kReserveFrom && m_makeParts) {
        // The stripes may not begin before m_length, or bytes already staged would be looked up
        // elsewhere: after 6 MiB of small sources the head is 6 MiB, not 4.
        m_head = std::max(m_length, kHead);
        // m_files keeps pointers into the returned vector, which must therefore outlive their use
        // and not reallocate.
        std::vector<platform::RawFile>& parts = std::exchange(m_makeParts, nullptr)();
        std::transform(parts.begin(), parts.end(), std::back_inserter(m_files),
                       [](platform::RawFile& part) { return &part; });
    }
    if (source.length() < kReserveFrom) return;
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        const std::int64_t from = partEnd(i, m_length);
        m_files[i]->reserve(from, partEnd(i, end) - from);
    }
}

void FileStaging::stage(const void* data, std::size_t size, std::size_t* done) {
    try {
        stageAt(m_length, data, size, done);
    } catch (...) {
        // Bytes written ahead of a failure still count, so the next stage() continues right behind
        // them.
        advance(*done);
        throw;
    }
    advance(*done);
}

// Leaves m_length alone. m_files and m_head are read without a lock, so beginSource must not be
// adding parts meanwhile.
bool FileStaging::stageAt(std::int64_t position, const void* data, std::size_t size,
                          std::size_t* done) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    *done = 0;
    while (*done < size) {
        const std::int64_t at = position + static_cast<std::int64_t>(*done);
        const Place place = placeOf(at);
        const auto piece =
            static_cast<std::size_t>(std::min<std::int64_t>(place.contiguous, size - *done));
        std::size_t written = 0;
        try {
            m_files[place.part]->writeAt(bytes + *done, piece, place.offset, &written);
        } catch (...) {
            *done += written;
            throw;
        }
        *done += written;
        noteWritten(at + static_cast<std::int64_t>(written));
    }
    return true;
}

bool FileStaging::stageAt(std::int64_t position, std::span<const platform::WritePiece> pieces,
                          std::size_t* done) {
    const std::size_t size = std::accumulate(
        pieces.begin(), pieces.end(), std::size_t{0},
        [](std::size_t sum, const platform::WritePiece& piece) { return sum + piece.size; });
    // A run that exactly fills the rest of a stripe still passes; a longer one is refused with
    // nothing written and `done` at 0.
    const Place place = placeOf(position);
    *done = 0;
    // Across a stripe's end, the sources come one at a time.
    if (place.contiguous < static_cast<std::int64_t>(size)) return false;
    try {
        m_files[place.part]->writeAt(pieces, place.offset, done);
    } catch (...) {
        noteWritten(position + static_cast<std::int64_t>(*done));
        throw;
    }
    noteWritten(position + static_cast<std::int64_t>(*done));
    return true;
}

void FileStaging::noteWritten(std::int64_t end) {
    std::int64_t furthest = m_written.load(std::memory_order_relaxed);
    // An atomic maximum: a failed exchange reloads `furthest`, so a thread that ends at 6 MiB
    // gives up once another has stored 8.
    while (furthest < end && !m_written.compare_exchange_weak(furthest, end)) {
    }
}

bool FileStaging::isOwnFile(const platform::FileIdentity& file) const {
    return std::any_of(m_files.begin(), m_files.end(),
                       [&](const platform::RawFile* own) { return own->identity() == file; });
}

void FileStaging::readAt(void* buffer, std::size_t size, std::int64_t offset) const {
    auto* bytes = static_cast<unsigned char*>(buffer);
    Attempt("read", m_path, [&] {
        for (std::size_t got = 0; got < size;) {
            const Place place = placeOf(offset + static_cast<std::int64_t>(got));
            const auto piece =
                static_cast<std::size_t>(std::min<std::int64_t>(place.contiguous, size - got));
            m_files[place.part]->readAt(bytes + got, piece, place.offset);
            got += piece;
        }
    });
}

void FileStaging::release(std::int64_t offset, std::int64_t size) noexcept {
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        // Both ends go through partEnd, so neighbouring releases meet in each file without gap or
        // overlap.
        const std::int64_t from = partEnd(i, offset);
        m_files[i]->release(from, partEnd(i, offset + size) - from);
    }
}

void FileStaging::settle() {
    Attempt("read", m_path, [&] {
        for (std::size_t i = 0; i < m_files.size(); ++i) {
            const std::int64_t end = partEnd(i, m_length);
            std::int64_t size = m_files[i]->currentSize();
            // Surplus bytes are cut only if the run itself wrote past the stream's end; otherwise
            // a longer file counts as changed, as a shorter one does in either case.
            if (m_written > m_length && size > end) {
                m_files[i]->truncate(end);
                size = end;
            }
            if (size != end) throw platform::FileChangedError();
        }
        m_written = m_length;
    });
}

}  // namespace stowbin
