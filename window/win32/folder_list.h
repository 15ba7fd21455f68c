// A folder list: the open folder with the folders above it and the folders
// inside it, each indented by its depth. ListIndex -1 is the open folder,
// -2, -3, ... the folders above, 0, 1, ... the folders inside. A click
// selects; a double-click, or Enter on the selected entry, opens.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "window/form/controls.h"
#include "window/form/folder_chain.h"
#include "window/win32/control.h"

namespace stowbin::window::win32 {

class FolderList : public Win32Control<form::FolderList>, public CommandTarget {
public:
    FolderList(HWND parent, int id, const platform::DriveTable& drives);

    const std::string& Path() const override { return m_open.path(); }
    void setPath(const std::string& path) override;
    std::int16_t ListIndex() const;
    void setListIndex(std::int16_t index) override;
    void Clear() override;
    void command(WORD code) override;
    // Opens the selected entry, as a double-click does.
    void openSelected();

    std::function<void()> Change;
    std::function<void()> tooManyEntries;

private:
    static LRESULT CALLBACK enterOpens(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
    void showFolder(const std::string& path, const std::vector<std::string>& folders);

    WNDPROC m_listProc;  // the list's own
    const platform::DriveTable& m_drives;
    form::OpenFolder m_open;
    std::vector<std::string> m_entryPaths;  // the folder behind each row
    int m_chainCount = 0;                   // rows from the drive root down to the open folder
};

}  // namespace stowbin::window::win32
