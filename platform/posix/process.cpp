/*
 * Prepares the standard descriptors and signals of the process, and reports on its output, its
 * memory failure and its cores.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace stowbin::platform {

void PrepareProcess() {
    // The upward order matters: with 0 and 2 closed, the first open gets 0 and the second gets 2,
    // as no lower number is free by then.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open returns the lowest free descriptor, which is this one.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) ::close(opened);
    }
    ::signal(SIGXFSZ, SIG_IGN);
}

bool StandardOutputClosed() {
    return ::fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF;
}

void MarkProgramRunning() {}

void IgnoreBrokenPipes() {
    ::signal(SIGPIPE, SIG_IGN);
}

int ReportOutOfMemory() noexcept {
    static constexpr char kText[] = "Error: out of memory\n";
    // One write, since stdio might want a buffer.
    (void)!::write(STDERR_FILENO, kText, sizeof kText - 1);
    return 1;
}

unsigned UsableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int usable = sched_getaffinity(0, sizeof cores, &cores) == 0
                           ? CPU_COUNT(&cores)
                           : static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when it cannot tell, hence the floor of 1.
    return usable > 0 ? static_cast<unsigned>(usable) : 1;
}

}  // namespace stowbin::platform
