// Raw, unbuffered access to one open file: the stand-in for a numbered file.
// Callers read and write whole buffers; every short transfer is resumed and
// every failure raises FileError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace stowbin::platform {

class RawFile {
public:
    RawFile() = default;
    RawFile(RawFile&& other) noexcept;
    RawFile& operator=(RawFile&& other) noexcept;
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;
    ~RawFile();  // closes without reporting; call close() to see errors

    // Opens a regular file for reading without blocking on special files:
    // anything that is not a regular file fails with EINVAL.
    static RawFile openRead(const std::string& nativePath);

    // Creates a new file for writing. An existing entry at the path, a
    // symlink included, is never opened or followed: creation fails instead.
    static RawFile createNew(const std::string& nativePath);

    // The length of a file opened for reading, as it was when it was opened.
    std::int64_t length() const { return m_length; }

    // Reads up to size bytes at a position; fewer only at the end of the
    // file. It leaves the file's own position alone, so that several threads
    // may read one file at once. When `done` is given it holds the bytes
    // transferred so far, also when FileError is raised, and so does the
    // one of writeAll.
    std::size_t readAt(void* buffer, std::size_t size, std::int64_t offset,
                       std::size_t* done = nullptr) const;
    void writeAll(const void* data, std::size_t size, std::size_t* done = nullptr);
    void close();

private:
    explicit RawFile(int fd) : m_fd(fd) {}
    int m_fd = -1;
    std::int64_t m_length = 0;
};

// Deletes the directory entry at the path (a link itself, not its target).
void DeleteFile(const std::string& nativePath);

// True for an existing entry that is not a folder, not following links: a
// dangling link counts.
bool EntryExistsNative(const std::string& nativePath);

// What tells one file from another, however it is reached: its device and
// inode, following links. Empty for a missing entry.
struct FileIdentity {
    std::uint64_t device;
    std::uint64_t inode;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(const std::string& nativePath);

}  // namespace stowbin::platform
