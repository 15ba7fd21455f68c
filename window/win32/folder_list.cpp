/*
 * Shows the chain of folders down to the open one, then the folders inside it, and lets a row be
 * opened. Setting the path and opening a row both end in showFolder, which rebuilds the rows,
 * m_entryPaths and m_chainCount together. They must change as one: a row number indexes
 * m_entryPaths, and m_chainCount turns it into a ListIndex.
 */
#include "window/win32/folder_list.h"

#include "window/win32/list_box.h"
#include "window/win32/own_window_procedure.h"

namespace stowbin::window::win32 {

// Enter on the list opens the selected entry and presses no button; the
// list's own procedure gets every other message.
LRESULT CALLBACK FolderList::enterOpens(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* folders = ProcedureOwner<FolderList>(list);
    // IsDialogMessageW asks with the key in wParam; without this answer it would take Enter for
    // the default button and the list would get no WM_KEYDOWN.
    if (message == WM_GETDLGCODE && wParam == VK_RETURN) return DLGC_WANTALLKEYS;
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        folders->openSelected();
        return 0;
    }
    // TranslateMessage still makes a character of the key, which is kept from the list's own
    // handling.
    if (message == WM_CHAR && wParam == L'\r') return 0;
    return CallWindowProcW(folders->m_listProc, list, message, wParam, lParam);
}

FolderList::FolderList(HWND parent, int id, const platform::DriveTable& drives)
    : Win32Control(MakeListBox(parent, id, 0)),
      m_listProc(TakeWindowProcedure(handle(), this, enterOpens)),
      m_drives(drives) {}

void FolderList::setPath(const std::string& path) {
    const std::string target = form::NormalisedFolder(path);
    showFolder(target, form::FoldersToOpen(m_drives, target));
}

void FolderList::openSelected() {
    const int row = static_cast<int>(SendMessageW(handle(), LB_GETCURSEL, 0, 0));
    if (row < 0 || static_cast<std::size_t>(row) >= m_entryPaths.size()) return;
    // A copy, not a reference: showFolder clears m_entryPaths and goes on using the path.
    const std::string target = m_entryPaths[static_cast<std::size_t>(row)];
    showFolder(target, form::FoldersOfEntry(m_drives, target));
}

void FolderList::command(WORD code) {
    if (code == LBN_DBLCLK) openSelected();
}

void FolderList::showFolder(const std::string& path, const std::vector<std::string>& folders) {
    const form::FolderRows shown = form::FolderListRows(path, folders);

    SendMessageW(handle(), WM_SETREDRAW, FALSE, 0);
    SendMessageW(handle(), LB_RESETCONTENT, 0, 0);
    m_entryPaths.clear();
    for (const form::FolderRow& row : shown.rows) {
        InsertRow(handle(), -1,
                  std::string(2 * static_cast<std::size_t>(row.level), ' ') + row.name);
        m_entryPaths.push_back(row.path);
    }
    m_chainCount = shown.chainCount;
    // The open folder is the last row of the chain: with 3 chain rows it is row 2.
    SendMessageW(handle(), LB_SETCURSEL, static_cast<WPARAM>(m_chainCount - 1), 0);
    SendMessageW(handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(handle(), nullptr, TRUE);

    if (shown.truncated && tooManyEntries) tooManyEntries();
    if (m_open.moveTo(path) && Change) Change();
}

std::int16_t FolderList::ListIndex() const {
    const int row = static_cast<int>(SendMessageW(handle(), LB_GETCURSEL, 0, 0));
    if (row < 0) return -1;
    // With 3 chain rows, row 0 gives -3, row 2 gives -1 and row 3, the first folder inside, gives
    // 0.
    return static_cast<std::int16_t>(row - m_chainCount);
}

void FolderList::setListIndex(std::int16_t index) {
    SendMessageW(handle(), LB_SETCURSEL, static_cast<WPARAM>(index + m_chainCount), 0);
}

void FolderList::Clear() {
    m_entryPaths.clear();
    SendMessageW(handle(), LB_RESETCONTENT, 0, 0);
}

}  // namespace stowbin::window::win32
