// The list box calls the three list controls share.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace stowbin::window::win32 {

// The system's list box: LBS_NOTIFY and the common look; extended
// selection where asked.
HWND MakeListBox(HWND parent, int id, DWORD style);

int RowCount(HWND list);
// The row with the keyboard's mark; -1 in an empty list.
int CaretRow(HWND list);
bool RowSelected(HWND list, int row);
void InsertRow(HWND list, int row, const std::string& text);  // -1 appends

}  // namespace stowbin::window::win32
