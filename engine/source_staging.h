// A verify's staging: nothing is written; the staged stream is read back
// from the sources themselves, each one checked to be the file pass 1 read
// and to hold the bytes it counted.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/staging.h"

namespace stowbin {

class SourceStaging : public Staging {
public:
    void beginSource(const std::string& path, const std::string& nativePath,
                     const platform::RawFile& source) override;
    void stage(const void* data, std::size_t size, std::size_t* done) override;
    void counted(const ByteCountTable& counts) override;
    std::int64_t length() const override { return m_length; }
    // A byte value that the count never saw is found as it is read: it has
    // no code, and coding would pass over it.
    void readAt(void* buffer, std::size_t size, std::int64_t offset) const override;

    // Once the whole stream has been read back, raises RunError naming the
    // first source whose bytes read back are not those that were counted,
    // as when it was rewritten in place between the two reads.
    void checkReadBack() const;

    // The platform path of the source that holds a staged byte, and the
    // byte's offset in it.
    std::pair<std::string, std::int64_t> locate(std::int64_t position) const;

private:
    // The bytes of one source in the stream: its first `length` bytes, and
    // a sum over their values that tells whether the same values came back
    // (see valueSum in the source).
    struct Segment {
        std::string path;
        std::string nativePath;
        platform::FileIdentity identity;
        std::int64_t start;
        std::int64_t length;
        std::uint64_t countedSum = 0;
        mutable std::uint64_t readBackSum = 0;  // under m_readBackGuard
    };
    const Segment& segmentAt(std::int64_t position) const;

    std::vector<Segment> m_segments;
    std::int64_t m_length = 0;
    ByteCountTable m_counts{};  // of every source, as counted
    mutable std::mutex m_readBackGuard;
};

}  // namespace stowbin
