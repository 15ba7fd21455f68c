// Lets pending window events through, cheaply enough to be called at every
// 1024-byte mark of a run: the Qt event loop is pumped only when the last
// pump is more than 16 ms old, one frame of a 60 Hz display, so a click is
// still handled at once to the eye, and the labels are not repainted more
// often than a screen shows them (at 4 ms, the repaints slowed a run of
// 128 MiB on two cores by about 4%).
#pragma once

#include <chrono>
#include <functional>

#include "platform/coarse_clock.h"

namespace stowbin::window {

class EventPump {
public:
    // Read at every mark, so a cheap clock: its few milliseconds of
    // resolution are well inside the interval.
    using Clock = platform::CoarseClock;
    static constexpr Clock::duration kInterval = std::chrono::milliseconds(16);

    // beforePump runs just before each real pump, to hand stored captions to
    // their widgets.
    explicit EventPump(std::function<void()> beforePump) : m_beforePump(std::move(beforePump)) {}

    // True if the event loop was pumped. The first call always pumps.
    bool processEvents();

private:
    std::function<void()> m_beforePump;
    Clock::time_point m_lastPump{};
    bool m_pumped = false;
};

}  // namespace stowbin::window
