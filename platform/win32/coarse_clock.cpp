#include "platform/coarse_clock.h"

#include <windows.h>

namespace stowbin::platform {

// The performance counter: a few nanoseconds to read on current systems,
// and far finer than the 15 ms of the tick count.
CoarseClock::time_point CoarseClock::now() noexcept {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    const LONGLONG seconds = counter.QuadPart / frequency;
    const LONGLONG rest = counter.QuadPart % frequency;
    return time_point(std::chrono::seconds(seconds) +
                      std::chrono::nanoseconds(rest * 1'000'000'000 / frequency));
}

}  // namespace stowbin::platform
