// A label: a caption broken into lines at word boundaries within its width.
// A single "&" marks an access key, "&&" shows one ampersand.
#pragma once

#include <string>
#include <string_view>

#include "window/form/controls.h"
#include "window/win32/control.h"

namespace stowbin::window::win32 {

class Label : public Win32Control<form::Label> {
public:
    enum class Align { Left, Right };
    Label(HWND parent, int id, Align align = Align::Left)
        : Win32Control(
              MakeChild(parent, L"STATIC", align == Align::Left ? SS_LEFT : SS_RIGHT, id)) {}

    const std::string& Caption() const { return m_caption; }
    void setCaption(std::string_view caption) {
        m_caption.assign(caption);
        m_pending = false;
        SetWindowText(handle(), m_caption);
    }
    void storeCaption(std::string_view caption) override {
        if (caption == m_caption) return;
        m_caption.assign(caption);
        m_pending = true;
    }
    void applyCaption() override {
        if (!m_pending) return;
        m_pending = false;
        SetWindowText(handle(), m_caption);
    }

private:
    std::string m_caption;
    bool m_pending = false;
};

}  // namespace stowbin::window::win32
