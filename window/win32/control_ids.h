// The window's controls by their numbers, as their notifications name them
// and as a program that drives the window from outside finds them.
#pragma once

namespace stowbin::window::win32 {

enum ControlId : int {
    idNext = 100,
    idBack,
    idExit,
    idWelcome,
    idWarning,
    idVarnek,
    idAuthor,
    idDorsk,
    idLabel1,
    idFileSelector,
    idDrives,
    idFiles,
    idDirectories,
    idAdd,
    idRemove,
    idListed,
    idSelect,
    idBackupDrives,
    idBackupDirectories,
    idFileName,
    idProgressH,
    idProgress,
    idProgressP,
    idStatus,
};

// The number of a control nothing looks up: the labels that only name a
// field.
inline constexpr int kUnnumbered = -1;

// The window's class, by which it is found.
inline constexpr wchar_t kWindowClass[] = L"StowbinWizard";

}  // namespace stowbin::window::win32
