#include "platform/raw_file.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_error.h"
#include "platform/win32/nt_files.h"
#include "platform/win32/system_errors.h"
#include "platform/win32/wide_text.h"

namespace stowbin::platform {

namespace {

// One call moves at most this much, as ReadFile and WriteFile count in DWORDs.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;

// Readers share everything, so that a source stays open to its owner for
// writing, renaming and deleting while a run reads it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

int RawFile::closeHandle(NativeHandle handle) noexcept {
    if (!CloseHandle(win32::ToHandle(handle))) return win32::ErrnoOf(GetLastError());
    return 0;
}

// A folder, a device or a pipe is refused as EINVAL: a folder by its
// attributes before anything is opened, the rest by the type of what opened.
RawFile RawFile::openRead(const std::string& nativePath) {
    const std::wstring path = win32::ApiPath(nativePath);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw win32::LastFileError();
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) throw FileError(EINVAL);
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw win32::LastFileError();
    RawFile file(win32::FromHandle(handle), FileIdentity{});
    if (GetFileType(handle) != FILE_TYPE_DISK) throw FileError(EINVAL);
    const win32::OpenFileInfo info = win32::InfoOf(handle);
    if ((info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) throw FileError(EINVAL);
    file.m_identity = info.identity;
    file.m_length = info.size;
    return file;
}

std::int64_t RawFile::currentSize() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(win32::ToHandle(m_fd), &size)) throw win32::LastFileError();
    return size.QuadPart;
}

// The allocation beyond the end that the file keeps until it is closed.
void RawFile::reserve(std::int64_t offset, std::int64_t bytes) noexcept {
    if (!m_reserving || bytes <= 0) return;
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = offset + bytes;
    m_reserving = SetFileInformationByHandle(win32::ToHandle(m_fd), FileAllocationInfo, &allocation,
                                             sizeof allocation) != FALSE;
}

// A range can be given back only in a sparse file, which the staging file is
// not: closing it frees its blocks at once.
void RawFile::release(std::int64_t, std::int64_t) noexcept {
    m_releasing = false;
}

void RawFile::readAt(void* buffer, std::size_t size, std::int64_t offset, std::size_t* done) const {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t got = 0;
    if (done != nullptr) *done = 0;
    while (got < size) {
        const std::uint64_t at = static_cast<std::uint64_t>(offset) + got;
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min(size - got, kMaxTransfer));
        if (!ReadFile(win32::ToHandle(m_fd), out + got, want, &n, &position)) {
            if (GetLastError() == ERROR_HANDLE_EOF) throw FileError(EIO);
            throw win32::LastFileError();
        }
        if (n == 0) throw FileError(EIO);
        got += n;
        if (done != nullptr) *done = got;
    }
}

void RawFile::writeAll(const void* data, std::size_t size, std::size_t* done) {
    const auto* in = static_cast<const unsigned char*>(data);
    if (done != nullptr) *done = 0;
    while (size > 0) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min(size, kMaxTransfer));
        if (!WriteFile(win32::ToHandle(m_fd), in, want, &n, nullptr)) throw win32::LastFileError();
        if (n == 0) throw FileError(EIO);
        in += n;
        m_length += n;
        size -= n;
        if (done != nullptr) *done += n;
    }
}

void RawFile::writeAt(const void* data, std::size_t size, std::int64_t offset, std::size_t* done) {
    const auto* in = static_cast<const unsigned char*>(data);
    std::size_t put = 0;
    if (done != nullptr) *done = 0;
    while (put < size) {
        const std::uint64_t at = static_cast<std::uint64_t>(offset) + put;
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min(size - put, kMaxTransfer));
        if (!WriteFile(win32::ToHandle(m_fd), in + put, want, &n, &position))
            throw win32::LastFileError();
        if (n == 0) throw FileError(EIO);
        put += n;
        if (done != nullptr) *done = put;
    }
}

// Windows has no gathering write for files opened for buffered use; each
// piece is one write.
void RawFile::writeAt(std::span<const WritePiece> pieces, std::int64_t offset, std::size_t* done) {
    std::size_t put = 0;
    if (done != nullptr) *done = 0;
    for (const WritePiece& piece : pieces) {
        std::size_t wrote = 0;
        try {
            writeAt(piece.data, piece.size, offset + static_cast<std::int64_t>(put), &wrote);
        } catch (...) {
            if (done != nullptr) *done = put + wrote;
            throw;
        }
        put += wrote;
        if (done != nullptr) *done = put;
    }
}

void RawFile::truncate(std::int64_t size) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    if (!SetFileInformationByHandle(win32::ToHandle(m_fd), FileEndOfFileInfo, &end, sizeof end))
        throw win32::LastFileError();
}

void RawFile::flush() {
    if (!FlushFileBuffers(win32::ToHandle(m_fd))) throw win32::LastFileError();
}

// Windows writes a file's cached bytes behind it on its own and has no
// call to start that sooner.
void RawFile::startFlush() noexcept {}

std::optional<FileIdentity> IdentityOf(const std::string& nativePath) {
    // No access asked for, so that even a file nobody may read is known.
    const HANDLE handle = CreateFileW(win32::ApiPath(nativePath).c_str(), 0, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<FileIdentity> identity;
    try {
        identity = win32::InfoOf(handle).identity;
    } catch (const FileError&) {
    }
    CloseHandle(handle);
    return identity;
}

}  // namespace stowbin::platform
