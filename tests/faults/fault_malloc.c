// A fault library for LD_PRELOAD: makes one allocation fail, the way memory
// runs out under a limit or on a crowded machine.
//
//   STOWBIN_FAULT_PATH   counting starts once this path is opened (as the
//                        program names it, or a folder's path, a slash and
//                        the name), so that start-up is left alone
//   STOWBIN_FAULT_NTH    the Nth malloc after that returns NULL (1 is the
//                        first); without it nothing fails
//   STOWBIN_FAULT_LOG    one line per failed allocation
//   STOWBIN_FAULT_TALLY  at exit, the number of allocations counted
//
// It hands the allocations to the C library's own allocator, so it cannot
// be combined with a sanitizer's.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

extern void* __libc_malloc(size_t size);

static atomic_int armed;
static atomic_llong counted;
static long long nth = -1;
static const char* watched;
static const char* logPath;
static const char* tallyPath;
static int (*real_openat)(int, const char*, int, ...);

__attribute__((constructor)) static void setUp(void) {
    real_openat = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, "openat64");
    watched = getenv("STOWBIN_FAULT_PATH");
    logPath = getenv("STOWBIN_FAULT_LOG");
    tallyPath = getenv("STOWBIN_FAULT_TALLY");
    const char* text = getenv("STOWBIN_FAULT_NTH");
    if (text != NULL && *text != '\0') nth = strtoll(text, NULL, 0);
}

static void writeLine(const char* path, const char* line) {
    if (path == NULL || real_openat == NULL) return;
    const int fd = real_openat(AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    (void)!write(fd, line, strlen(line));
    close(fd);
}

__attribute__((destructor)) static void tearDown(void) {
    char line[32];
    snprintf(line, sizeof line, "%lld\n", (long long)atomic_load(&counted));
    writeLine(tallyPath, line);
}

void* malloc(size_t size) {
    if (atomic_load_explicit(&armed, memory_order_relaxed)) {
        const long long n = atomic_fetch_add(&counted, 1) + 1;
        if (n == nth) {
            writeLine(logPath, "malloc\n");
            errno = ENOMEM;
            return NULL;
        }
    }
    return __libc_malloc(size);
}

static void arm(int dirfd, const char* path) {
    if (watched == NULL || path == NULL) return;
    int chosen = strcmp(path, watched) == 0;
    if (!chosen && path[0] != '/' && dirfd != AT_FDCWD) {
        char link[64];
        char full[8192];
        snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        const ssize_t length = readlink(link, full, sizeof full - 1);
        if (length > 0 && (size_t)length + 1 + strlen(path) < sizeof full) {
            full[length] = '/';
            strcpy(full + length + 1, path);
            chosen = strcmp(full, watched) == 0;
        }
    }
    if (chosen) atomic_store(&armed, 1);
}

static mode_t modeOf(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t)va_arg(args, int) : 0;
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    arm(AT_FDCWD, path);
    return real_openat(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    arm(AT_FDCWD, path);
    return real_openat(AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    arm(dirfd, path);
    return real_openat(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    arm(dirfd, path);
    return real_openat(dirfd, path, flags, mode);
}
