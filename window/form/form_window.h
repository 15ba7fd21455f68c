// The window as the form's handlers see it: its caption, its boxes and its
// events, with one implementation per toolkit.
#pragma once

#include <string_view>

#include "engine/host.h"
#include "window/form/message_box.h"

namespace stowbin::window::form {

class FormWindow {
public:
    virtual void setWindowCaption(std::string_view caption) = 0;
    // Takes the window off the screen, as a confirmed exit during a run does
    // while the run deletes its files.
    virtual void hideWindow() = 0;
    // Shows a modal box over the window and returns the button pressed; with
    // Yes and No, Yes is the default button.
    virtual MessageAnswer message(std::string_view prompt, std::string_view title, MessageIcon icon,
                                  MessageButtons buttons) = 0;
    // Handles every pending event of the window, then returns.
    virtual void pumpEvents() = 0;
    // While on, calls the form's fileSearchNews() about once a frame.
    virtual void tickFileSearch(bool on) = 0;

protected:
    ~FormWindow() = default;
};

}  // namespace stowbin::window::form
