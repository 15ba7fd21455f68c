// The window's real message boxes under Wine: their buttons, the default
// one, their icon and the prompt's line breaks, read from the box while it
// is up and answered by a key, as a user answers it.
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "window/win32/message_boxes.h"

namespace stowbin::window::win32 {
namespace {

struct SeenBox {
    bool found = false;
    int defaultButton = 0;
    int focused = 0;
    bool hasYes = false, hasNo = false, hasOk = false, hasIcon = false;
    std::wstring prompt;
};

// This process's box of that title, if it is up.
HWND OwnBox(const wchar_t* title) {
    for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", title); box != nullptr;
         box = FindWindowExW(nullptr, box, L"#32770", title)) {
        DWORD process = 0;
        GetWindowThreadProcessId(box, &process);
        if (process == GetCurrentProcessId()) return box;
    }
    return nullptr;
}

// Waits for the box of that title, reads it, then presses Enter on it.
SeenBox AnswerWithEnter(const wchar_t* title) {
    SeenBox seen;
    HWND box = nullptr;
    for (int i = 0; i < 300 && box == nullptr; ++i) {
        box = OwnBox(title);
        if (box == nullptr) Sleep(20);
    }
    for (int i = 0; i < 300 && box != nullptr && !IsWindowVisible(box); ++i) Sleep(20);
    if (box == nullptr) return seen;
    seen.found = true;
    // The default button is the one the box gives the focus to.
    GUITHREADINFO focus{};
    focus.cbSize = sizeof focus;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &focus) &&
        focus.hwndFocus != nullptr) {
        seen.focused = GetDlgCtrlID(focus.hwndFocus);
    }
    for (int button : {IDOK, IDYES, IDNO}) {
        HWND control = GetDlgItem(box, button);
        if (control != nullptr &&
            (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            seen.defaultButton = button;
        }
    }
    seen.hasYes = GetDlgItem(box, IDYES) != nullptr;
    seen.hasNo = GetDlgItem(box, IDNO) != nullptr;
    seen.hasOk = GetDlgItem(box, IDOK) != nullptr;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16]{};
        GetClassNameW(child, className, 16);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if (std::wstring(className) != L"Static") continue;
        if ((style & SS_TYPEMASK) == SS_ICON) {
            seen.hasIcon = true;
        } else {
            std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(child)) + 1, L'\0');
            text.resize(static_cast<std::size_t>(
                GetWindowTextW(child, text.data(), static_cast<int>(text.size()))));
            if (text.size() > seen.prompt.size()) seen.prompt = text;
        }
    }
    PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
    return seen;
}

TEST(Win32MessageBoxes, YesIsTheDefaultAndEnterAnswersYes) {
    SystemMessageBoxes boxes;
    SeenBox seen;
    std::thread reader([&seen] { seen = AnswerWithEnter(L"Really exit?"); });
    const form::MessageAnswer answer =
        boxes.show(nullptr, "You have not taken any backup yet.\rAre you sure?", "Really exit?",
                   MessageIcon::Exclamation, form::MessageButtons::YesNo);
    reader.join();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(answer, form::MessageAnswer::Yes);
    EXPECT_EQ(seen.defaultButton, IDYES);
    EXPECT_EQ(seen.focused, IDYES);
    EXPECT_TRUE(seen.hasYes && seen.hasNo);
    EXPECT_FALSE(seen.hasOk);
    EXPECT_TRUE(seen.hasIcon);
    // A carriage return breaks the line, and is shown as nothing else.
    EXPECT_EQ(seen.prompt, L"You have not taken any backup yet.\nAre you sure?");
}

TEST(Win32MessageBoxes, AnInformationBoxHasOnlyOk) {
    SystemMessageBoxes boxes;
    SeenBox seen;
    std::thread reader([&seen] { seen = AnswerWithEnter(L"Archiving complete"); });
    const form::MessageAnswer answer =
        boxes.show(nullptr, "Done.\r\nHave a nice day!", "Archiving complete",
                   MessageIcon::Information, form::MessageButtons::Ok);
    reader.join();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(answer, form::MessageAnswer::Ok);
    EXPECT_TRUE(seen.hasOk);
    EXPECT_EQ(seen.defaultButton, IDOK);
    EXPECT_EQ(seen.focused, IDOK);
    EXPECT_FALSE(seen.hasYes || seen.hasNo);
    EXPECT_TRUE(seen.hasIcon);
    EXPECT_EQ(seen.prompt, L"Done.\nHave a nice day!");
}

}  // namespace
}  // namespace stowbin::window::win32
