// A fault library for LD_PRELOAD: makes one allocation fail, the way memory
// runs out under a limit or on a crowded machine.
//
//   STOWBIN_FAULT_PATH   counting starts once this path is opened (as the
//                        program names it, or a folder's path, a slash and
//                        the name), so that start-up is left alone; unset
//                        or empty, it starts as main is called, after the
//                        loader and the libraries' own set-up
//   STOWBIN_FAULT_PROGRAM  with counting from main, only the program started
//                        as this argv[0] counts, not a wrapper that runs it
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

#include "preload_support.h"

extern void* __libc_malloc(size_t size);

static atomic_int armed;
static atomic_llong counted;
static long long nth = -1;
static const char* watched;
static const char* logPath;
static const char* tallyPath;
static const char* program;
static int (*real_openat)(int, const char*, int, ...);

__attribute__((constructor)) static void setUp(void) {
    real_openat = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, "openat64");
    watched = getenv("STOWBIN_FAULT_PATH");
    logPath = getenv("STOWBIN_FAULT_LOG");
    tallyPath = getenv("STOWBIN_FAULT_TALLY");
    program = getenv("STOWBIN_FAULT_PROGRAM");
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

// The C library calls main through here, so counting can start at its
// first line: whatever allocates before main is none of the program's doing.
typedef int (*MainFunction)(int, char**, char**);
typedef int (*StartMainFunction)(MainFunction, int, char**, void (*)(void), void (*)(void),
                                 void (*)(void), void*);
static MainFunction realMain;

static int armedMain(int argc, char** argv, char** envp) {
    atomic_store(&armed, 1);
    return realMain(argc, argv, envp);
}

int __libc_start_main(MainFunction main, int argc, char** argv, void (*init)(void),
                      void (*fini)(void), void (*rtldFini)(void), void* stackEnd) {
    const StartMainFunction start = (StartMainFunction)dlsym(RTLD_NEXT, "__libc_start_main");
    realMain = main;
    const int fromMain = (watched == NULL || *watched == '\0') &&
                         (program == NULL || (argc > 0 && strcmp(argv[0], program) == 0));
    return start(fromMain ? armedMain : main, argc, argv, init, fini, rtldFini, stackEnd);
}

// Counting starts when the chosen file is opened.
static int openArming(int dirfd, const char* path, int flags, mode_t mode) {
    if (namesChosenFile(dirfd, path, watched)) atomic_store(&armed, 1);
    return real_openat(dirfd, path, flags, mode);
}

STOWBIN_OPEN_FUNCTIONS(openArming)
