// The modal message boxes of the window, behind one small service so that
// tests can answer them.
#pragma once

#include <windows.h>

#include <string_view>

#include "engine/host.h"
#include "window/form/message_box.h"

namespace stowbin::window::win32 {

class MessageBoxes {
public:
    virtual form::MessageAnswer show(HWND owner, std::string_view prompt, std::string_view title,
                                     MessageIcon icon, form::MessageButtons buttons) = 0;

protected:
    ~MessageBoxes() = default;
};

// The system's own box, with the exclamation or information icon. A carriage
// return in the prompt is shown as a line break.
class SystemMessageBoxes final : public MessageBoxes {
public:
    form::MessageAnswer show(HWND owner, std::string_view prompt, std::string_view title,
                             MessageIcon icon, form::MessageButtons buttons) override;
};

}  // namespace stowbin::window::win32
