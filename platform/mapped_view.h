// A read-only view of part of an open file, straight from the page cache,
// for reading bytes that the kernel has just written without copying them
// into the process.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/file_error.h"
#include "platform/raw_file.h"

namespace stowbin::platform {

class MappedView {
public:
    // The bytes [offset, offset + size) of the file, or nothing when the
    // system will not map them (the caller then reads them).
    static std::optional<MappedView> map(const RawFile& file, std::int64_t offset,
                                         std::size_t size);
    MappedView(MappedView&& other) noexcept;
    MappedView& operator=(MappedView&&) = delete;
    MappedView(const MappedView&) = delete;
    ~MappedView();

    const std::uint8_t* data() const { return m_base + m_lead; }
    std::size_t size() const { return m_size; }

private:
    MappedView(std::uint8_t* base, std::size_t lead, std::size_t size)
        : m_base(base), m_lead(lead), m_size(size) {}
    std::uint8_t* m_base;
    std::size_t m_lead;  // from the page boundary the mapping starts at
    std::size_t m_size;
};

// While one is alive on a thread, a bus error on that thread, which is how
// the kernel reports a mapped page that the file no longer holds (another
// process truncated it), jumps back to the guard instead of ending the
// process. Only code that holds no resources may run under it.
class BusErrorGuard {
public:
    BusErrorGuard();
    ~BusErrorGuard();
    BusErrorGuard(const BusErrorGuard&) = delete;
    BusErrorGuard& operator=(const BusErrorGuard&) = delete;
    sigjmp_buf landing;
};

// Runs visit(data, size) over the view's bytes; a page lost under it raises
// FileError(EIO), as a read of a file that shrank would. `visit` must only
// read the bytes and write to memory it owns.
template <class Visit>
void VisitMapped(const MappedView& view, Visit&& visit) {
    BusErrorGuard guard;
    if (sigsetjmp(guard.landing, 0) != 0) throw FileError(EIO);
    visit(view.data(), view.size());
}

}  // namespace stowbin::platform
