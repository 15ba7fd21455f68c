// Where the writing pass puts the coded stream, in order: the archive for a
// run, a comparison with an archive for a verify.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/raw_file.h"

namespace stowbin {

class CodedSink {
public:
    virtual ~CodedSink() = default;
    // A failure raises RunError naming what failed.
    virtual void put(const std::uint8_t* data, std::size_t size) = 0;
};

// A run's archive file.
class FileSink : public CodedSink {
public:
    FileSink(platform::RawFile& file, std::string path) : m_file(file), m_path(std::move(path)) {}
    void put(const std::uint8_t* data, std::size_t size) override;

private:
    // The archive is flushed once it is complete; its writing to the disk
    // starts a step at a time behind the pass, so that the flush finds
    // most of it written.
    static constexpr std::size_t kFlushStep = 8 << 20;

    platform::RawFile& m_file;
    std::string m_path;  // the archive's platform path, for messages
    std::size_t m_unflushed = 0;
};

}  // namespace stowbin
