// A verify's staging: nothing is written; the staged stream is read back
// from the sources themselves, each one checked to be the file pass 1 read.
#pragma once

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
    std::int64_t length() const override { return m_length; }
    void readAt(void* buffer, std::size_t size, std::int64_t offset) const override;

    // The platform path of the source that holds a staged byte, and the
    // byte's offset in it.
    std::pair<std::string, std::int64_t> locate(std::int64_t position) const;

private:
    // The bytes of one source in the stream: its first `length` bytes.
    struct Segment {
        std::string path;
        std::string nativePath;
        platform::FileIdentity identity;
        std::int64_t start;
        std::int64_t length;
    };
    const Segment& segmentAt(std::int64_t position) const;

    std::vector<Segment> m_segments;
    std::int64_t m_length = 0;
};

}  // namespace stowbin
