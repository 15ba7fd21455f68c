// What every Win32 control does for the form, and how the window hands a
// control the notifications its parent receives for it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace stowbin::window::win32 {

// A control that hears of its own notifications (WM_COMMAND's code).
class CommandTarget {
public:
    virtual void command(WORD code) = 0;

protected:
    ~CommandTarget() = default;
};

// Makes a child window of one of the system's classes, hidden until placed.
HWND MakeChild(HWND parent, const wchar_t* className, DWORD style, int id,
               std::wstring_view text = {});

template <class Interface>
class Win32Control : public Interface {
public:
    HWND handle() const { return m_handle; }

    void SetEnabled(bool enabled) final { EnableWindow(m_handle, enabled ? TRUE : FALSE); }
    void SetVisible(bool visible) final { ShowWindow(m_handle, visible ? SW_SHOWNA : SW_HIDE); }
    void SetFocus() final { ::SetFocus(m_handle); }
    bool takesFocus() const final {
        return IsWindowVisible(m_handle) != FALSE && IsWindowEnabled(m_handle) != FALSE;
    }

protected:
    explicit Win32Control(HWND handle) : m_handle(handle) {}
    ~Win32Control() = default;

private:
    HWND m_handle;
};

// The text of a window, as UTF-8.
std::string WindowText(HWND window);
void SetWindowText(HWND window, std::string_view text);

}  // namespace stowbin::window::win32
