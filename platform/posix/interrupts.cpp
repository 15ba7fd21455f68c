#include "platform/interrupts.h"

#include <signal.h>

#include <array>
#include <atomic>
#include <cstring>

namespace stowbin::platform {

namespace {

constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};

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
        ::sigaction(kSignals[i], nullptr, &g_previous[i]);
        g_installed[i] = g_previous[i].sa_handler != SIG_IGN;
        if (g_installed[i]) ::sigaction(kSignals[i], &action, nullptr);
    }
    g_caught = true;
}

void RestoreInterrupts() {
    if (!g_caught) return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        if (g_installed[i]) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    g_caught = false;
}

InterruptsHeld::InterruptsHeld() {
    sigset_t held;
    sigset_t previous;
    sigemptyset(&held);
    for (const int signal : kSignals) sigaddset(&held, signal);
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
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

}  // namespace stowbin::platform
