// A recorder for LD_PRELOAD: writes down, in the order the program makes
// them, the calls that decide what a crash leaves on the disk (flushing a
// file or a folder, giving a file a name, renaming one) and what it tells
// its user (writes to standard output and error), so that a test can check
// that nothing is called complete before it is on the disk.
//
//   STOWBIN_RECORD_LOG   the file the lines are appended to:
//                          fsync DEVICE:INODE
//                          fdatasync DEVICE:INODE
//                          linkat NEW-NAME
//                          renameat OLD-NAME NEW-NAME
//                          out TEXT, err TEXT   (up to the first line end)
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_once_t once = PTHREAD_ONCE_INIT;

static ssize_t (*real_write)(int, const void*, size_t);
static int (*real_fsync)(int);
static int (*real_fdatasync)(int);
static int (*real_linkat)(int, const char*, int, const char*, int);
static int (*real_renameat)(int, const char*, int, const char*);
static const char* logPath;

static void setUp(void) {
    real_write = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    real_fsync = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    real_fdatasync = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    real_linkat = (int (*)(int, const char*, int, const char*, int))dlsym(RTLD_NEXT, "linkat");
    real_renameat = (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
    logPath = getenv("STOWBIN_RECORD_LOG");
}

static void record(const char* line) {
    pthread_once(&once, setUp);
    if (logPath == NULL) return;
    pthread_mutex_lock(&lock);
    const int fd = open(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
        real_write(fd, line, strlen(line));
        real_write(fd, "\n", 1);
        close(fd);
    }
    pthread_mutex_unlock(&lock);
}

static void recordFile(const char* call, int fd) {
    struct stat status;
    char line[128];
    if (fstat(fd, &status) != 0) memset(&status, 0, sizeof status);
    snprintf(line, sizeof line, "%s %llu:%llu", call, (unsigned long long)status.st_dev,
             (unsigned long long)status.st_ino);
    record(line);
}

ssize_t write(int fd, const void* data, size_t size) {
    pthread_once(&once, setUp);
    if (fd == 1 || fd == 2) {
        char line[128];
        size_t length = size < 100 ? size : 100;
        const char* end = memchr(data, '\n', length);
        if (end != NULL) length = (size_t)(end - (const char*)data);
        snprintf(line, sizeof line, "%s %.*s", fd == 1 ? "out" : "err", (int)length,
                 (const char*)data);
        record(line);
    }
    return real_write(fd, data, size);
}

int fsync(int fd) {
    pthread_once(&once, setUp);
    const int result = real_fsync(fd);
    recordFile("fsync", fd);
    return result;
}

int fdatasync(int fd) {
    pthread_once(&once, setUp);
    const int result = real_fdatasync(fd);
    recordFile("fdatasync", fd);
    return result;
}

int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags) {
    pthread_once(&once, setUp);
    const int result = real_linkat(olddirfd, oldpath, newdirfd, newpath, flags);
    char line[512];
    snprintf(line, sizeof line, "linkat %s", newpath);
    if (result == 0) record(line);
    return result;
}

int renameat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath) {
    pthread_once(&once, setUp);
    const int result = real_renameat(olddirfd, oldpath, newdirfd, newpath);
    char line[1024];
    snprintf(line, sizeof line, "renameat %s %s", oldpath, newpath);
    if (result == 0) record(line);
    return result;
}
