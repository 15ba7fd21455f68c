#include "engine/staged_together.h"

#include <algorithm>

#include "platform/file_error.h"

namespace stowbin {

StagedTogether::StagedTogether(Staging& staging) : m_staging(staging) {
    m_members.reserve(OpenAhead::kBatchFiles);
    m_pieces.reserve(OpenAhead::kBatchFiles);
}

StagedTogether::Written StagedTogether::take(const OpenAhead::Read& read,
                                             std::span<const OpenAhead::Listed> following) {
    if (m_taken < m_members.size()) {
        const Member& member = m_members[m_taken];
        if (member.data == read.data && member.position == m_staging.length()) {
            ++m_taken;
            return member.written;
        }
    }
    writeTogether(read, following);
    return m_taken < m_members.size() ? m_members[m_taken++].written : Written{};
}

void StagedTogether::writeTogether(const OpenAhead::Read& read,
                                   std::span<const OpenAhead::Listed> following) {
    m_members.clear();
    m_pieces.clear();
    m_taken = 0;
    m_pieces.push_back({read.data, read.got});
    // A file joins while the pass will stage all of it right after the one
    // before: one opened ahead, read whole, and not the staging's own.
    for (const OpenAhead::Listed& next : following) {
        if (!next.file || !next.bytes || next.bytes->failure ||
            static_cast<std::int64_t>(next.bytes->got) != next.file->length() ||
            m_staging.isOwnFile(next.file->identity())) {
            break;
        }
        m_pieces.push_back({next.bytes->data, next.bytes->got});
    }
    if (m_pieces.size() < 2) return;

    const std::int64_t start = m_staging.length();
    std::size_t done = 0;
    std::exception_ptr failure;
    try {
        if (!m_staging.stageAt(start, m_pieces, &done)) return;
    } catch (const platform::FileError&) {
        failure = std::current_exception();
    }
    // The bytes written are shared out in order; the member whose bytes the
    // write stopped in carries its failure, and those after it start again.
    std::int64_t position = start;
    for (const platform::WritePiece& piece : m_pieces) {
        const std::size_t before = static_cast<std::size_t>(position - start);
        Written written;
        written.bytes = std::min(piece.size, done - std::min(done, before));
        if (failure && written.bytes < piece.size && done >= before) written.failure = failure;
        m_members.push_back({static_cast<const std::uint8_t*>(piece.data), position, written});
        position += static_cast<std::int64_t>(piece.size);
    }
}

}  // namespace stowbin
