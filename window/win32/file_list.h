// A file list: the names of the regular files in one folder, hidden ones
// included, with extended selection. A folder that cannot be listed shows
// no files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "window/form/controls.h"
#include "window/form/folder_chain.h"
#include "window/win32/control.h"

namespace stowbin::window::win32 {

class FileList : public Win32Control<form::FileList>, public CommandTarget {
public:
    FileList(HWND parent, int id, const platform::DriveTable& drives);

    const std::string& Path() const { return m_path; }
    void setPath(const std::string& path) override;
    void Clear() override;
    std::int16_t ListCount() const override;
    std::string List(std::int16_t index) const override;
    std::int16_t ListIndex() const override;
    bool Selected(std::int16_t index) const override;
    void command(WORD code) override;

    std::function<void()> DblClick;
    // The folder holds more files than a list can; only the first are shown.
    std::function<void()> tooManyEntries;

private:
    const platform::DriveTable& m_drives;
    std::string m_path;
    std::vector<std::string> m_names;  // the bytes behind the rows
    form::TooManyFiles m_tooMany;
};

}  // namespace stowbin::window::win32
