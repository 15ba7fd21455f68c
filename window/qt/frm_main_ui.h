// The controls of the wizard window, gathered in one place as a form
// designer would: setupUi() makes each of them on its page, at its place,
// with its texts, and sets the keyboard order. The handlers reach the
// controls only through these names.
#pragma once

#include <QStringList>

#include "platform/drives.h"
#include "window/form/frm_main_controls.h"
#include "window/qt/command_button.h"
#include "window/qt/drive_list.h"
#include "window/qt/file_list.h"
#include "window/qt/folder_list.h"
#include "window/qt/label.h"
#include "window/qt/picture_box.h"
#include "window/qt/sorted_list_box.h"
#include "window/qt/status_pane.h"
#include "window/qt/text_box.h"

class QWidget;

namespace stowbin::window::qt {

// How the Qt window holds the controls the form reaches: as children of the
// window, which owns them.
struct QtKit {
    using Page = PictureBox*;
    using CommandButton = qt::CommandButton*;
    using DriveList = qt::DriveList*;
    using FileList = qt::FileList*;
    using FolderList = qt::FolderList*;
    using SortedListBox = qt::SortedListBox*;
    using TextBox = qt::TextBox*;
    using Label = qt::Label*;
    using StatusPane = qt::StatusPane*;
};

// The form's controls, and those only the window itself reaches.
struct FrmMainUi : form::FrmMainControls<QtKit> {
    Label* lblWelcome = nullptr;
    Label* lblWarning = nullptr;
    PictureBox* pctVarnek = nullptr;
    Label* lblAuthor = nullptr;
    PictureBox* pctDorsk = nullptr;
    Label* Label1 = nullptr;
    Label* lblSelect = nullptr;

    // Makes the controls as children of the window, which owns them. The
    // drive and file lists keep a reference to the drive table, so it must
    // outlive the window.
    void setupUi(QWidget* form, const platform::DriveTable& drives);

    // Draws the window in the first of the families that the machine has,
    // at the size the layout was drawn for. A face without the widths of the
    // one the layout was drawn for is made smaller, a pixel at a time, until
    // every caption fits its box; setupUi() asks for its own list of faces.
    void applyFaces(QWidget* form, const QStringList& families);
};

}  // namespace stowbin::window::qt
