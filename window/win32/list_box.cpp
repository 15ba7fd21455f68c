/*
 * Wraps list box messages in typed calls that hold no state, so each answer comes straight from
 * the control.
 */
#include "window/win32/list_box.h"

#include "platform/win32/wide_text.h"
#include "window/win32/control.h"

namespace stowbin::window::win32 {

HWND MakeListBox(HWND parent, int id, DWORD style) {
    return MakeChild(parent, L"LISTBOX",
                     WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                         LBS_HASSTRINGS | style,
                     id);
}

int RowCount(HWND list) {
    return static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
}

int CaretRow(HWND list) {
    // Also catches LB_ERR (-1) from a failed count.
    if (RowCount(list) <= 0) return -1;
    return static_cast<int>(SendMessageW(list, LB_GETCARETINDEX, 0, 0));
}

bool RowSelected(HWND list, int row) {
    // LB_GETSEL gives LB_ERR (-1) for a row out of range, so a plain nonzero test would call it
    // selected.
    return SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0;
}

void InsertRow(HWND list, int row, const std::string& text) {
    // LBS_HASSTRINGS makes the list copy the text, so the buffer need only outlast this call.
    SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(platform::win32::Wide(text).c_str()));
}

}  // namespace stowbin::window::win32
