// The event pump of the Qt window: the Qt event loop, let through at most
// once a frame.
#pragma once

#include <QCoreApplication>
#include <functional>

#include "window/form/event_pump.h"

namespace stowbin::window {

class EventPump : public form::EventPump {
public:
    explicit EventPump(std::function<void()> beforePump)
        : form::EventPump(std::move(beforePump), [] { QCoreApplication::processEvents(); }) {}
};

}  // namespace stowbin::window
