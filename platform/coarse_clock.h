// A monotonic clock that is cheap to read and accurate to a few
// milliseconds, for code that looks at the time very often to act rarely.
#pragma once

#include <time.h>

#include <chrono>

namespace stowbin::platform {

// CLOCK_MONOTONIC_COARSE: the time of the last timer tick, read in about
// 7 ns here against 28 ns for CLOCK_MONOTONIC (std::chrono::steady_clock).
struct CoarseClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<CoarseClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
        return time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
    }
};

}  // namespace stowbin::platform
