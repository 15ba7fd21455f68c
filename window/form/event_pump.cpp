/*
 * Runs the two callbacks at most once per interval, measured from the end of the last pump.
 */
#include "window/form/event_pump.h"

namespace stowbin::window::form {

bool EventPump::processEvents() {
    if (m_pumped && Clock::now() - m_lastPump <= kInterval) return false;
    if (m_beforePump) m_beforePump();
    m_pump();
    m_pumped = true;
    m_lastPump = Clock::now();
    return true;
}

}  // namespace stowbin::window::form
