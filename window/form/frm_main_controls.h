// The controls the form's handlers reach, listed once by their names on the
// form, over a kit that says how each kind is held: a toolkit's window holds
// them as its own classes, and the form sees the same controls through its
// interfaces (controls.h).
#pragma once

#include <array>
#include <memory>

#include "window/form/controls.h"

namespace stowbin::window::form {

// No member has a default, so that the form's view below cannot leave one out
// unnoticed; a toolkit's window value-initializes its own.
template <class Kit>
struct FrmMainControls {
    typename Kit::CommandButton cmdNext;
    typename Kit::CommandButton cmdBack;
    typename Kit::CommandButton cmdExit;
    std::array<typename Kit::Page, 3> conMain;
    typename Kit::DriveList drvDrives;
    typename Kit::FileList fleFiles;
    typename Kit::FolderList dirDirectories;
    typename Kit::CommandButton cmdAdd;
    typename Kit::CommandButton cmdRemove;
    typename Kit::Label lblFileSelector;
    typename Kit::SortedListBox lstFiles;
    typename Kit::DriveList drvBackupDrives;
    typename Kit::FolderList dirBackupDirectories;
    typename Kit::TextBox txtFileName;
    typename Kit::Label lblCurrentFileProgressH;
    typename Kit::Label lblCurrentFileProgress;
    typename Kit::Label lblCurrentFileProgressP;
    typename Kit::StatusPane txtStatus;
};

// The form's own kit: the controls as its interfaces, owned by the window.
struct FormKit {
    using Page = Control*;
    using CommandButton = form::CommandButton*;
    using DriveList = form::DriveList*;
    using FileList = form::FileList*;
    using FolderList = form::FolderList*;
    using SortedListBox = form::SortedListBox*;
    using TextBox = form::TextBox*;
    using Label = form::Label*;
    using StatusPane = form::StatusPane*;
};

using FormControls = FrmMainControls<FormKit>;

// A toolkit's controls as the form sees them. The names stand in the list's
// order, and the compiler names any control left out.
template <class Kit>
FormControls SeenByForm(const FrmMainControls<Kit>& made) {
    const auto seen = [](const auto& control) { return std::to_address(control); };
    return {
        .cmdNext = seen(made.cmdNext),
        .cmdBack = seen(made.cmdBack),
        .cmdExit = seen(made.cmdExit),
        .conMain = {seen(made.conMain[0]), seen(made.conMain[1]), seen(made.conMain[2])},
        .drvDrives = seen(made.drvDrives),
        .fleFiles = seen(made.fleFiles),
        .dirDirectories = seen(made.dirDirectories),
        .cmdAdd = seen(made.cmdAdd),
        .cmdRemove = seen(made.cmdRemove),
        .lblFileSelector = seen(made.lblFileSelector),
        .lstFiles = seen(made.lstFiles),
        .drvBackupDrives = seen(made.drvBackupDrives),
        .dirBackupDirectories = seen(made.dirBackupDirectories),
        .txtFileName = seen(made.txtFileName),
        .lblCurrentFileProgressH = seen(made.lblCurrentFileProgressH),
        .lblCurrentFileProgress = seen(made.lblCurrentFileProgress),
        .lblCurrentFileProgressP = seen(made.lblCurrentFileProgressP),
        .txtStatus = seen(made.txtStatus),
    };
}

}  // namespace stowbin::window::form
