/*
 * Reads the kernel's coarse monotonic clock, trading resolution for a cheaper call, as seconds
 * plus nanoseconds.
 */
#include "platform/coarse_clock.h"

#include <time.h>

namespace stowbin::platform {

CoarseClock::time_point CoarseClock::now() noexcept {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

}  // namespace stowbin::platform
