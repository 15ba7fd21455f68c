/*
 * Shows one folder's file names in a list box and keeps the same names in m_names. Setting the
 * path refills both; counts and names are then answered from m_names, while caret and selection
 * are read from the control.
 */
#include "window/win32/file_list.h"

#include "window/win32/list_box.h"

namespace stowbin::window::win32 {

FileList::FileList(HWND parent, int id, const platform::DriveTable& drives)
    : Win32Control(MakeListBox(parent, id, LBS_EXTENDEDSEL)), m_drives(drives) {}

void FileList::setPath(const std::string& path) {
    m_path = path;
    form::FilesToShow files = form::FilesOf(m_drives, path);

    // Redrawing stays off while the rows are replaced. Turning it on again paints nothing by
    // itself, so the whole list is invalidated afterwards.
    SendMessageW(handle(), WM_SETREDRAW, FALSE, 0);
    SendMessageW(handle(), LB_RESETCONTENT, 0, 0);
    for (const std::string& name : files.names) InsertRow(handle(), -1, name);
    SendMessageW(handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(handle(), nullptr, TRUE);
    m_names = std::move(files.names);
    // Reported last, so a handler that reads the list finds names and path already in step.
    if (m_tooMany.report(path, files.truncated) && tooManyEntries) tooManyEntries();
}

void FileList::Clear() {
    m_names.clear();
    SendMessageW(handle(), LB_RESETCONTENT, 0, 0);
}

std::int16_t FileList::ListCount() const {
    return static_cast<std::int16_t>(m_names.size());
}

std::string FileList::List(std::int16_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_names.size()) return {};
    return m_names[static_cast<std::size_t>(index)];
}

std::int16_t FileList::ListIndex() const {
    return static_cast<std::int16_t>(CaretRow(handle()));
}

bool FileList::Selected(std::int16_t index) const {
    return RowSelected(handle(), index);
}

void FileList::command(WORD code) {
    if (code == LBN_DBLCLK && CaretRow(handle()) >= 0 && DblClick) DblClick();
}

}  // namespace stowbin::window::win32
