// What the two preloaded fault libraries share: knowing the chosen file by
// the path it is opened with, and standing in for the C library's four
// functions that open a file.
#pragma once

#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

// Whether `path`, relative to the folder open as `dirfd`, is `chosen`: the
// path exactly as the program names it, or a folder's path, a slash and the
// name.
static int namesChosenFile(int dirfd, const char* path, const char* chosen) {
    if (chosen == NULL || path == NULL) return 0;
    if (path[0] == '/' || dirfd == AT_FDCWD) return strcmp(path, chosen) == 0;
    char link[64];
    char full[8192];
    snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
    const ssize_t length = readlink(link, full, sizeof full - 1);
    if (length <= 0) return 0;
    const size_t used = (size_t)length;
    const size_t name = strlen(path);
    if (used + 1 + name >= sizeof full) return 0;
    full[used] = '/';
    memcpy(full + used + 1, path, name + 1);
    return strcmp(full, chosen) == 0;
}

static mode_t modeOf(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t)va_arg(args, int) : 0;
}

// Defines open, open64, openat and openat64, each handing its call to
// `opener(dirfd, path, flags, mode)`.
#define STOWBIN_OPEN_FUNCTIONS(opener)                          \
    int open(const char* path, int flags, ...) {                \
        va_list args;                                           \
        va_start(args, flags);                                  \
        const mode_t mode = modeOf(flags, args);                \
        va_end(args);                                           \
        return opener(AT_FDCWD, path, flags, mode);             \
    }                                                           \
    int open64(const char* path, int flags, ...) {              \
        va_list args;                                           \
        va_start(args, flags);                                  \
        const mode_t mode = modeOf(flags, args);                \
        va_end(args);                                           \
        return opener(AT_FDCWD, path, flags, mode);             \
    }                                                           \
    int openat(int dirfd, const char* path, int flags, ...) {   \
        va_list args;                                           \
        va_start(args, flags);                                  \
        const mode_t mode = modeOf(flags, args);                \
        va_end(args);                                           \
        return opener(dirfd, path, flags, mode);                \
    }                                                           \
    int openat64(int dirfd, const char* path, int flags, ...) { \
        va_list args;                                           \
        va_start(args, flags);                                  \
        const mode_t mode = modeOf(flags, args);                \
        va_end(args);                                           \
        return opener(dirfd, path, flags, mode);                \
    }
