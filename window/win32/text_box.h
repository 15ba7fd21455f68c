// A one-line edit box. A text longer than the box scrolls within it.
#pragma once

#include "window/form/controls.h"
#include "window/win32/control.h"

namespace stowbin::window::win32 {

class TextBox : public Win32Control<form::TextBox> {
public:
    TextBox(HWND parent, int id)
        : Win32Control(MakeChild(parent, L"EDIT", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, id)) {}

    std::string Text() const override { return WindowText(handle()); }
    void setText(std::string_view text) { SetWindowText(handle(), text); }
};

}  // namespace stowbin::window::win32
