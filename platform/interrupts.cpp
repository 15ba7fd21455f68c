/*
 * Turns SIGINT, SIGTERM and SIGHUP into a number that can be polled. The handler writes one
 * atomic, which PendingInterrupt reads; catching saves the earlier actions and restoring puts them
 * back. A noted number outlives the restore and is cleared by the next catch.
 */
#include "platform/interrupts.h"

#include <signal.h>

#include <array>
#include <atomic>

namespace stowbin::platform {

namespace {

constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};

// Written by the handler, so it must be lock-free to be async-signal-safe.
std::atomic<int> g_pending{0};
static_assert(std::atomic<int>::is_always_lock_free);

std::array<struct sigaction, kSignals.size()> g_previous{};
bool g_caught = false;

extern "C" void noteInterrupt(int signal) {
    int none = 0;
    // Swaps only when the value is 0: with SIGINT noted, a later SIGTERM changes nothing.
    g_pending.compare_exchange_strong(none, signal);
}

}  // namespace

void CatchInterrupts() {
    // A second pass would save noteInterrupt itself as the previous action, and the real one would
    // be lost.
    if (g_caught) return;
    g_pending.store(0);
    struct sigaction action {};
    action.sa_handler = noteInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    g_caught = true;
}

void RestoreInterrupts() {
    if (!g_caught) return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    g_caught = false;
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
