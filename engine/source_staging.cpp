#include "engine/source_staging.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "engine/assertions.h"
#include "engine/byte_counter.h"
#include "engine/run_error.h"

namespace stowbin {

namespace {

// A weight for each byte value, from splitmix64: bytes that differ as a
// multiset give a different sum of weights but for a chance of about 2^-64,
// whatever the order they were read in, so that the sum over counts of the
// count and over chunks of the read back can be compared.
constexpr std::array<std::uint64_t, 256> kValueWeights = [] {
    std::array<std::uint64_t, 256> weights{};
    std::uint64_t state = 0;
    for (std::uint64_t& weight : weights) {
        state += 0x9E3779B97F4A7C15u;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        weight = z ^ (z >> 31);
    }
    return weights;
}();

std::uint64_t valueSum(const ByteCountTable& counts) {
    std::uint64_t sum = 0;
    for (int v = 0; v < 256; ++v) sum += static_cast<std::uint64_t>(counts[v]) * kValueWeights[v];
    return sum;
}

}  // namespace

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

void SourceStaging::counted(const ByteCountTable& counts) {
    STOWBIN_ASSERT(!m_segments.empty());
    m_segments.back().countedSum += valueSum(counts);
    for (int v = 0; v < 256; ++v) m_counts[v] += counts[v];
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
            ByteCountTable read{};
            CountBytes(out, part, read);
            for (int v = 0; v < 256; ++v)
                if (read[v] != 0 && m_counts[v] == 0) throw platform::FileChangedError();
            const std::lock_guard<std::mutex> guard(m_readBackGuard);
            segment.readBackSum += valueSum(read);
        });
        out += part;
        offset += static_cast<std::int64_t>(part);
        size -= part;
    }
}

void SourceStaging::checkReadBack() const {
    const std::lock_guard<std::mutex> guard(m_readBackGuard);
    for (const Segment& segment : m_segments)
        if (segment.readBackSum != segment.countedSum)
            Attempt("read", segment.path, [] { throw platform::FileChangedError(); });
}

std::pair<std::string, std::int64_t> SourceStaging::locate(std::int64_t position) const {
    const Segment& segment = segmentAt(position);
    return {segment.path, position - segment.start};
}

}  // namespace stowbin
