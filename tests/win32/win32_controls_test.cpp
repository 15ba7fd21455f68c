// The Win32 controls' own rules, on real controls in a hidden window: what
// the log pane shows for the line ends a run writes, and the order of the
// list of files to back up.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/win32/wide_text.h"
#include "window/win32/sorted_list_box.h"
#include "window/win32/status_pane.h"

namespace stowbin::window::win32 {
namespace {

class HiddenWindow {
public:
    HiddenWindow()
        : m_window(CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 400, 300, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr)) {}
    ~HiddenWindow() { DestroyWindow(m_window); }
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;
    HWND handle() const { return m_window; }

private:
    HWND m_window;
};

// The lines the pane shows, as the box itself counts and reads them.
std::vector<std::wstring> ShownLines(const StatusPane& pane) {
    std::vector<std::wstring> lines;
    const auto count = static_cast<int>(SendMessageW(pane.handle(), EM_GETLINECOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t buffer[256]{};
        buffer[0] = static_cast<wchar_t>(255);
        const auto length = SendMessageW(pane.handle(), EM_GETLINE, static_cast<WPARAM>(i),
                                         reinterpret_cast<LPARAM>(buffer));
        std::wstring line(buffer, static_cast<std::size_t>(length));
        while (!line.empty() && (line.back() == L'\r' || line.back() == L'\n')) line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST(Win32StatusPane, EveryLineEndIsOneLineBreakAndTheTextIsKeptAsWritten) {
    HiddenWindow window;
    StatusPane pane(window.handle(), 1);
    // Wide enough that no line of the test wraps.
    SetWindowPos(pane.handle(), nullptr, 0, 0, 380, 280, SWP_NOZORDER);
    pane.setText("Working...\n\n");
    pane.appendText("Original size: \t3 bytes\r");
    pane.appendText("\nZipped size: \t1 bytes\rCompression: \t66%\r\n");
    pane.appendText("caf\xc3\xa9\n");
    pane.showPending();
    EXPECT_EQ(pane.Text(),
              "Working...\n\nOriginal size: \t3 bytes\r\nZipped size: \t1 bytes\rCompression: "
              "\t66%\r\ncaf\xc3\xa9\n");
    const std::vector<std::wstring> expected{L"Working...",
                                             L"",
                                             L"Original size: \t3 bytes",
                                             L"Zipped size: \t1 bytes",
                                             L"Compression: \t66%",
                                             L"caf\u00e9",
                                             L""};
    EXPECT_EQ(ShownLines(pane), expected);

    // New text replaces the old, and the caret goes where it is put.
    pane.setText("one\ntwo\n");
    pane.setSelStart(131072);
    pane.showPending();
    EXPECT_EQ(ShownLines(pane), (std::vector<std::wstring>{L"one", L"two", L""}));
    DWORD start = 0;
    SendMessageW(pane.handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    EXPECT_EQ(start, 8u);
}

TEST(Win32SortedListBox, KeepsTheEntriesInOrderWithoutRegardToCase) {
    HiddenWindow window;
    SortedListBox list(window.handle(), 1);
    for (const char* entry : {"c:\\b.txt", "c:\\A.txt", "c:\\a.txt", "c:\\C\\z", "c:\\\xc3\xa9"}) {
        EXPECT_TRUE(list.AddItem(entry));
    }
    std::vector<std::string> shown;
    for (int row = 0; row < SendMessageW(list.handle(), LB_GETCOUNT, 0, 0); ++row) {
        wchar_t buffer[64]{};
        SendMessageW(list.handle(), LB_GETTEXT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(buffer));
        shown.push_back(platform::win32::Narrow(buffer));
    }
    std::vector<std::string> entries;
    for (std::int16_t i = 0; i < list.ListCount(); ++i) entries.push_back(list.List(i));
    EXPECT_EQ(entries, (std::vector<std::string>{"c:\\A.txt", "c:\\a.txt", "c:\\b.txt", "c:\\C\\z",
                                                 "c:\\\xc3\xa9"}));
    EXPECT_EQ(shown, entries);  // the rows show the entries in the same order
    EXPECT_TRUE(list.Contains("c:\\a.txt"));
    list.RemoveItem(1);
    EXPECT_FALSE(list.Contains("c:\\a.txt"));
    EXPECT_EQ(SendMessageW(list.handle(), LB_GETCOUNT, 0, 0), 4);
}

}  // namespace
}  // namespace stowbin::window::win32
