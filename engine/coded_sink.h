// Where the writing pass puts the coded stream, in order: the archive for a
// run, a comparison with an archive for a verify.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_view.h"
#include "platform/raw_file.h"

namespace stowbin {

class CodedSink {
public:
    virtual ~CodedSink() = default;
    // The stream's next bytes. A failure raises RunError naming what failed.
    virtual void put(const std::uint8_t* data, std::size_t size) = 0;
    // Puts bytes at their offset in the stream, from any thread; false when
    // the sink takes bytes only through put(), in order.
    virtual bool putAt(std::uint64_t /*offset*/, const std::uint8_t* /*data*/,
                       std::size_t /*size*/) {
        return false;
    }
    // In order: the stream's next `size` bytes went in through putAt().
    virtual void advance(std::size_t /*size*/) {}
    // The stream is complete.
    virtual void end() {}
};

// A run's archive file, of at most `size` bytes: the code of the bytes
// counted, of which a byte whose staging failed was not staged. With several
// threads the file is taken whole ahead and viewed as memory, so that the
// pool puts each chunk in its place; with one, or where the file system
// cannot, the bytes are written in order.
class FileSink : public CodedSink {
public:
    FileSink(platform::RawFile& file, std::string path, std::int64_t size, bool manyWriters);
    void put(const std::uint8_t* data, std::size_t size) override;
    bool putAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override;
    void advance(std::size_t size) override;
    // Gives back the room the stream did not need.
    void end() override;

private:
    // The archive is flushed once it is complete; its writing to the disk
    // starts a step at a time behind the pass, so that the flush finds
    // most of it written.
    static constexpr std::int64_t kFlushStep = 8 << 20;

    void passed(std::size_t size);

    platform::RawFile& m_file;
    std::string m_path;  // the archive's platform path, for messages
    std::int64_t m_size;
    std::optional<platform::WriteView> m_view;
    std::int64_t m_written = 0;  // the stream's bytes in the file, in order
    std::int64_t m_flushed = 0;  // of those, the ones whose writing to the disk has started
};

}  // namespace stowbin
