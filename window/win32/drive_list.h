// A drive list: a drop-down list with one entry per drive of the drive
// table, "c: [C:\]". Change is raised whenever the selected drive changes,
// whether the user chose it or the program set Drive, and never for the
// drive already shown.
#pragma once

#include <functional>

#include "platform/drives.h"
#include "window/form/controls.h"
#include "window/win32/control.h"

namespace stowbin::window::win32 {

class DriveList : public Win32Control<form::DriveList>, public CommandTarget {
public:
    DriveList(HWND parent, int id, const platform::DriveTable& drives);

    std::string Drive() const override;
    void setDrive(const std::string& text) override;
    void command(WORD code) override;

    std::function<void()> Change;

private:
    void selectionMoved();

    const platform::DriveTable& m_drives;
    LRESULT m_shown = CB_ERR;
};

}  // namespace stowbin::window::win32
