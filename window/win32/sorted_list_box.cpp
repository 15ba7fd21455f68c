#include "window/win32/sorted_list_box.h"

#include <algorithm>

#include "platform/folder_listing.h"
#include "window/controls/control_error.h"
#include "window/win32/list_box.h"

namespace stowbin::window::win32 {

SortedListBox::SortedListBox(HWND parent, int id)
    : Win32Control(MakeListBox(parent, id, LBS_EXTENDEDSEL | LBS_MULTICOLUMN | WS_HSCROLL)) {}

const std::string& SortedListBox::List(std::int16_t index) const {
    static const std::string none;
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size()) return none;
    return m_entries[static_cast<std::size_t>(index)];
}

std::int16_t SortedListBox::ListIndex() const {
    return static_cast<std::int16_t>(CaretRow(handle()));
}

bool SortedListBox::Selected(std::int16_t index) const {
    return RowSelected(handle(), index);
}

bool SortedListBox::AddItem(const std::string& entry) {
    if (m_entries.size() >= static_cast<std::size_t>(kMaxListEntries)) return false;
    const auto place =
        std::upper_bound(m_entries.begin(), m_entries.end(), entry, platform::NameLess);
    const int row = static_cast<int>(place - m_entries.begin());
    m_entries.insert(place, entry);
    m_listed.insert(entry);
    InsertRow(handle(), row, entry);
    return true;
}

void SortedListBox::RemoveItem(std::int16_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size()) return;
    m_listed.erase(m_listed.find(m_entries[static_cast<std::size_t>(index)]));
    m_entries.erase(m_entries.begin() + index);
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
