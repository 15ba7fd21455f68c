/*
 * Lets pending Qt events through unless kInterval or less has passed since the last pump ended,
 * and answers whether it did.
 */
#include "window/event_pump.h"

#include <QCoreApplication>

namespace stowbin::window {

bool EventPump::processEvents() {
    if (m_pumped && Clock::now() - m_lastPump <= kInterval) return false;
    if (m_beforePump) m_beforePump();
    QCoreApplication::processEvents();
    m_pumped = true;
    m_lastPump = Clock::now();
    return true;
}

}  // namespace stowbin::window
