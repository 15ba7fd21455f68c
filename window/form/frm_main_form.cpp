// The form: its controls taken in, and the Load event.
#include "window/form/frm_main_form.h"

#include <cstdlib>

#include "window/form/control_error.h"

namespace stowbin::window::form {
namespace {

// The bare name is also what Form_Load() gives the window, so page 0 reads the same at the start
// and after going back to it.
constexpr std::string_view kAppCaption = "Varnek & Dorsk's Stowbin";

}  // namespace

std::string PageCaption(std::int16_t page) {
    std::string caption(kAppCaption);
    // The step total is a literal and does not follow the number of pages in conMain, so adding a
    // page means changing it too.
    if (page > 0) caption += " - Step " + std::to_string(page) + " of " + "2";
    return caption;
}

// Members are set in the order the class declares them, whatever the order here: ui must come
// before m_keyboard, which is built from it, and the two last-drive strings before the chains,
// which hold references to them.
FrmMainForm::FrmMainForm(const platform::DriveTable& drives, const FormControls& controls,
                         FormWindow& window)
    : m_drives(drives),
      ui(controls),
      m_keyboard(WizardKeyboard(ui)),
      m_window(window),
      m_endProgram([](int status) { std::_Exit(status); }),
      m_pump([this] { applyProgressCaptions(); }, [this] { m_window.pumpEvents(); }),
      m_sourceChain{ui.drvDrives, ui.dirDirectories, ui.fleFiles, LastSourceDrive},
      m_backupChain{ui.drvBackupDrives, ui.dirBackupDirectories, nullptr, LastBackupDrive},
      m_search(drives) {}

void FrmMainForm::Form_Load() {
    m_window.setWindowCaption(kAppCaption);
    ui.cmdBack->SetEnabled(false);
    // Set directly and not through showPage(), which would first hide the page it is leaving.
    m_mod.CurrentPage = 0;
    ui.conMain[0]->SetVisible(true);
    // A drive c that cannot be read has been reported and replaced by the
    // drive-change handler already; the lists then stay on that drive.
    ui.drvDrives->setDrive("c");
    // If the folder list refuses the path, the file list is not moved either. The backup side has
    // its own block, so it is still set up.
    try {
        ui.dirDirectories->setPath("c:\\");
        ui.dirDirectories->setListIndex(-1);
        ui.fleFiles->setPath("c:\\");
    } catch (const ControlError&) {
    }
    ui.drvBackupDrives->setDrive("c");
    try {
        ui.dirBackupDirectories->setPath("c:\\");
        ui.dirBackupDirectories->setListIndex(-1);
    } catch (const ControlError&) {
    }
    ui.txtStatus->setText("");
    // While this is false, cmdExitClick() and Form_QueryUnload() ask before leaving.
    m_mod.BackupTaken = false;
}

// 32767 is the largest std::int16_t, the type in which listCount() and listItem() count and index.
void FrmMainForm::folderListTooManyEntries() {
    message("This folder holds more than 32767 folders. Only the first 32767 are listed.",
            "Too many folders", MessageIcon::Exclamation);
}

void FrmMainForm::fileListTooManyEntries() {
    message("This folder holds more than 32767 files. Only the first 32767 are listed.",
            "Too many files", MessageIcon::Exclamation);
}

MessageAnswer FrmMainForm::message(std::string_view prompt, std::string_view title,
                                   MessageIcon icon, MessageButtons buttons) {
    return m_window.message(prompt, title, icon, buttons);
}

}  // namespace stowbin::window::form
