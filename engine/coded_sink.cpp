/*
 * Writes coded bytes to the file, raising failures under its path.
 */
#include "engine/coded_sink.h"

#include "engine/run_error.h"

namespace stowbin {

void FileSink::put(const std::uint8_t* data, std::size_t size) {
    Attempt("write", m_path, [&] { m_file.writeAll(data, size); });
    m_unflushed += size;
    // Tested once per put, so a step can exceed kFlushStep.
    if (m_unflushed >= kFlushStep) {
        m_file.startFlush();
        m_unflushed = 0;
    }
}

}  // namespace stowbin
