/*
 * Works on the entries of one folder through an open descriptor, so names still resolve in that
 * folder if it is renamed meanwhile. New files come from createNew with a name, or from
 * createUnnamed without one until nameFile links them in; both go through adoptCreated, which
 * records device and inode. removeFile and sizeIfNames compare that identity with what the name
 * stands for now, so that another file put in its place is not taken for this one.
 */
#include "platform/output_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file_error.h"

namespace stowbin::platform {

namespace {

FileIdentity identityOf(const struct stat& status) {
    return FileIdentity{status.st_dev, status.st_ino};
}

}  // namespace

// A newly created file and its identity. A file whose identity cannot be
// read is deleted again at once: nothing could tell it from another later.
RawFile OutputFolder::adoptCreated(const std::string& name, NativeHandle fd) const {
    struct stat status {};
    if (::fstat(fd, &status) == 0) return RawFile(fd, identityOf(status));
    // Saved first, because unlinkat and close may overwrite errno.
    const int error = errno;
    // createUnnamed passes an empty name; its file has no entry to remove and vanishes with the
    // close.
    if (!name.empty()) ::unlinkat(m_fd, name.c_str(), 0);
    ::close(fd);
    throw FileError(error);
}

OutputFolder::OutputFolder(OutputFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, kNoHandle)), m_lock(std::exchange(other.m_lock, kNoHandle)) {}

OutputFolder& OutputFolder::operator=(OutputFolder&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = std::exchange(other.m_fd, kNoHandle);
        m_lock = std::exchange(other.m_lock, kNoHandle);  // flock needs no handle of its own
    }
    return *this;
}

OutputFolder::~OutputFolder() {
    if (m_fd >= 0) ::close(m_fd);
}

OutputFolder OutputFolder::open(const std::string& nativePath) {
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw FileError(errno);
    return OutputFolder(fd);
}

bool OutputFolder::tryLock() {
    // Only a lock held elsewhere gives false. A file system that cannot lock gives true as well,
    // so true does not prove that a lock is held.
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return false;
        if (errno != EINTR) return true;
    }
    return true;
}

EntryKind OutputFolder::kindOf(const std::string& name) const {
    struct stat status {};
    // Without following links, a dangling link is reported as Link rather than Missing.
    if (::fstatat(m_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return EntryKind::Missing;
        throw FileError(errno);
    }
    switch (status.st_mode & S_IFMT) {
        case S_IFREG:
            return EntryKind::File;
        case S_IFLNK:
            return EntryKind::Link;
        case S_IFDIR:
            return EntryKind::Folder;
        case S_IFIFO:
            return EntryKind::Fifo;
        case S_IFSOCK:
            return EntryKind::Socket;
        default:
            return EntryKind::Device;
    }
}

// Unlinking a name removes only that name, a link's included, so whatever
// stands there may go.
bool OutputFolder::removeEntry(const std::string& name) {
    struct stat status {};
    // What cannot be looked up is not deleted; creating the file then says why.
    if (::fstatat(m_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return true;
    // False means that a folder stands there and nothing was removed.
    if (S_ISDIR(status.st_mode)) return false;
    // ENOENT means that the entry went away after the lookup, which is the result wanted.
    if (::unlinkat(m_fd, name.c_str(), 0) != 0 && errno != ENOENT) throw FileError(errno);
    return true;
}

bool OutputFolder::removeFile(const std::string& name, const FileIdentity& file) {
    struct stat status {};
    if (::fstatat(m_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return false;
        throw FileError(errno);
    }
    // False covers both a name that is gone and one that now stands for another file.
    if (identityOf(status) != file) return false;
    if (::unlinkat(m_fd, name.c_str(), 0) == 0) return true;
    if (errno == ENOENT) return false;
    throw FileError(errno);
}

RawFile OutputFolder::createNew(const std::string& name, Access access) {
    const bool isPrivate = access == Access::Private;
    // O_EXCL makes an existing name fail with EEXIST, even a dangling link, so nothing already
    // there is opened or overwritten.
    const int flags = (isPrivate ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    // The umask can narrow 0666 further; 0600 keeps a private file to its owner from the moment it
    // exists.
    const int fd = ::openat(m_fd, name.c_str(), flags, isPrivate ? 0600 : 0666);
    if (fd < 0) throw FileError(errno);
    return adoptCreated(name, fd);
}

RawFile OutputFolder::createUnnamed() {
    // Read access too: a part of the staging copy is read back.
    const int fd = ::openat(m_fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    // Kernels without such files report EISDIR, file systems EOPNOTSUPP.
    if (fd < 0 && (errno == EISDIR || errno == EOPNOTSUPP)) throw FileError(EOPNOTSUPP);
    if (fd < 0) throw FileError(errno);
    return adoptCreated("", fd);
}

void OutputFolder::nameFile(const RawFile& file, const std::string& name) {
    // Through /proc, linking an open file needs no privilege.
    const std::string self = "/proc/self/fd/" + std::to_string(file.m_fd);
    // linkat never replaces an entry: an existing name fails with EEXIST.
    if (::linkat(AT_FDCWD, self.c_str(), m_fd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
    // ENOENT can also come from the target folder, so the second way is tried only when
    // /proc/self/fd itself is absent.
    if (errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0) throw FileError(errno);
    if (::linkat(file.m_fd, "", m_fd, name.c_str(), AT_EMPTY_PATH) != 0) throw FileError(errno);
}

void OutputFolder::replace(const std::string& from, const std::string& to) {
    // The rename is atomic: whoever opens `to` gets the old file or the new one, never a mixture
    // or a gap.
    if (::renameat(m_fd, from.c_str(), m_fd, to.c_str()) != 0) throw FileError(errno);
}

void OutputFolder::flush() {
    // Syncing the folder makes its entries durable, which syncing a file does not promise. EINVAL
    // comes from file systems that cannot sync a folder and counts as done.
    while (::fsync(m_fd) != 0) {
        if (errno == EINVAL) return;
        if (errno != EINTR) throw FileError(errno);
    }
}

std::optional<std::int64_t> OutputFolder::sizeIfNames(const std::string& name,
                                                      const FileIdentity& file) const {
    struct stat status {};
    // Any failed lookup gives an empty result here, not only a missing name.
    if (::fstatat(m_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    if (!S_ISREG(status.st_mode) || identityOf(status) != file) return std::nullopt;
    return status.st_size;
}

}  // namespace stowbin::platform
