// Runs a program with arguments and environment additions, capturing its
// standard output, standard error and exit status. A program can also be
// started and left running, to be paused, changed around and resumed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace stowbin::test {

struct ProgramResult {
    int status = -1;  // exit status, or -1 if the program did not exit normally
    int signal = 0;   // the signal that ended it, if one did
    std::string out;
    std::string err;
};

// Where the program's standard output goes.
enum class Output {
    Captured,  // a file, read back into ProgramResult::out
    Closed,    // no descriptor 1 at all
    Full,      // /dev/full: every write fails with ENOSPC
    Pipe,      // a pipe whose reading end the test holds
    Broken,    // a pipe whose reading end is closed before the program starts
};

struct ProgramSetUp {
    Output out = Output::Captured;
    bool closeStandardInput = false;
    bool closeStandardError = false;
};

class RunningProgram {
public:
    RunningProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& environment, ProgramSetUp setUp = {})
        : m_setUp(setUp) {
        std::vector<std::string> argStrings{program};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argStrings) argv.push_back(a.data());
        argv.push_back(nullptr);

        std::vector<std::string> envStrings(environment);
        for (char** e = environ; *e != nullptr; ++e) envStrings.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : envStrings) envp.push_back(e.data());
        envp.push_back(nullptr);

        int pipeEnds[2] = {-1, -1};
        const bool pipe = setUp.out == Output::Pipe || setUp.out == Output::Broken;
        if (pipe && ::pipe2(pipeEnds, O_CLOEXEC) != 0) return;
        if (setUp.out == Output::Broken) {
            ::close(pipeEnds[0]);
            pipeEnds[0] = -1;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (setUp.closeStandardInput)
            posix_spawn_file_actions_addclose(&actions, 0);
        else
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        switch (setUp.out) {
            case Output::Captured:
                posix_spawn_file_actions_addopen(&actions, 1, m_capture.file("out").c_str(),
                                                 O_WRONLY | O_CREAT | O_TRUNC, 0600);
                break;
            case Output::Closed:
                posix_spawn_file_actions_addclose(&actions, 1);
                break;
            case Output::Full:
                posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
                break;
            case Output::Pipe:
            case Output::Broken:
                posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
                break;
        }
        if (setUp.closeStandardError)
            posix_spawn_file_actions_addclose(&actions, 2);
        else
            posix_spawn_file_actions_addopen(&actions, 2, m_capture.file("err").c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
        m_pipe = pipeEnds[0];
    }
    ~RunningProgram() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_pipe >= 0) ::close(m_pipe);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t pid() const { return m_pid; }

    // The reading end of the program's standard output, for Output::Pipe.
    int pipe() const { return m_pipe; }
    void closePipe() {
        if (m_pipe >= 0) ::close(m_pipe);
        m_pipe = -1;
    }

    // Waits until the program stops itself (SIGSTOP); false if it ended.
    bool waitUntilStopped() {
        int status = 0;
        if (::waitpid(m_pid, &status, WUNTRACED) != m_pid) return false;
        if (WIFSTOPPED(status)) return true;
        m_ended = status;
        return false;
    }

    void resume() const { ::kill(m_pid, SIGCONT); }

    // Whether the program ends within the time; wait() then tells how.
    bool endsWithin(std::chrono::milliseconds time) {
        const auto deadline = std::chrono::steady_clock::now() + time;
        while (m_ended < 0) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_ended = status;
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) return false;
            ::usleep(5'000);
        }
        return true;
    }

    ProgramResult wait() {
        ProgramResult result;
        if (m_pid <= 0) return result;
        int status = m_ended;
        if (status < 0) ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
        if (m_setUp.out == Output::Captured) result.out = ReadFile(m_capture.file("out"));
        if (!m_setUp.closeStandardError) result.err = ReadFile(m_capture.file("err"));
        return result;
    }

private:
    TempDir m_capture;
    ProgramSetUp m_setUp;
    pid_t m_pid = -1;
    int m_pipe = -1;
    int m_ended = -1;  // the status, if the program ended while awaited as stopped
};

inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::vector<std::string>& environment = {},
                                ProgramSetUp setUp = {}) {
    return RunningProgram(program, args, environment, setUp).wait();
}

}  // namespace stowbin::test
