#include "platform/file_view.h"

#include <cerrno>

#include "platform/file_error.h"

namespace stowbin::platform {

// Files are not taken ahead here (RawFile::allocate() declines), so no view
// is asked for: the run writes through the file's handle, one writer.
WriteView::WriteView(const RawFile&, std::int64_t, std::int64_t) {
    throw FileError(EOPNOTSUPP);
}

WriteView::~WriteView() = default;

void WriteView::done(std::int64_t, std::size_t) noexcept {}

}  // namespace stowbin::platform
