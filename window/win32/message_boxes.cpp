/*
 * Shows the system's modal message box and turns the button pressed into an answer. The prompt's
 * line ends are rewritten first, then an OverOwner lives around the MessageBoxW call. It hooks the
 * calling thread, and the hook moves the box when it is activated and then removes itself. The
 * hook and the owner's handle are thread-local statics, because a hook procedure is given no
 * pointer to an object.
 */
#include "window/win32/message_boxes.h"

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace stowbin::window::win32 {
namespace {

// The system puts a box in the middle of the screen or of its owner as it
// sees fit; a hook of the thread moves it over its owner as it is first
// activated, within the screen the owner is on.
class OverOwner {
public:
    explicit OverOwner(HWND owner) {
        s_owner = owner;
        s_hook = SetWindowsHookExW(WH_CBT, onEvent, nullptr, GetCurrentThreadId());
    }
    ~OverOwner() { unhook(); }
    OverOwner(const OverOwner&) = delete;
    OverOwner& operator=(const OverOwner&) = delete;

private:
    // Runs once the box is placed and again from the destructor, which covers a box that was never
    // activated. Clearing the handle makes the second call do nothing.
    static void unhook() {
        if (s_hook != nullptr) UnhookWindowsHookEx(s_hook);
        s_hook = nullptr;
    }

    static LRESULT CALLBACK onEvent(int code, WPARAM wParam, LPARAM lParam) {
        const auto box = reinterpret_cast<HWND>(wParam);
        // For HCBT_ACTIVATE, wParam is the window about to become active. The owner test passes
        // over the thread's other windows.
        if (code == HCBT_ACTIVATE && GetWindow(box, GW_OWNER) == s_owner) {
            centreOverOwner(box);
            unhook();
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static void centreOverOwner(HWND box) {
        // A hidden or minimized owner has no useful place on the screen, so the system's choice
        // stands.
        if (!IsWindowVisible(s_owner) || IsIconic(s_owner)) return;
        RECT owner{};
        RECT place{};
        GetWindowRect(s_owner, &owner);
        GetWindowRect(box, &place);
        const LONG width = place.right - place.left;
        const LONG height = place.bottom - place.top;
        MONITORINFO screen{};
        screen.cbSize = sizeof screen;
        GetMonitorInfoW(MonitorFromWindow(s_owner, MONITOR_DEFAULTTONEAREST), &screen);
        const RECT& work = screen.rcWork;
        // On a work area from 0 to 1920, a box 400 wide wanted at 1700 goes to 1520. For a box
        // larger than the area the outer max wins, keeping its left or top edge in view.
        auto within = [](LONG at, LONG size, LONG first, LONG last) {
            return std::max(first, std::min(at, last - size));
        };
        const LONG left =
            within((owner.left + owner.right - width) / 2, width, work.left, work.right);
        const LONG top =
            within((owner.top + owner.bottom - height) / 2, height, work.top, work.bottom);
        SetWindowPos(box, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    static inline thread_local HWND s_owner = nullptr;
    static inline thread_local HHOOK s_hook = nullptr;
};

}  // namespace

// The box is modal to its owner, which takes no input while it shows.
form::MessageAnswer SystemMessageBoxes::show(HWND owner, std::string_view prompt,
                                             std::string_view title, MessageIcon icon,
                                             form::MessageButtons buttons) {
    std::wstring text;
    bool afterCarriageReturn = false;
    for (wchar_t c : platform::win32::Wide(prompt)) {
        // The carriage return before it has already become a line feed, so a pair gives one break;
        // a lone line feed is kept.
        if (c == L'\n' && afterCarriageReturn) {
            afterCarriageReturn = false;
            continue;
        }
        afterCarriageReturn = c == L'\r';
        text += afterCarriageReturn ? L'\n' : c;
    }
    UINT style = MB_APPLMODAL | MB_SETFOREGROUND;
    style |= icon == MessageIcon::Exclamation ? MB_ICONEXCLAMATION : MB_ICONINFORMATION;
    style |= buttons == form::MessageButtons::YesNo ? MB_YESNO | MB_DEFBUTTON1 : MB_OK;
    const OverOwner placed(owner);
    const int pressed =
        MessageBoxW(owner, text.c_str(), platform::win32::Wide(title).c_str(), style);
    // With Yes and No, any result but IDYES counts as No, also the 0 of a box that could not be
    // shown.
    if (buttons == form::MessageButtons::Ok) return form::MessageAnswer::Ok;
    return pressed == IDYES ? form::MessageAnswer::Yes : form::MessageAnswer::No;
}

}  // namespace stowbin::window::win32
