// Moving between the pages, the start of the run, and the exit guard.
#include "platform/interrupts.h"
#include "window/form/frm_main_form.h"
#include "window/form/frm_main_layout.h"

namespace stowbin::window::form {

void FrmMainForm::showPage(std::int16_t page) {
    ui.conMain[static_cast<std::size_t>(m_mod.CurrentPage)]->SetVisible(false);
    m_mod.CurrentPage = page;
    ui.conMain[static_cast<std::size_t>(m_mod.CurrentPage)]->SetVisible(true);
}

void FrmMainForm::cmdNextClick() {
    // The list is not complete until the search for its files has ended.
    if (m_mod.CurrentPage >= 1 && m_search.busy()) return;
    if (m_mod.CurrentPage == 2) {
        startRun();
        return;
    }
    if (m_mod.CurrentPage == 1 && ui.lstFiles->ListCount() <= 0) {
        message("You have not selected any files for backup.", "No files",
                MessageIcon::Exclamation);
        return;
    }
    showPage(static_cast<std::int16_t>(m_mod.CurrentPage + 1));
    ui.cmdBack->SetEnabled(true);
    m_window.setWindowCaption(PageCaption(m_mod.CurrentPage));
    if (m_mod.CurrentPage == 2) {
        ui.txtFileName->SetFocus();
        ui.cmdNext->setCaption(std::string(layout::kStartCaption));
    } else {
        ui.cmdNext->setCaption(std::string(layout::cmdNext.caption));
    }
}

void FrmMainForm::cmdBackClick() {
    if (m_mod.CurrentPage <= 0) return;
    showPage(static_cast<std::int16_t>(m_mod.CurrentPage - 1));
    m_window.setWindowCaption(PageCaption(m_mod.CurrentPage));
    if (m_mod.CurrentPage == 0) ui.cmdBack->SetEnabled(false);
    ui.cmdNext->SetEnabled(true);
    ui.cmdNext->setCaption(std::string(layout::cmdNext.caption));
}

// The run is refused before anything is touched when its archive or staging
// file would be one of the files it backs up.
void FrmMainForm::startRun() {
    if (WouldOverwriteListedFile(*this, m_drives)) {
        message(kOverwriteRefusal, "Error", MessageIcon::Exclamation);
        return;
    }
    ui.cmdNext->SetEnabled(false);
    ui.cmdBack->SetEnabled(false);
    ui.drvBackupDrives->SetEnabled(false);
    ui.dirBackupDirectories->SetEnabled(false);
    ui.txtFileName->SetEnabled(false);
    ui.lblCurrentFileProgressH->SetVisible(true);
    ui.lblCurrentFileProgress->SetVisible(true);
    ui.lblCurrentFileProgressP->SetVisible(true);
    ui.txtStatus->SetVisible(true);
    // The focus rests on the log, where Enter and Space do nothing, so that
    // a key pressed to confirm the start cannot press Exit.
    ui.txtStatus->SetFocus();

    m_runStarted = true;
    m_running = true;
    // SIGINT, SIGTERM and SIGHUP stop the run at its next chunk, which
    // deletes its files, and then end the program as they would have.
    platform::CatchInterrupts();
    RunArchive(m_mod, *this, m_drives);
    platform::RestoreInterrupts();
    m_running = false;
    applyProgressCaptions();
    if (m_exitConfirmed) {
        m_endProgram(0);
        return;
    }
    if (const int signal = platform::PendingInterrupt()) m_endProgram(128 + signal);
}

// A confirmed exit during a run: the window goes at once, and the run stops
// at its next chunk, deleting its files, before the program ends.
void FrmMainForm::exitDuringRun() {
    m_exitConfirmed = true;
    m_window.hideWindow();
    platform::RequestStop();
}

bool FrmMainForm::userConfirmsExit() {
    return message("You have not taken any backup yet. Are you sure you wish to exit?",
                   "Really exit?", MessageIcon::Exclamation,
                   MessageButtons::YesNo) == MessageAnswer::Yes;
}

void FrmMainForm::cmdExitClick() {
    if (!m_mod.BackupTaken && !userConfirmsExit()) return;
    if (m_running) {
        exitDuringRun();
        return;
    }
    m_endProgram(0);
}

// The unload guard. A confirmed close during a run ends the program as the
// exit button does, since the run cannot be left half-way.
CloseAnswer FrmMainForm::Form_QueryUnload() {
    if (m_mod.BackupTaken) return CloseAnswer::Close;
    if (!userConfirmsExit()) return CloseAnswer::Stay;
    if (m_running) {
        exitDuringRun();
        return CloseAnswer::Stay;
    }
    return CloseAnswer::Close;
}

}  // namespace stowbin::window::form
