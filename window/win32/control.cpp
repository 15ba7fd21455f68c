/*
 * Creates child windows and carries window text between the program's narrow strings and the
 * system's wide ones.
 */
#include "window/win32/control.h"

#include "platform/win32/wide_text.h"

namespace stowbin::window::win32 {

HWND MakeChild(HWND parent, const wchar_t* className, DWORD style, int id, std::wstring_view text) {
    // A string view need not end in a NUL, which CreateWindowExW needs, so the text is copied
    // first.
    const std::wstring caption(text);
    return CreateWindowExW(0, className, caption.c_str(), WS_CHILD | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

std::string WindowText(HWND window) {
    // The extra character is room for the terminating NUL; the count GetWindowTextW returns then
    // trims it.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return platform::win32::Narrow(text);
}

void SetWindowText(HWND window, std::string_view text) {
    SetWindowTextW(window, platform::win32::Wide(text).c_str());
}

}  // namespace stowbin::window::win32
