// Runs one command, or several one after another, and writes what they cost
// to OUTFILE as one line:
//
//   WALL USER SYS MAXRSS
//
// WALL is the elapsed time in seconds from the first fork to the last wait,
// USER and SYS the CPU seconds of the commands and of every descendant they
// waited for (from wait4, summed over the commands), MAXRSS the largest peak
// resident memory in KiB among them (GNU time's %M).
//
//   runstat OUTFILE COMMAND [ARG...] [--then COMMAND [ARG...]]...
//
// The commands run without a shell, so no interpreter's time or pages are
// counted. runstat stops at the first command that fails and exits with its
// status (128 + N for signal N); OUTFILE is written in either case.

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
}

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: runstat OUTFILE COMMAND [ARG...] [--then COMMAND [ARG...]]...\n",
                   stderr);
        return 2;
    }
    // Split argv[2..] at each "--then" into null-terminated command lines.
    std::vector<std::vector<char*>> commands(1);
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--then") == 0) {
            commands.emplace_back();
        } else {
            commands.back().push_back(argv[i]);
        }
    }
    for (auto& command : commands) {
        if (command.empty()) {
            std::fputs("runstat: empty command\n", stderr);
            return 2;
        }
        command.push_back(nullptr);
    }

    double user = 0, sys = 0;
    long maxrss = 0;
    int result = 0;
    const double start = now();
    for (auto& command : commands) {
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("runstat: fork");
            return 1;
        }
        if (pid == 0) {
            execvp(command[0], command.data());
            std::perror(command[0]);
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) < 0) {
            std::perror("runstat: wait4");
            return 1;
        }
        user += seconds(usage.ru_utime);
        sys += seconds(usage.ru_stime);
        if (usage.ru_maxrss > maxrss) maxrss = usage.ru_maxrss;
        result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (result != 0) break;
    }
    const double wall = now() - start;

    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr || std::fprintf(out, "%.6f %.6f %.6f %ld\n", wall, user, sys, maxrss) < 0 ||
        std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return result;
}
