// The window as the host of the archive run.
#include "window/frm_main.h"

namespace stowbin::window {

// Lets the archive run read its inputs straight from the controls and write its log and progress
// back. Progress captions take two steps: the setters store them, and applyProgressCaptions() puts
// them on the labels.
std::string frmMain::destinationFolder() const {
    return ui.dirBackupDirectories->Path();
}
std::string frmMain::fileName() const {
    return ui.txtFileName->Text();
}
std::int16_t frmMain::listCount() const {
    return ui.lstFiles->ListCount();
}
// The rows stay put during a run, because the add and remove handlers return early once
// m_runStarted is set.
std::string frmMain::listItem(std::int16_t index) const {
    return ui.lstFiles->List(index);
}

void frmMain::setStatusText(std::string_view text) {
    ui.txtStatus->setText(text);
}
void frmMain::appendStatusText(std::string_view text) {
    ui.txtStatus->appendText(text);
}
void frmMain::setStatusSelStart(std::int32_t position) {
    ui.txtStatus->setSelStart(position);
}

void frmMain::refreshStatus() {
    applyProgressCaptions();
    ui.txtStatus->Refresh();
}

void frmMain::setProgressTotalCaption(std::string_view caption) {
    ui.lblCurrentFileProgressP->storeCaption(caption);
}

void frmMain::setProgressCaption(std::string_view caption) {
    ui.lblCurrentFileProgress->storeCaption(caption);
}

// Stored captions are applied first, so the labels are up to date behind the message.
void frmMain::showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) {
    applyProgressCaptions();
    message(prompt, title, icon);
}

void frmMain::processEvents() {
    m_pump.processEvents();
}

void frmMain::applyProgressCaptions() {
    ui.lblCurrentFileProgress->applyCaption();
    ui.lblCurrentFileProgressP->applyCaption();
}

}  // namespace stowbin::window
