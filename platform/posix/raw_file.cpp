/*
 * Makes the system calls behind RawFile. The transfer loops share one pattern: EINTR is retried, a
 * short transfer resumes where it stopped, a call that moves nothing becomes EIO, and `done` is
 * updated after each call so that it is right when FileError leaves. The positioned calls change
 * nothing in the object, while writeAll advances m_length, from which startFlush works out the
 * bytes not yet handed to the disk. reserve, release and startFlush are only hints and turn
 * themselves off at the first refusal.
 */
#include "platform/raw_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_error.h"

namespace stowbin::platform {

// An interrupted close has still closed the descriptor, and is no error.
int RawFile::closeHandle(NativeHandle handle) noexcept {
    if (::close(static_cast<int>(handle)) != 0 && errno != EINTR) return errno;
    return 0;
}

RawFile RawFile::openRead(const std::string& nativePath) {
    struct stat named {};
    if (::stat(nativePath.c_str(), &named) != 0) throw FileError(errno);
    if (!S_ISREG(named.st_mode)) throw FileError(EINVAL);
    // O_NONBLOCK keeps a FIFO swapped in after the look from blocking the
    // open; on a regular file it has no effect.
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw FileError(errno);
    // The object owns the descriptor from here on, so the throws below close it.
    RawFile file(fd, FileIdentity{});
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) throw FileError(errno);
    // Device and inode must match the earlier look; otherwise the path was pointed at something
    // else between stat and open.
    if (!S_ISREG(opened.st_mode) || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
        throw FileError(EINVAL);
    file.m_identity = FileIdentity{opened.st_dev, opened.st_ino};
    file.m_length = opened.st_size;
    return file;
}

std::int64_t RawFile::currentSize() const {
    struct stat status {};
    if (::fstat(m_fd, &status) != 0) throw FileError(errno);
    return status.st_size;
}

void RawFile::readAt(void* buffer, std::size_t size, std::int64_t offset, std::size_t* done) const {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t got = 0;
    if (done != nullptr) *done = 0;
    while (got < size) {
        const ssize_t n = ::pread(m_fd, out + got, size - got, offset + static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(errno);
        }
        // pread returns 0 at the end of the file, so the bytes asked for are not there.
        if (n == 0) throw FileError(EIO);
        got += static_cast<std::size_t>(n);
        if (done != nullptr) *done = got;
    }
}

void RawFile::reserve(std::int64_t offset, std::int64_t bytes) noexcept {
    if (!m_reserving || bytes <= 0) return;
#ifdef FALLOC_FL_KEEP_SIZE
    m_reserving = ::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, offset, bytes) == 0;
#else
    (void)offset;
    m_reserving = false;
#endif
}

void RawFile::release(std::int64_t offset, std::int64_t size) noexcept {
    if (!m_releasing || size <= 0) return;
#ifdef FALLOC_FL_PUNCH_HOLE
    // The system accepts PUNCH_HOLE only together with KEEP_SIZE. The range reads as zeros
    // afterwards.
    m_releasing = ::fallocate(m_fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, offset, size) == 0;
#else
    (void)offset;
    m_releasing = false;
#endif
}

void RawFile::writeAt(const void* data, std::size_t size, std::int64_t offset, std::size_t* done) {
    const auto* in = static_cast<const unsigned char*>(data);
    std::size_t put = 0;
    if (done != nullptr) *done = 0;
    while (put < size) {
        const ssize_t n = ::pwrite(m_fd, in + put, size - put, offset + static_cast<off_t>(put));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(errno);
        }
        // Without this check, a call that keeps writing nothing would loop forever.
        if (n == 0) throw FileError(EIO);
        put += static_cast<std::size_t>(n);
        if (done != nullptr) *done = put;
    }
}

void RawFile::writeAt(std::span<const WritePiece> pieces, std::int64_t offset, std::size_t* done) {
    constexpr std::size_t kMostPieces = 64;  // well within every system's IOV_MAX
    std::size_t put = 0;
    if (done != nullptr) *done = 0;
    std::size_t next = 0;     // the first piece not wholly written
    std::size_t partial = 0;  // bytes of it written
    // `next` and `partial` mark where to resume. Each round builds its vectors afresh from there,
    // so a short write and a list of more than 64 pieces are handled alike.
    while (next < pieces.size()) {
        iovec vectors[kMostPieces];
        std::size_t count = 0;
        for (std::size_t i = next; i < pieces.size() && count < kMostPieces; ++i, ++count) {
            // Only the first piece of a round can have been partly written by the round before.
            const std::size_t skip = i == next ? partial : 0;
            vectors[count].iov_base = const_cast<unsigned char*>(
                static_cast<const unsigned char*>(pieces[i].data) + skip);
            vectors[count].iov_len = pieces[i].size - skip;
        }
        const ssize_t n =
            ::pwritev(m_fd, vectors, static_cast<int>(count), offset + static_cast<off_t>(put));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(errno);
        }
        // With an empty first piece a result of 0 can be right; the loop below then steps over
        // that piece, so the round still makes progress.
        if (n == 0 && vectors[0].iov_len > 0) throw FileError(EIO);
        put += static_cast<std::size_t>(n);
        if (done != nullptr) *done = put;
        // With pieces of 10, 20 and 5 bytes and n = 15, the first piece is used up and 5 bytes are
        // left, so `next` stops at the second piece with `partial` 5.
        for (auto left = static_cast<std::size_t>(n); next < pieces.size();) {
            const std::size_t rest = pieces[next].size - partial;
            if (left < rest) {
                partial += left;
                break;
            }
            left -= rest;
            partial = 0;
            ++next;
        }
    }
}

void RawFile::truncate(std::int64_t size) {
    // Neither m_length nor the file's own position follows the new size.
    while (::ftruncate(m_fd, size) != 0)
        if (errno != EINTR) throw FileError(errno);
}

void RawFile::writeAll(const void* data, std::size_t size, std::size_t* done) {
    const auto* in = static_cast<const unsigned char*>(data);
    if (done != nullptr) *done = 0;
    while (size > 0) {
        const ssize_t n = ::write(m_fd, in, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(errno);
        }
        if (n == 0) throw FileError(EIO);
        in += n;
        m_length += n;
        size -= static_cast<std::size_t>(n);
        if (done != nullptr) *done += static_cast<std::size_t>(n);
    }
}

void RawFile::flush() {
    // fdatasync may leave out metadata such as the modification time, but not a changed size.
    while (::fdatasync(m_fd) != 0)
        if (errno != EINTR) throw FileError(errno);
}

void RawFile::startFlush() noexcept {
    // -1 marks an earlier refusal. With 4096 bytes started and a length of 10000, the call below
    // covers 5904 bytes from 4096.
    if (m_flushStarted < 0 || m_length == m_flushStarted) return;
    // This only starts the writing of data and makes nothing durable, so flush() is still needed.
    if (::sync_file_range(m_fd, m_flushStarted, m_length - m_flushStarted, SYNC_FILE_RANGE_WRITE) !=
        0) {
        m_flushStarted = -1;
        return;
    }
    m_flushStarted = m_length;
}

std::optional<FileIdentity> IdentityOf(const std::string& nativePath) {
    struct stat status {};
    // Any failure of stat gives an empty result, such as a folder that may not be searched.
    if (::stat(nativePath.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

}  // namespace stowbin::platform
