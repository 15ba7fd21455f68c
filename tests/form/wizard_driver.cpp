// The driver's steps that are the same on every toolkit, made of its own.
#include "wizard_driver.h"

#include <algorithm>

namespace stowbin::window::test {

void Wizard::dropOnListed(const std::vector<std::string>& nativePaths) {
    startDropOnListed(nativePaths);
    finishSearch();
}

// A search that never ends fails the test rather than hanging it.
Wizard::SearchWatch Wizard::finishSearch() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point giveUp = Clock::now() + std::chrono::minutes(5);
    Clock::time_point last = m_dropped;
    Clock::duration longest{};
    int turnsWhileSearching = -1;
    bool searching = false;
    do {
        letEventsThrough();
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
        searching = searchingFiles();
        ++turnsWhileSearching;
    } while (searching && last < giveUp);
    return {.turnsWhileSearching = turnsWhileSearching,
            .longestWait = std::chrono::duration_cast<std::chrono::milliseconds>(longest)};
}

}  // namespace stowbin::window::test
