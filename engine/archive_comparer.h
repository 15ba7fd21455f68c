// A verify's sink: the coded stream compared, byte by byte and in order,
// with an archive, as far as the archive goes.
#pragma once

#include <cstdint>
#include <string>

#include "engine/coded_sink.h"
#include "engine/io_buffer.h"

namespace stowbin {

// The first archive byte that differs from the coded stream, with the bits
// that differ; it ends the comparison.
struct ArchiveDiffers {
    std::int64_t byte;
    std::uint8_t bits;
};

class ArchiveComparer : public CodedSink {
public:
    // Compares with the archive's first `length` bytes; coded bytes past
    // them are not looked at.
    ArchiveComparer(const platform::RawFile& archive, std::string path, std::int64_t length);

    // Raises ArchiveDiffers at the first difference, and RunError naming the
    // archive when it cannot be read.
    void put(const std::uint8_t* data, std::size_t size) override;

private:
    const platform::RawFile& m_archive;
    std::string m_path;
    std::int64_t m_length;
    std::int64_t m_position = 0;
    IoBuffer m_buffer;
};

}  // namespace stowbin
