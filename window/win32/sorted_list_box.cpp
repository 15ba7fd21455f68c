#include "window/win32/sorted_list_box.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "platform/win32/wide_text.h"
#include "window/win32/list_box.h"

namespace stowbin::window::win32 {

namespace {

// The paths of a drop, in its order, handed on; the drop's memory is given
// back in every case.
LRESULT CALLBACK TakesDrops(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR self) {
    if (message != WM_DROPFILES) return DefSubclassProc(list, message, wParam, lParam);
    const auto drop = reinterpret_cast<HDROP>(wParam);
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0), L'\0');
        if (path.empty()) continue;
        DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
        paths.push_back(platform::win32::Narrow(path));
    }
    DragFinish(drop);
    auto* box = reinterpret_cast<SortedListBox*>(self);
    if (!paths.empty() && box->FilesDropped) box->FilesDropped(paths);
    return 0;
}

}  // namespace

SortedListBox::SortedListBox(HWND parent, int id)
    : Win32Control(MakeListBox(parent, id, LBS_EXTENDEDSEL | LBS_MULTICOLUMN | WS_HSCROLL)) {}

std::int16_t SortedListBox::ListIndex() const {
    return static_cast<std::int16_t>(CaretRow(handle()));
}

bool SortedListBox::Selected(std::int16_t index) const {
    return RowSelected(handle(), index);
}

bool SortedListBox::AddItem(const std::string& entry) {
    const int row = m_entries.insert(entry);
    if (row < 0) return false;
    InsertRow(handle(), row, entry);
    return true;
}

void SortedListBox::RemoveItem(std::int16_t index) {
    if (index < 0 || index >= m_entries.count()) return;
    m_entries.remove(index);
    SendMessageW(handle(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void SortedListBox::acceptFileDrops() {
    SetWindowSubclass(handle(), TakesDrops, 1, reinterpret_cast<DWORD_PTR>(this));
    DragAcceptFiles(handle(), TRUE);
}

void SortedListBox::command(WORD code) {
    if (code == LBN_DBLCLK && CaretRow(handle()) >= 0 && DblClick) DblClick();
}

void SortedListBox::fitColumns() {
    RECT inside{};
    GetClientRect(handle(), &inside);
    SendMessageW(handle(), LB_SETCOLUMNWIDTH, static_cast<WPARAM>(std::max<LONG>(1, inside.right)),
                 0);
}

}  // namespace stowbin::window::win32
