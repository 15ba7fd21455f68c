#include "engine/source_staging.h"

#include <algorithm>
#include <cerrno>

#include "engine/assertions.h"
#include "engine/run_error.h"

namespace stowbin {

void SourceStaging::beginSource(const std::string& path, const std::string& nativePath,
                                const platform::RawFile& source) {
    m_segments.push_back({path, nativePath, source.identity(), m_length, 0});
}

void SourceStaging::stage(const void*, std::size_t size, std::size_t* done) {
    STOWBIN_ASSERT(!m_segments.empty());
    m_segments.back().length += static_cast<std::int64_t>(size);
    m_length += static_cast<std::int64_t>(size);
    if (done != nullptr) *done = size;
}

const SourceStaging::Segment& SourceStaging::segmentAt(std::int64_t position) const {
    // The last segment that starts at or before the position and holds it;
    // empty sources are passed over.
    auto after = std::upper_bound(
        m_segments.begin(), m_segments.end(), position,
        [](std::int64_t at, const Segment& segment) { return at < segment.start; });
    STOWBIN_ASSERT(after != m_segments.begin());
    --after;
    while (after->length == 0 || position >= after->start + after->length) ++after;
    return *after;
}

// A source is opened again for each read, by its name, and must still be the
// file that was counted, and still hold the bytes that were.
void SourceStaging::readAt(void* buffer, std::size_t size, std::int64_t offset) const {
    auto* out = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const Segment& segment = segmentAt(offset);
        const std::int64_t inSource = offset - segment.start;
        const auto part = static_cast<std::size_t>(
            std::min<std::int64_t>(segment.length - inSource, static_cast<std::int64_t>(size)));
        Attempt("read", segment.path, [&] {
            const platform::RawFile source = platform::RawFile::openRead(segment.nativePath);
            if (source.identity() != segment.identity || source.length() < segment.length)
                throw platform::FileChangedError();
            source.readAt(out, part, inSource);
        });
        out += part;
        offset += static_cast<std::int64_t>(part);
        size -= part;
    }
}

std::pair<std::string, std::int64_t> SourceStaging::locate(std::int64_t position) const {
    const Segment& segment = segmentAt(position);
    return {segment.path, position - segment.start};
}

}  // namespace stowbin
