// The window as the host of the archive run.
#include "window/form/frm_main_form.h"

namespace stowbin::window::form {

// Read from the control at each call; startRun() disables the backup drive, folder and name
// controls first, so the user cannot change the answers during a run.
std::string FrmMainForm::destinationFolder() const {
    return ui.dirBackupDirectories->Path();
}
std::string FrmMainForm::fileName() const {
    return ui.txtFileName->Text();
}
std::int16_t FrmMainForm::listCount() const {
    return ui.lstFiles->ListCount();
}
std::string FrmMainForm::listItem(std::int16_t index) const {
    return ui.lstFiles->List(index);
}

void FrmMainForm::setStatusText(std::string_view text) {
    ui.txtStatus->setText(text);
}
void FrmMainForm::appendStatusText(std::string_view text) {
    ui.txtStatus->appendText(text);
}
void FrmMainForm::setStatusSelStart(std::int32_t position) {
    ui.txtStatus->setSelStart(position);
}

void FrmMainForm::refreshStatus() {
    applyProgressCaptions();
    ui.txtStatus->Refresh();
}

// The caption is only stored here; applyProgressCaptions() applies it later, at a refresh, a
// message or the run's end.
void FrmMainForm::setProgressTotalCaption(std::string_view caption) {
    ui.lblCurrentFileProgressP->storeCaption(caption);
}

void FrmMainForm::setProgressCaption(std::string_view caption) {
    ui.lblCurrentFileProgress->storeCaption(caption);
}

void FrmMainForm::showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) {
    applyProgressCaptions();
    message(prompt, title, icon);
}

void FrmMainForm::processEvents() {
    // Handlers entered from here during a run are nested inside RunArchive(), which is why
    // cmdExitClick() and Form_QueryUnload() check m_running and request a stop.
    m_pump.processEvents();
}

void FrmMainForm::applyProgressCaptions() {
    ui.lblCurrentFileProgress->applyCaption();
    ui.lblCurrentFileProgressP->applyCaption();
}

}  // namespace stowbin::window::form
