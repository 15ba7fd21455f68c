// Buffers that the kernel copies file data into and out of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace stowbin {

// A page-aligned block of bytes, left uninitialized. The kernel copies
// between it and the page cache with both sides equally aligned: into a
// buffer 16 bytes past a 64-byte boundary, which is where a large malloc
// block starts, the same copy is several times as slow.
class IoBuffer {
public:
    static constexpr std::size_t kAlignment = 4096;

    IoBuffer() = default;
    explicit IoBuffer(std::size_t size)
        : m_data(static_cast<std::uint8_t*>(::operator new (size, std::align_val_t{kAlignment}))),
          m_size(size) {}

    std::uint8_t* data() const { return m_data.get(); }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

private:
    struct Release {
        void operator()(std::uint8_t* data) const {
            ::operator delete (data, std::align_val_t{kAlignment});
        }
    };
    std::unique_ptr<std::uint8_t, Release> m_data;
    std::size_t m_size = 0;
};

}  // namespace stowbin
