/*
 * Keeps a list box's rows in step with a sorted set of entries, so that a row number means the
 * same entry in both. Single additions and removals change one row, while a batch rebuilds all
 * rows and then restores selection, caret and scroll position. Once drops are accepted, a window
 * procedure in front of the list's own turns each drop into a list of paths for FilesDropped.
 */
#include "window/win32/sorted_list_box.h"

#include <shellapi.h>

#include <algorithm>

#include "platform/win32/wide_text.h"
#include "window/win32/list_box.h"
#include "window/win32/own_window_procedure.h"

namespace stowbin::window::win32 {

namespace {

// The paths of a drop, in its order; the drop's memory is given back.
std::vector<std::string> DroppedPaths(HDROP drop) {
    std::vector<std::string> paths;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0), L'\0');
        if (path.empty()) continue;
        // The length asked for above leaves out the terminating null, but the buffer size must
        // count it; it lands on the string's own terminator.
        DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
        paths.push_back(platform::win32::Narrow(path));
    }
    DragFinish(drop);
    return paths;
}

}  // namespace

// The list's own procedure gets every message but a drop.
LRESULT CALLBACK SortedListBox::takesDrops(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* box = ProcedureOwner<SortedListBox>(list);
    if (message != WM_DROPFILES)
        return CallWindowProcW(box->m_listProc, list, message, wParam, lParam);
    const std::vector<std::string> paths = DroppedPaths(reinterpret_cast<HDROP>(wParam));
    // The paths are already copied and the drop released, so the handler depends on nothing of the
    // drop.
    if (!paths.empty() && box->FilesDropped) box->FilesDropped(paths);
    return 0;
}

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
    // A negative row means the entry was not inserted, so the box gets no row either.
    if (row < 0) return false;
    InsertRow(handle(), row, entry);
    return true;
}

void SortedListBox::AddItems(const std::vector<std::string>& sorted) {
    if (sorted.empty()) return;
    const std::int16_t before = m_entries.count();
    std::vector<int> selected(static_cast<std::size_t>(before));
    // The buffer has room for every row and is cut to the number selected. LB_GETSELITEMS gives -1
    // on an error, which becomes 0 rather than a huge size.
    selected.resize(static_cast<std::size_t>(std::max<LRESULT>(
        0, SendMessageW(handle(), LB_GETSELITEMS, static_cast<WPARAM>(selected.size()),
                        reinterpret_cast<LPARAM>(selected.data())))));
    const int caret = CaretRow(handle());
    const int top = static_cast<int>(SendMessageW(handle(), LB_GETTOPINDEX, 0, 0));
    // Maps each old row to its new one: adding a and c to b and d gives 1 and 3, so a selected row
    // 1 is selected again as row 3.
    const std::vector<int> moved = m_entries.insertSorted(sorted);
    std::vector<std::wstring> rows;
    std::size_t characters = 0;
    for (std::int16_t row = 0; row < m_entries.count(); ++row) {
        rows.push_back(platform::win32::Wide(m_entries.at(row)));
        // One more for each row's terminating null, as LB_INITSTORAGE is told the bytes to
        // reserve.
        characters += rows.back().size() + 1;
    }
    SendMessageW(handle(), WM_SETREDRAW, FALSE, 0);
    SendMessageW(handle(), LB_RESETCONTENT, 0, 0);
    SendMessageW(handle(), LB_INITSTORAGE, rows.size(), characters * sizeof(wchar_t));
    for (const std::wstring& row : rows)
        SendMessageW(handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    for (const int row : selected)
        SendMessageW(handle(), LB_SETSEL, TRUE, moved[static_cast<std::size_t>(row)]);
    if (caret >= 0 && caret < before)
        SendMessageW(handle(), LB_SETCARETINDEX, moved[static_cast<std::size_t>(caret)], FALSE);
    // Comes after the caret, because setting the caret can scroll the list to bring it into view.
    if (top > 0 && top < before)
        SendMessageW(handle(), LB_SETTOPINDEX, moved[static_cast<std::size_t>(top)], 0);
    SendMessageW(handle(), WM_SETREDRAW, TRUE, 0);
    // Turning redraw on again paints nothing by itself.
    InvalidateRect(handle(), nullptr, TRUE);
}

void SortedListBox::RemoveItem(std::int16_t index) {
    if (index < 0 || index >= m_entries.count()) return;
    m_entries.remove(index);
    SendMessageW(handle(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void SortedListBox::acceptFileDrops() {
    // Call this once: a second call would store takesDrops as the procedure it replaced, and it
    // would then call itself without end. The control keeps this object's address, so the object
    // must stay where it is.
    m_listProc = TakeWindowProcedure(handle(), this, takesDrops);
    DragAcceptFiles(handle(), TRUE);
}

void SortedListBox::command(WORD code) {
    // A double click counts only when the caret is on a row.
    if (code == LBN_DBLCLK && CaretRow(handle()) >= 0 && DblClick) DblClick();
}

void SortedListBox::fitColumns() {
    RECT inside{};
    GetClientRect(handle(), &inside);
    // A client rectangle starts at 0, so its right edge is the width; at least 1 is passed while
    // the list has no size yet.
    SendMessageW(handle(), LB_SETCOLUMNWIDTH, static_cast<WPARAM>(std::max<LONG>(1, inside.right)),
                 0);
}

}  // namespace stowbin::window::win32
