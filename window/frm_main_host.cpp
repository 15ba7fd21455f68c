// The window as the host of the archive run.
#include "window/frm_main.h"

namespace stowbin::window {

std::string frmMain::destinationFolder() const {
    return dirBackupDirectories->Path();
}
std::string frmMain::fileName() const {
    return txtFileName->Text();
}
std::int16_t frmMain::listCount() const {
    return lstFiles->ListCount();
}
std::string frmMain::listItem(std::int16_t index) const {
    return lstFiles->List(index);
}

void frmMain::setStatusText(std::string_view text) {
    txtStatus->setText(text);
}
void frmMain::appendStatusText(std::string_view text) {
    txtStatus->appendText(text);
}
void frmMain::setStatusSelStart(std::int32_t position) {
    txtStatus->setSelStart(position);
}

void frmMain::refreshStatus() {
    applyProgressCaptions();
    txtStatus->Refresh();
}

void frmMain::setProgressTotalCaption(std::string_view caption) {
    lblCurrentFileProgressP->storeCaption(caption);
}

void frmMain::setProgressCaption(std::string_view caption) {
    lblCurrentFileProgress->storeCaption(caption);
}

void frmMain::showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) {
    applyProgressCaptions();
    message(prompt, title, icon);
}

void frmMain::processEvents() {
    m_pump.processEvents();
}

void frmMain::applyProgressCaptions() {
    lblCurrentFileProgress->applyCaption();
    lblCurrentFileProgressP->applyCaption();
}

}  // namespace stowbin::window
