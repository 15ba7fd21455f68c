#include "window/win32/sorted_list_box.h"

#include <algorithm>

#include "window/win32/list_box.h"

namespace stowbin::window::win32 {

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
