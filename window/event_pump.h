// Lets pending window events through, cheaply enough to be called at every
// 1024-byte mark of a run: the Qt event loop is pumped only when the last
// pump is more than a few milliseconds old, so a click is still handled
// within a few milliseconds.
#pragma once

#include <chrono>
#include <functional>

namespace stowbin::window {

class EventPump {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kInterval = std::chrono::milliseconds(4);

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
