// Building the list of files to back up.
#include "platform/paths.h"
#include "window/form/frm_main_form.h"

namespace stowbin::window::form {

// Equal means the same bytes: case counts, and nothing is trimmed. Adding a
// folder asks this once per file, so the list answers it from a hash.
bool FrmMainForm::IsFileListed(const std::string& path) const {
    return ui.lstFiles->Contains(path);
}

// Adds an entry that is not listed yet. A full list says so and answers
// false, so that a handler adding many files stops at the first refusal.
bool FrmMainForm::addToList(const std::string& path) {
    if (IsFileListed(path)) return true;
    if (ui.lstFiles->AddItem(path)) return true;
    message("The list of files to back up is full: it holds at most 32767 files.", "Too many files",
            MessageIcon::Exclamation);
    return false;
}

void FrmMainForm::cmdAddClick() {
    // Enter presses the default button; once the run has started, the list
    // it reads must not change.
    if (m_runStarted) return;
    const std::int16_t count = ui.fleFiles->ListCount();
    for (std::int16_t i = 0; i < count; ++i) {
        if (!ui.fleFiles->Selected(i)) continue;
        if (!addToList(platform::FullPath(ui.dirDirectories->Path(), ui.fleFiles->List(i)))) return;
    }
}

void FrmMainForm::fleFilesDblClick() {
    if (m_runStarted) return;
    const std::int16_t index = ui.fleFiles->ListIndex();
    if (index < 0 || index >= ui.fleFiles->ListCount()) return;
    addToList(platform::FullPath(ui.dirDirectories->Path(), ui.fleFiles->List(index)));
}

void FrmMainForm::cmdRemoveClick() {
    if (m_runStarted) return;
    std::int16_t i = 0;
    while (i < ui.lstFiles->ListCount()) {
        if (ui.lstFiles->Selected(i)) {
            ui.lstFiles->RemoveItem(i);
        } else {
            ++i;
        }
    }
}

void FrmMainForm::lstFilesDblClick() {
    if (m_runStarted) return;
    const std::int16_t index = ui.lstFiles->ListIndex();
    if (index < 0 || index >= ui.lstFiles->ListCount()) return;
    ui.lstFiles->RemoveItem(index);
}

}  // namespace stowbin::window::form
