// A stretch of a file seen as memory, for writing from many threads at once:
// buffered writes to one file take its lock one at a time, while stores
// into a shared view of its pages do not.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/raw_file.h"

namespace stowbin::platform {

// Only for a file the run made itself, in its locked folder, whose range was
// taken with RawFile::allocate(): a store into a page the disk has no room
// for, or one past an end another process cut, would stop the process.
class WriteView {
public:
    // Views `size` bytes of the file from `offset`; FileError when the
    // system cannot map it (the caller writes instead).
    WriteView(const RawFile& file, std::int64_t offset, std::int64_t size);
    ~WriteView();
    WriteView(const WriteView&) = delete;
    WriteView& operator=(const WriteView&) = delete;

    // The byte at `offset` from the view's start.
    std::uint8_t* at(std::int64_t offset) const { return m_start + offset; }
    // Stores into [offset, offset + size) are done: their pages leave the
    // process's memory, the bytes stay in the file, so that a view of a
    // large file does not hold it all as the process's own.
    void done(std::int64_t offset, std::size_t size) noexcept;

private:
    std::uint8_t* m_start = nullptr;  // the byte at the view's offset
    void* m_base = nullptr;           // where the mapping begins, a page below or at it
    std::size_t m_mapped = 0;
};

}  // namespace stowbin::platform
