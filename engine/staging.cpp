#include "engine/staging.h"

#include "engine/run_error.h"
#include "platform/file_error.h"

namespace stowbin {

// A view that cannot be had leaves the source to the writes, which find
// out for themselves what the file system can do, as when room is refused.
void FileStaging::beginSource(const std::string&, const std::string&,
                              const platform::RawFile& source) {
    const std::int64_t length = source.length();
    if (length < kReserveFrom) return;
    if (!m_manyWriters) {
        m_file.reserve(length);
        return;
    }
    if (!m_file.allocate(m_staged, length)) return;
    try {
        m_view.emplace(m_file, m_staged, length);
    } catch (const platform::FileError&) {
    }
}

void FileStaging::stage(const void* data, std::size_t size, std::size_t* done) {
    std::size_t written = 0;
    try {
        m_file.writeAt(data, size, m_staged, &written);
    } catch (...) {
        m_staged += static_cast<std::int64_t>(written);
        *done = written;
        throw;
    }
    m_staged += static_cast<std::int64_t>(written);
    *done = written;
}

// The room taken ahead for a source that ended early goes again, so that
// the file holds just what was staged.
void FileStaging::endSource() {
    m_view.reset();
    if (m_file.length() > m_staged) m_file.truncate(m_staged);
}

void FileStaging::readAt(void* buffer, std::size_t size, std::int64_t offset) const {
    Attempt("read", m_path, [&] { m_file.readAt(buffer, size, offset); });
}

}  // namespace stowbin
