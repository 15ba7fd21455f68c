// A push button. A "&" in its caption marks the access key.
#pragma once

#include <functional>

#include "window/form/controls.h"
#include "window/win32/control.h"

namespace stowbin::window::win32 {

// Wraps a system push button and turns its click notification into a call of Click. The code
// arrives through command; codes other than BN_CLICKED, and clicks while Click is empty, do
// nothing.
class CommandButton : public Win32Control<form::CommandButton>, public CommandTarget {
public:
    CommandButton(HWND parent, int id)
        : Win32Control(MakeChild(parent, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, id)) {}

    std::string Caption() const { return WindowText(handle()); }
    void setCaption(const std::string& caption) override { SetWindowText(handle(), caption); }

    void command(WORD code) override {
        if (code == BN_CLICKED && Click) Click();
    }

    std::function<void()> Click;
};

}  // namespace stowbin::window::win32
