// A fault library for LD_PRELOAD: makes one call on one file fail, the way a
// failing disk, a full file system or a broken network file system would.
//
//   STOWBIN_FAULT_PATH   the path, exactly as the program opens it
//   STOWBIN_FAULT_CALL   read, pread, write (write, pwrite and pwritev), close, open,
//                        fstat, fallocate, fsync or fdatasync
//   STOWBIN_FAULT_AT     for read, pread and write: the file offset (pread,
//                        pwrite) or the byte count on the descriptor (read,
//                        write) at which the call fails; the call that would
//                        cross it transfers the bytes before it first, so the
//                        caller also sees a short transfer; with ONCE or
//                        SIGNAL, a pwrite strikes only where it would write
//                        the byte at AT, as writes at places come in any
//                        order
//   STOWBIN_FAULT_NTH    fail the Nth such call instead (1 is the first);
//                        the only choice for close, open, fstat,
//                        fallocate, fsync and fdatasync
//   STOWBIN_FAULT_ERRNO  the error number reported (default EIO)
//   STOWBIN_FAULT_ONCE   when set, only the first fault strikes; later calls
//                        go through, as after a passing glitch
//   STOWBIN_FAULT_KILL   when set, the process kills itself with SIGKILL
//                        where the fault would strike, as a crash or a
//                        power cut would stop it
//   STOWBIN_FAULT_SIGNAL the process sends itself this signal where the
//                        fault would strike, once, and the call then goes
//                        through: SIGSTOP pauses it there for a test to
//                        change the world, SIGTERM asks it to stop
//   STOWBIN_FAULT_SHORT  at most this many bytes per read or write on the
//                        file, to exercise the callers' resume loops
//
//   STOWBIN_FAULT_NO_TMPFILE  when set, every open of a file with no name
//                        (O_TMPFILE) fails with EOPNOTSUPP, as on a file
//                        system that has no such files
//
// The path may be reached relative to an open folder: what is watched is
// the folder's path, a slash and the name. A file with no name is opened as
// the folder's path and "/.".
//
// Every fault it injects is counted in the file named by STOWBIN_FAULT_LOG
// (one line per fault), so a test can tell that the fault really happened.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include "preload_support.h"

enum Call {
    CALL_NONE,
    CALL_READ,
    CALL_PREAD,
    CALL_WRITE,
    CALL_CLOSE,
    CALL_OPEN,
    CALL_FSTAT,
    CALL_FALLOCATE,
    CALL_FSYNC,
    CALL_FDATASYNC
};

#define MAX_FDS 4096

static struct {
    int ready;
    const char* path;
    enum Call call;
    long long at;        // -1: not set
    long long nth;       // -1: not set
    long long shortest;  // 0: not set
    int error;
    int signal;  // 0: fail the call instead
    int once;
    int fired;
    int noTmpfile;
    const char* log;
    long long calls;          // calls of the chosen kind on the file so far
    long long done[MAX_FDS];  // bytes read or written through each descriptor
    unsigned char watched[MAX_FDS];
} fault;

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_once_t once = PTHREAD_ONCE_INIT;

static ssize_t (*real_read)(int, void*, size_t);
static int (*real_fallocate)(int, int, off_t, off_t);
static ssize_t (*real_pread)(int, void*, size_t, off_t);
static ssize_t (*real_write)(int, const void*, size_t);
static ssize_t (*real_pwrite)(int, const void*, size_t, off_t);
static ssize_t (*real_pwritev)(int, const struct iovec*, int, off_t);
static int (*real_close)(int);
static int (*real_openat)(int, const char*, int, ...);
static int (*real_fstat)(int, struct stat*);
static int (*real_fsync)(int);
static int (*real_fdatasync)(int);

static long long number(const char* name, long long fallback) {
    const char* text = getenv(name);
    return text != NULL && *text != '\0' ? strtoll(text, NULL, 0) : fallback;
}

static void setUp(void) {
    real_read = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
    real_pread = (ssize_t(*)(int, void*, size_t, off_t))dlsym(RTLD_NEXT, "pread64");
    real_write = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    real_pwrite = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite64");
    real_pwritev = (ssize_t(*)(int, const struct iovec*, int, off_t))dlsym(RTLD_NEXT, "pwritev64");
    real_close = (int (*)(int))dlsym(RTLD_NEXT, "close");
    real_openat = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, "openat64");
    real_fstat = (int (*)(int, struct stat*))dlsym(RTLD_NEXT, "fstat64");
    real_fallocate = (int (*)(int, int, off_t, off_t))dlsym(RTLD_NEXT, "fallocate64");
    real_fsync = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    real_fdatasync = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");

    fault.path = getenv("STOWBIN_FAULT_PATH");
    const char* call = getenv("STOWBIN_FAULT_CALL");
    fault.call = CALL_NONE;
    if (call != NULL) {
        if (strcmp(call, "read") == 0) fault.call = CALL_READ;
        if (strcmp(call, "pread") == 0) fault.call = CALL_PREAD;
        if (strcmp(call, "write") == 0) fault.call = CALL_WRITE;
        if (strcmp(call, "close") == 0) fault.call = CALL_CLOSE;
        if (strcmp(call, "open") == 0) fault.call = CALL_OPEN;
        if (strcmp(call, "fstat") == 0) fault.call = CALL_FSTAT;
        if (strcmp(call, "fallocate") == 0) fault.call = CALL_FALLOCATE;
        if (strcmp(call, "fsync") == 0) fault.call = CALL_FSYNC;
        if (strcmp(call, "fdatasync") == 0) fault.call = CALL_FDATASYNC;
    }
    fault.noTmpfile = getenv("STOWBIN_FAULT_NO_TMPFILE") != NULL;
    fault.at = number("STOWBIN_FAULT_AT", -1);
    fault.nth = number("STOWBIN_FAULT_NTH", -1);
    fault.shortest = number("STOWBIN_FAULT_SHORT", 0);
    fault.error = (int)number("STOWBIN_FAULT_ERRNO", EIO);
    fault.log = getenv("STOWBIN_FAULT_LOG");
    fault.signal = (int)number("STOWBIN_FAULT_SIGNAL", getenv("STOWBIN_FAULT_KILL") ? SIGKILL : 0);
    fault.once = getenv("STOWBIN_FAULT_ONCE") != NULL || fault.signal != 0;
    fault.ready = 1;
}

static void prepare(void) {
    pthread_once(&once, setUp);
}

static int isWatched(int fd) {
    return fd >= 0 && fd < MAX_FDS && fault.watched[fd];
}

static void note(const char* what) {
    if (fault.log != NULL) {
        const int fd =
            real_openat(AT_FDCWD, fault.log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            real_write(fd, what, strlen(what));
            real_write(fd, "\n", 1);
            real_close(fd);
        }
    }
    if (fault.signal == SIGSTOP) {
        // Sent to this thread, it stops the whole process before the call
        // goes on; sent to the process, another thread may take it while
        // this one makes its call first.
        syscall(SYS_tgkill, getpid(), (pid_t)syscall(SYS_gettid), SIGSTOP);
    } else if (fault.signal != 0) {
        // To the process, as a signal from outside comes, not to this thread.
        kill(getpid(), fault.signal);
    }
}

// Called under the lock with the verdict for one call: with ONCE, only the
// first failure stands.
static int strikes(int fail) {
    if (!fail || (fault.once && fault.fired)) return 0;
    fault.fired = 1;
    return 1;
}

// The calls of the chosen kind are counted under the lock; true when this
// one is the Nth.
static int nthCallFails(void) {
    if (fault.nth < 0) return 0;
    return ++fault.calls == fault.nth;
}

// How much of a transfer of `size` bytes starting at `position` may go
// through; -1 when the call must fail at once.
static long long allowed(long long position, size_t size, int holdingOnly) {
    long long room = (long long)size;
    if (fault.shortest > 0 && room > fault.shortest) room = fault.shortest;
    if (fault.at >= 0) {
        if (holdingOnly && position > fault.at) return room;
        if (position >= fault.at && size > 0) return -1;
        if (position + room > fault.at) room = fault.at - position;
    }
    return room;
}

// For a call that fails whole or goes through (open, fstat, fallocate):
// counts it, and true when it is to fail, with errno set. Where a signal is
// set instead, it is sent and the call goes through.
static int failsWhole(const char* name) {
    pthread_mutex_lock(&lock);
    const int fail = strikes(nthCallFails());
    pthread_mutex_unlock(&lock);
    if (!fail) return 0;
    note(name);
    if (fault.signal != 0) return 0;
    errno = fault.error;
    return 1;
}

static int openWatched(int dirfd, const char* path, int flags, mode_t mode) {
    prepare();
    if (fault.noTmpfile && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const int chosen = namesChosenFile(dirfd, path, fault.path);
    if (chosen && fault.call == CALL_OPEN && failsWhole("open")) return -1;
    const int fd = real_openat(dirfd, path, flags, mode);
    if (fd >= 0 && fd < MAX_FDS) {
        pthread_mutex_lock(&lock);
        fault.watched[fd] = (unsigned char)chosen;
        fault.done[fd] = 0;
        pthread_mutex_unlock(&lock);
    }
    return fd;
}

STOWBIN_OPEN_FUNCTIONS(openWatched)

// read and write: positions are the bytes moved through the descriptor.
static ssize_t sequential(enum Call kind, int fd, void* buffer, const void* data, size_t size) {
    prepare();
    if (!isWatched(fd) || (fault.call != kind && fault.shortest == 0))
        return kind == CALL_READ ? real_read(fd, buffer, size) : real_write(fd, data, size);

    pthread_mutex_lock(&lock);
    long long room = (long long)size;
    int fail = 0;
    if (fault.call == kind) {
        fail = nthCallFails();
        if (!fail) {
            room = allowed(fault.done[fd], size, 0);
            fail = room < 0;
        }
        fail = strikes(fail);
        if (!fail && room < 0) room = (long long)size;
    } else if (fault.shortest > 0 && room > fault.shortest) {
        room = fault.shortest;
    }
    pthread_mutex_unlock(&lock);
    if (fail) {
        note(kind == CALL_READ ? "read" : "write");
        if (fault.signal == 0) {
            errno = fault.error;
            return -1;
        }
        room = (long long)size;
    }
    const ssize_t n = kind == CALL_READ ? real_read(fd, buffer, (size_t)room)
                                        : real_write(fd, data, (size_t)room);
    if (n > 0) {
        pthread_mutex_lock(&lock);
        fault.done[fd] += n;
        pthread_mutex_unlock(&lock);
    }
    return n;
}

ssize_t read(int fd, void* buffer, size_t size) {
    return sequential(CALL_READ, fd, buffer, NULL, size);
}

ssize_t write(int fd, const void* data, size_t size) {
    return sequential(CALL_WRITE, fd, NULL, data, size);
}

// pread and pwrite: positions are the file offsets.
static ssize_t positioned(enum Call kind, int fd, void* buffer, const void* data, size_t size,
                          off_t offset) {
    prepare();
    if (!isWatched(fd) || (fault.call != kind && fault.shortest == 0))
        return kind == CALL_PREAD ? real_pread(fd, buffer, size, offset)
                                  : real_pwrite(fd, data, size, offset);

    pthread_mutex_lock(&lock);
    long long room = (long long)size;
    int fail = 0;
    if (fault.call == kind) {
        fail = nthCallFails();
        if (!fail) {
            // Writes at places come in any order: a fault that strikes once
            // strikes the write of the byte at AT, not one past it.
            room = allowed((long long)offset, size, kind == CALL_WRITE && fault.once);
            fail = room < 0;
        }
        fail = strikes(fail);
        if (!fail && room < 0) room = (long long)size;
    } else if (fault.shortest > 0 && room > fault.shortest) {
        room = fault.shortest;
    }
    pthread_mutex_unlock(&lock);
    if (fail) {
        note(kind == CALL_PREAD ? "pread" : "pwrite");
        if (fault.signal == 0) {
            errno = fault.error;
            return -1;
        }
        room = (long long)size;
    }
    return kind == CALL_PREAD ? real_pread(fd, buffer, (size_t)room, offset)
                              : real_pwrite(fd, data, (size_t)room, offset);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
    return positioned(CALL_PREAD, fd, buffer, NULL, size, offset);
}

ssize_t pread64(int fd, void* buffer, size_t size, off_t offset) {
    return positioned(CALL_PREAD, fd, buffer, NULL, size, offset);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    return positioned(CALL_WRITE, fd, NULL, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
    return positioned(CALL_WRITE, fd, NULL, data, size, offset);
}

// A gathering write on a watched file is one pwrite of the pieces joined,
// so that it fails, resumes and counts as one call, as the kernel's does.
ssize_t pwritev(int fd, const struct iovec* pieces, int count, off_t offset) {
    prepare();
    if (!isWatched(fd)) return real_pwritev(fd, pieces, count, offset);
    size_t size = 0;
    for (int i = 0; i < count; ++i) size += pieces[i].iov_len;
    char* joined = malloc(size > 0 ? size : 1);
    if (joined == NULL) {
        errno = ENOMEM;
        return -1;
    }
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        memcpy(joined + at, pieces[i].iov_base, pieces[i].iov_len);
        at += pieces[i].iov_len;
    }
    const ssize_t written = positioned(CALL_WRITE, fd, NULL, joined, size, offset);
    const int error = errno;
    free(joined);
    errno = error;
    return written;
}

ssize_t pwritev64(int fd, const struct iovec* pieces, int count, off_t offset) {
    return pwritev(fd, pieces, count, offset);
}

// A failing close still releases the descriptor, as the kernel's does.
int close(int fd) {
    prepare();
    if (!isWatched(fd)) return real_close(fd);
    pthread_mutex_lock(&lock);
    fault.watched[fd] = 0;
    const int fail = strikes(fault.call == CALL_CLOSE && nthCallFails());
    pthread_mutex_unlock(&lock);
    const int result = real_close(fd);
    if (fail && fault.signal != 0) note("close");
    if (fail && fault.signal == 0 && result == 0) {
        note("close");
        errno = fault.error;
        return -1;
    }
    return result;
}

static int statWatched(int fd, struct stat* status) {
    prepare();
    if (isWatched(fd) && fault.call == CALL_FSTAT && failsWhole("fstat")) return -1;
    return real_fstat(fd, status);
}

int fstat(int fd, struct stat* status) {
    return statWatched(fd, status);
}

int fstat64(int fd, struct stat64* status) {
    return statWatched(fd, (struct stat*)status);
}

static int allocateWatched(int fd, int mode, off_t offset, off_t length) {
    prepare();
    if (isWatched(fd) && fault.call == CALL_FALLOCATE && failsWhole("fallocate")) return -1;
    return real_fallocate(fd, mode, offset, length);
}

int fallocate(int fd, int mode, off_t offset, off_t length) {
    return allocateWatched(fd, mode, offset, length);
}

int fallocate64(int fd, int mode, off_t offset, off_t length) {
    return allocateWatched(fd, mode, offset, length);
}

int fsync(int fd) {
    prepare();
    if (isWatched(fd) && fault.call == CALL_FSYNC && failsWhole("fsync")) return -1;
    return real_fsync(fd);
}

int fdatasync(int fd) {
    prepare();
    if (isWatched(fd) && fault.call == CALL_FDATASYNC && failsWhole("fdatasync")) return -1;
    return real_fdatasync(fd);
}
