#include "platform/interrupts.h"

#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace stowbin::platform {

namespace {

// Every signal that would end the process at once by default and that
// comes from outside it rather than from a fault of its own: a CPU-time
// limit or a timer ends a run as SIGTERM does, with its files cleaned up.
// SIGPIPE is left alone (a console host ignores it) and SIGXFSZ is ignored
// by the process set-up, so that it is a write error.
struct CaughtSignal {
    int number;
    const char* name;
};
constexpr std::array<CaughtSignal, 12> kSignals{{
    {SIGINT, "SIGINT"},
    {SIGTERM, "SIGTERM"},
    {SIGHUP, "SIGHUP"},
    {SIGQUIT, "SIGQUIT"},
    {SIGALRM, "SIGALRM"},
    {SIGUSR1, "SIGUSR1"},
    {SIGUSR2, "SIGUSR2"},
    {SIGXCPU, "SIGXCPU"},
    {SIGVTALRM, "SIGVTALRM"},
    {SIGPROF, "SIGPROF"},
    {SIGIO, "SIGIO"},
    {SIGPWR, "SIGPWR"},
}};

// Written by the handler, so it must be lock-free to be async-signal-safe.
std::atomic<int> g_pending{0};
static_assert(std::atomic<int>::is_always_lock_free);

std::array<struct sigaction, kSignals.size()> g_previous{};
std::array<bool, kSignals.size()> g_installed{};
bool g_caught = false;

extern "C" void noteInterrupt(int signal) {
    int none = 0;
    g_pending.compare_exchange_strong(none, signal);
}

}  // namespace

// A signal that was ignored when the program started stays ignored, as
// nohup and a shell's background jobs expect. Without SA_RESTART a caught
// signal ends a blocking call with EINTR, so that a write to a pipe nobody
// reads cannot hold the run.
void CatchInterrupts() {
    if (g_caught) return;
    g_pending.store(0);
    struct sigaction action {};
    action.sa_handler = noteInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i].number, nullptr, &g_previous[i]);
        g_installed[i] = g_previous[i].sa_handler != SIG_IGN;
        if (g_installed[i]) ::sigaction(kSignals[i].number, &action, nullptr);
    }
    g_caught = true;
}

void RestoreInterrupts() {
    if (!g_caught) return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        if (g_installed[i]) ::sigaction(kSignals[i].number, &g_previous[i], nullptr);
    g_caught = false;
}

InterruptsHeld::InterruptsHeld() {
    sigset_t held;
    sigset_t previous;
    sigemptyset(&held);
    for (const CaughtSignal& signal : kSignals) sigaddset(&held, signal.number);
    pthread_sigmask(SIG_BLOCK, &held, &previous);
    static_assert(sizeof previous <= sizeof m_previous);
    std::memcpy(m_previous, &previous, sizeof previous);
}

InterruptsHeld::~InterruptsHeld() {
    sigset_t previous;
    std::memcpy(&previous, m_previous, sizeof previous);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void RequestStop() {
    noteInterrupt(SIGTERM);
}

int PendingInterrupt() {
    return g_pending.load(std::memory_order_relaxed);
}

const char* InterruptName(int signal) {
    const auto caught =
        std::find_if(kSignals.begin(), kSignals.end(),
                     [signal](const CaughtSignal& s) { return s.number == signal; });
    return caught != kSignals.end() ? caught->name : "a signal";
}

}  // namespace stowbin::platform
