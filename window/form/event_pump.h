// Lets pending window events through, cheaply enough to be called at every
// 1024-byte mark of a run: the window's events are pumped only when the last
// pump is more than 16 ms old, one frame of a 60 Hz display, so a click is
// still handled at once to the eye, and the labels are not repainted more
// often than a screen shows them, which slows a run.
#pragma once

#include <chrono>
#include <functional>

#include "platform/coarse_clock.h"

namespace stowbin::window::form {

class EventPump {
public:
    // Read at every mark, so a cheap clock: its few milliseconds of
    // resolution are well inside the interval.
    using Clock = platform::CoarseClock;
    static constexpr Clock::duration kInterval = std::chrono::milliseconds(16);

    // beforePump runs just before each real pump, to hand stored captions to
    // their controls; pump lets the toolkit handle its pending events.
    EventPump(std::function<void()> beforePump, std::function<void()> pump)
        : m_beforePump(std::move(beforePump)), m_pump(std::move(pump)) {}

    // True if the events were pumped. The first call always pumps.
    bool processEvents();

private:
    std::function<void()> m_beforePump;
    std::function<void()> m_pump;
    Clock::time_point m_lastPump{};
    bool m_pumped = false;
};

}  // namespace stowbin::window::form
