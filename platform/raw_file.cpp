// What a raw file keeps beside its handle, moved and closed the same on every
// system; each system's file provides only the closing of a handle.
#include "platform/raw_file.h"

#include <utility>

#include "platform/file_error.h"

namespace stowbin::platform {

RawFile::RawFile(RawFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, kNoHandle)),
      m_identity(other.m_identity),
      m_length(other.m_length),
      m_reserving(other.m_reserving),
      m_releasing(other.m_releasing),
      m_flushStarted(other.m_flushStarted) {}

RawFile& RawFile::operator=(RawFile&& other) noexcept {
    if (this != &other) {
        if (m_fd != kNoHandle) closeHandle(m_fd);
        m_fd = std::exchange(other.m_fd, kNoHandle);
        m_identity = other.m_identity;
        m_length = other.m_length;
        m_reserving = other.m_reserving;
        m_releasing = other.m_releasing;
        m_flushStarted = other.m_flushStarted;
    }
    return *this;
}

RawFile::~RawFile() {
    if (m_fd != kNoHandle) closeHandle(m_fd);
}

void RawFile::close() {
    if (m_fd == kNoHandle) return;
    // The handle is gone whatever closing it reports, so it is never closed
    // twice.
    if (const int error = closeHandle(std::exchange(m_fd, kNoHandle)); error != 0)
        throw FileError(error);
}

}  // namespace stowbin::platform
