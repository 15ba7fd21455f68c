/*
 * Keeps one folder descriptor and runs each lock, lookup, removal and creation against it. A
 * folder comes from open, which owns the descriptor; a move hands it on and leaves -1 behind, and
 * the destructor closes what is left. System errors are raised as FileError, except where a lookup
 * or a lock may fail quietly.
 */
#include "platform/output_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_error.h"

namespace stowbin::platform {

OutputFolder::OutputFolder(OutputFolder&& other) noexcept : m_fd(other.m_fd) {
    other.m_fd = -1;
}

OutputFolder& OutputFolder::operator=(OutputFolder&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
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
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return false;
        // EINTR tries again; other errors let the run go on without a lock.
        if (errno != EINTR) return true;
    }
    return true;
}

void OutputFolder::removeEntry(const std::string& name) {
    struct stat status {};
    // What cannot be looked up is not deleted; creating the file then says why.
    if (::fstatat(m_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (S_ISDIR(status.st_mode)) return;
    // ENOENT means the entry went away after the lookup, which is the result wanted.
    if (::unlinkat(m_fd, name.c_str(), 0) != 0 && errno != ENOENT) throw FileError(errno);
}

void OutputFolder::removeFile(const std::string& name, const FileIdentity& file) {
    struct stat status {};
    if (::fstatat(m_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return;
    // Device and inode together identify a file, so a name that was given to another one is left
    // alone.
    if (FileIdentity{status.st_dev, status.st_ino} != file) return;
    if (::unlinkat(m_fd, name.c_str(), 0) != 0 && errno != ENOENT) throw FileError(errno);
}

RawFile OutputFolder::createNew(const std::string& name, Access access) {
    const bool isPrivate = access == Access::Private;
    // With O_CREAT, O_EXCL fails with EEXIST on a taken name, even a dangling link.
    const int flags = (isPrivate ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    const int fd = ::openat(m_fd, name.c_str(), flags, isPrivate ? 0600 : 0666);
    if (fd < 0) throw FileError(errno);
    return RawFile::adopt(fd);
}

}  // namespace stowbin::platform
