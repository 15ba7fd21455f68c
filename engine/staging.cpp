#include "engine/staging.h"

#include "engine/run_error.h"

namespace stowbin {

void FileStaging::readAt(void* buffer, std::size_t size, std::int64_t offset) const {
    Attempt("read", m_path, [&] { m_file.readAt(buffer, size, offset); });
}

}  // namespace stowbin
