#include "engine/coded_sink.h"

#include <cstring>

#include "engine/assertions.h"
#include "engine/run_error.h"
#include "platform/file_error.h"

namespace stowbin {

// A file system that cannot take the archive ahead, or a view that cannot
// be had, leaves the writes to find out for themselves what it can do.
FileSink::FileSink(platform::RawFile& file, std::string path, std::int64_t size, bool manyWriters)
    : m_file(file), m_path(std::move(path)), m_size(size) {
    if (!manyWriters || size == 0) {
        m_file.reserve(size);
        return;
    }
    if (!m_file.allocate(0, size)) return;
    try {
        m_view.emplace(m_file, 0, size);
    } catch (const platform::FileError&) {
    }
}

void FileSink::put(const std::uint8_t* data, std::size_t size) {
    if (m_view) {
        STOWBIN_ASSERT(m_written + static_cast<std::int64_t>(size) <= m_size);
        std::memcpy(m_view->at(m_written), data, size);
    } else {
        Attempt("write", m_path, [&] { m_file.writeAt(data, size, m_written); });
    }
    passed(size);
}

bool FileSink::putAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
    if (!m_view) return false;
    const auto at = static_cast<std::int64_t>(offset);
    STOWBIN_ASSERT(at + static_cast<std::int64_t>(size) <= m_size);
    std::memcpy(m_view->at(at), data, size);
    m_view->done(at, size);
    return true;
}

void FileSink::advance(std::size_t size) {
    passed(size);
}

void FileSink::end() {
    m_view.reset();
    if (m_file.length() > m_written) Attempt("write", m_path, [&] { m_file.truncate(m_written); });
}

void FileSink::passed(std::size_t size) {
    m_written += static_cast<std::int64_t>(size);
    if (m_written - m_flushed >= kFlushStep) {
        m_file.startFlush(m_written);
        m_flushed = m_written;
    }
}

}  // namespace stowbin
