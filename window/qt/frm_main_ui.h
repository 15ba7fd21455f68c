// The controls of the wizard window, gathered in one place as a form
// designer would: setupUi() makes each of them on its page, at its place,
// with its texts, and sets the keyboard order. The handlers reach the
// controls only through these names.
#pragma once

#include <QStringList>
#include <array>

#include "platform/drives.h"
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

struct FrmMainUi {
    CommandButton* cmdNext = nullptr;
    CommandButton* cmdBack = nullptr;
    CommandButton* cmdExit = nullptr;
    std::array<PictureBox*, 3> conMain{};
    Label* lblWelcome = nullptr;
    Label* lblWarning = nullptr;
    PictureBox* pctVarnek = nullptr;
    Label* lblAuthor = nullptr;
    PictureBox* pctDorsk = nullptr;
    Label* Label1 = nullptr;
    Label* lblFileSelector = nullptr;
    DriveList* drvDrives = nullptr;
    FileList* fleFiles = nullptr;
    FolderList* dirDirectories = nullptr;
    CommandButton* cmdAdd = nullptr;
    CommandButton* cmdRemove = nullptr;
    SortedListBox* lstFiles = nullptr;
    Label* lblSelect = nullptr;
    DriveList* drvBackupDrives = nullptr;
    FolderList* dirBackupDirectories = nullptr;
    TextBox* txtFileName = nullptr;
    Label* lblCurrentFileProgressH = nullptr;
    Label* lblCurrentFileProgress = nullptr;
    Label* lblCurrentFileProgressP = nullptr;
    StatusPane* txtStatus = nullptr;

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
