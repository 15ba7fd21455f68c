#include "platform/file_view.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_error.h"

namespace stowbin::platform {

namespace {

std::size_t pageSize() {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

}  // namespace

WriteView::WriteView(const RawFile& file, std::int64_t offset, std::int64_t size) {
    const std::size_t lead = static_cast<std::size_t>(offset) % pageSize();
    m_mapped = lead + static_cast<std::size_t>(size);
    m_base = ::mmap(nullptr, m_mapped, PROT_READ | PROT_WRITE, MAP_SHARED,
                    static_cast<int>(file.m_fd), offset - static_cast<std::int64_t>(lead));
    if (m_base == MAP_FAILED) throw FileError(errno);
    m_start = static_cast<std::uint8_t*>(m_base) + lead;
}

WriteView::~WriteView() {
    ::munmap(m_base, m_mapped);
}

// The whole pages the range touches go, those it shares with a neighbour
// too: a page dropped under another thread's stores is found again in the
// page cache, with what was stored.
void WriteView::done(std::int64_t offset, std::size_t size) noexcept {
    const auto first = reinterpret_cast<std::uintptr_t>(m_start + offset) & ~(pageSize() - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(m_start + offset + size);
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

}  // namespace stowbin::platform
