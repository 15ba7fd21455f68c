// The controls of the Win32 window: those the form reaches, in the form's
// one list, and those only the window itself reaches.
#pragma once

#include <memory>

#include "window/form/frm_main_controls.h"
#include "window/win32/command_button.h"
#include "window/win32/drive_list.h"
#include "window/win32/file_list.h"
#include "window/win32/folder_list.h"
#include "window/win32/label.h"
#include "window/win32/picture_box.h"
#include "window/win32/sorted_list_box.h"
#include "window/win32/status_pane.h"
#include "window/win32/text_box.h"

namespace stowbin::window::win32 {

// How the Win32 window holds the controls the form reaches: it owns each.
struct Win32Kit {
    using Page = std::unique_ptr<PagePanel>;
    using CommandButton = std::unique_ptr<win32::CommandButton>;
    using DriveList = std::unique_ptr<win32::DriveList>;
    using FileList = std::unique_ptr<win32::FileList>;
    using FolderList = std::unique_ptr<win32::FolderList>;
    using SortedListBox = std::unique_ptr<win32::SortedListBox>;
    using TextBox = std::unique_ptr<win32::TextBox>;
    using Label = std::unique_ptr<win32::Label>;
    using StatusPane = std::unique_ptr<win32::StatusPane>;
};

// The form's controls, and those only the window itself reaches.
struct FrmMainUi : form::FrmMainControls<Win32Kit> {
    std::unique_ptr<Label> lblWelcome, lblWarning, lblAuthor, Label1, lblSelect;
    std::unique_ptr<PictureBox> pctVarnek, pctDorsk;
};

}  // namespace stowbin::window::win32
