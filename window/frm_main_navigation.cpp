// Moving between the pages, the start of the run, and the exit guard.
#include <QCloseEvent>
#include <QKeyEvent>

#include "platform/interrupts.h"
#include "window/frm_main.h"

namespace stowbin::window {
namespace {

constexpr std::string_view kNextCaption = "&Next >";
constexpr std::string_view kStartCaption = "&Start!";

}  // namespace

void frmMain::showPage(std::int16_t page) {
    ui.conMain[static_cast<std::size_t>(m_mod.CurrentPage)]->hide();
    m_mod.CurrentPage = page;
    ui.conMain[static_cast<std::size_t>(m_mod.CurrentPage)]->show();
}

void frmMain::cmdNextClick() {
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
    ui.cmdBack->setEnabled(true);
    setWindowTitle(QString::fromStdString(PageCaption(m_mod.CurrentPage)));
    if (m_mod.CurrentPage == 2) {
        ui.txtFileName->setFocus(Qt::OtherFocusReason);
        ui.cmdNext->setCaption(std::string(kStartCaption));
    } else {
        ui.cmdNext->setCaption(std::string(kNextCaption));
    }
}

void frmMain::cmdBackClick() {
    if (m_mod.CurrentPage <= 0) return;
    showPage(static_cast<std::int16_t>(m_mod.CurrentPage - 1));
    setWindowTitle(QString::fromStdString(PageCaption(m_mod.CurrentPage)));
    if (m_mod.CurrentPage == 0) ui.cmdBack->setEnabled(false);
    ui.cmdNext->setEnabled(true);
    ui.cmdNext->setCaption(std::string(kNextCaption));
}

// The run is refused before anything is touched when its archive or staging
// file would be one of the files it backs up.
void frmMain::startRun() {
    if (WouldOverwriteListedFile(*this, m_drives)) {
        message(kOverwriteRefusal, "Error", MessageIcon::Exclamation);
        return;
    }
    ui.cmdNext->setEnabled(false);
    ui.cmdBack->setEnabled(false);
    ui.drvBackupDrives->setEnabled(false);
    ui.dirBackupDirectories->setEnabled(false);
    ui.txtFileName->setEnabled(false);
    ui.lblCurrentFileProgressH->show();
    ui.lblCurrentFileProgress->show();
    ui.lblCurrentFileProgressP->show();
    ui.txtStatus->show();
    // The focus rests on the log, where Enter and Space do nothing, so that
    // a key pressed to confirm the start cannot press Exit.
    ui.txtStatus->setFocus(Qt::OtherFocusReason);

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
void frmMain::exitDuringRun() {
    m_exitConfirmed = true;
    hide();
    platform::RequestStop();
}

bool frmMain::userConfirmsExit() {
    return message("You have not taken any backup yet. Are you sure you wish to exit?",
                   "Really exit?", MessageIcon::Exclamation,
                   MessageButtons::YesNo) == MessageAnswer::Yes;
}

void frmMain::cmdExitClick() {
    if (!m_mod.BackupTaken && !userConfirmsExit()) return;
    if (m_running) {
        exitDuringRun();
        return;
    }
    m_endProgram(0);
}

// The unload guard. A confirmed close during a run ends the program as the
// exit button does, since the run cannot be left half-way.
void frmMain::closeEvent(QCloseEvent* event) {
    if (m_mod.BackupTaken) {
        event->accept();
        return;
    }
    if (!userConfirmsExit()) {
        event->ignore();
        return;
    }
    if (m_running) {
        exitDuringRun();
        event->ignore();
        return;
    }
    event->accept();
}

// Enter presses the focused button, or else the default button while it can
// be seen; the add handler itself refuses once the run has started.
void frmMain::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused != nullptr && focused->isEnabled() && focused->isVisible()) {
            focused->click();
            return;
        }
        if (ui.cmdAdd->isEnabled() && ui.cmdAdd->isVisible()) {
            ui.cmdAdd->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

}  // namespace stowbin::window
