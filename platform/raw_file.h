// Raw, unbuffered access to one open file: the stand-in for a numbered file.
// Callers read and write whole buffers; every short transfer is resumed and
// every failure raises FileError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/native_handle.h"

namespace stowbin::platform {

// What tells one file from another, however it is reached: its device and
// inode.
struct FileIdentity {
    std::uint64_t device;
    std::uint64_t inode;
    bool operator==(const FileIdentity&) const = default;
};

// Bytes to write, one of several written one after another.
struct WritePiece {
    const void* data;
    std::size_t size;
};

class RawFile {
public:
    RawFile() = default;
    RawFile(RawFile&& other) noexcept;
    RawFile& operator=(RawFile&& other) noexcept;
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;
    ~RawFile();  // closes without reporting; call close() to see errors

    // Opens a regular file for reading. What the path names is looked at
    // first, following links, and anything but a regular file fails with
    // EINVAL without being opened, so a FIFO's waiting writer is never
    // released; a file swapped in between fails the same way.
    static RawFile openRead(const std::string& nativePath);

    // For a file opened for reading, its length when it was opened; for a
    // file created for writing, the bytes writeAll() wrote to it so far.
    std::int64_t length() const { return m_length; }

    // The file's size now, as the file system sees it.
    std::int64_t currentSize() const;

    // The file's identity, taken when it was opened or created.
    const FileIdentity& identity() const { return m_identity; }

    // Reads size bytes at a position; a file that ends before them raises
    // FileError(EIO), as a file that shrank since it was opened. It leaves
    // the file's own position alone, so that several threads may read one
    // file at once. When `done` is given it holds the bytes transferred so
    // far, also when FileError is raised, and so does the one of writeAll.
    void readAt(void* buffer, std::size_t size, std::int64_t offset,
                std::size_t* done = nullptr) const;
    void writeAll(const void* data, std::size_t size, std::size_t* done = nullptr);
    // Writes size bytes at a position, leaving the file's own position and
    // length() alone, so that several threads may write one file at once.
    void writeAt(const void* data, std::size_t size, std::int64_t offset,
                 std::size_t* done = nullptr);
    // Writes the pieces one after another from a position, as writeAt()
    // would write them joined, in as few calls as the system takes: with
    // many small writes, each call costs more than its bytes.
    void writeAt(std::span<const WritePiece> pieces, std::int64_t offset,
                 std::size_t* done = nullptr);
    // Cuts the file to `size` bytes, or extends it with zeros.
    void truncate(std::int64_t size);
    // Asks the file system for room for `bytes` bytes from `offset`,
    // without changing the file's size, so that the writes that
    // follow need not find their blocks a few at a time. A file system that
    // cannot, or has no room, is not asked again; the writes then go as they
    // would have, and report what they meet.
    void reserve(std::int64_t offset, std::int64_t bytes) noexcept;
    // Gives back the blocks of a range that will not be read again, leaving
    // the size and the other bytes as they are, so that closing a large
    // file has little left to free. As reserve(), a file system that cannot
    // is not asked again; the range then simply stays.
    void release(std::int64_t offset, std::int64_t size) noexcept;
    // Writes what was written through to the disk, with what is needed to
    // read it back, so that a crash after it loses none of it.
    void flush();
    // Starts writing the bytes written so far to the disk, without waiting,
    // so that the flush at the end has less to wait for. A system that
    // cannot is not asked again.
    void startFlush() noexcept;
    void close();

private:
    friend class OutputFolder;
    RawFile(NativeHandle handle, FileIdentity identity) : m_fd(handle), m_identity(identity) {}
    // The system's closing of a handle: 0, or the error number of what the
    // system reported. The handle is closed either way.
    static int closeHandle(NativeHandle handle) noexcept;
    NativeHandle m_fd = kNoHandle;
    FileIdentity m_identity{};
    std::int64_t m_length = 0;
    bool m_reserving = true;          // reserve() has not been refused yet
    bool m_releasing = true;          // nor release()
    std::int64_t m_flushStarted = 0;  // bytes whose writing startFlush() has started
};

// The identity of what the path names, following links; empty for a
// missing entry.
std::optional<FileIdentity> IdentityOf(const std::string& nativePath);

}  // namespace stowbin::platform
