/*
 * Fills a drop-down list from the drive table and raises Change when the selected row moves. Rows
 * are added in table order, so a row number also indexes the table. A user's choice and setDrive
 * both end in selectionMoved.
 */
#include "window/win32/drive_list.h"

#include "platform/win32/wide_text.h"
#include "window/form/folder_chain.h"

namespace stowbin::window::win32 {

DriveList::DriveList(HWND parent, int id, const platform::DriveTable& drives)
    : Win32Control(MakeChild(parent, L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, id)),
      m_drives(drives) {
    for (const platform::Drive& drive : m_drives.drives()) {
        SendMessageW(handle(), CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(
                         platform::win32::Wide(platform::DriveListText(drive)).c_str()));
    }
}

std::string DriveList::Drive() const {
    if (m_shown == CB_ERR) return {};
    return platform::DriveListText(m_drives.drives()[static_cast<std::size_t>(m_shown)]);
}

void DriveList::setDrive(const std::string& text) {
    const auto row = form::DriveRow(m_drives, text);
    if (!row) return;
    // CB_SETCURSEL sends the parent no CBN_SELCHANGE, so the move is followed up here.
    SendMessageW(handle(), CB_SETCURSEL, *row, 0);
    selectionMoved();
}

void DriveList::command(WORD code) {
    if (code == CBN_SELCHANGE) selectionMoved();
}

void DriveList::selectionMoved() {
    const LRESULT index = SendMessageW(handle(), CB_GETCURSEL, 0, 0);
    if (index == CB_ERR || index == m_shown) return;
    // Stored before Change runs, so a handler that calls Drive gets the new drive.
    m_shown = index;
    if (Change) Change();
}

}  // namespace stowbin::window::win32
