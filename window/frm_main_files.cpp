// Building the list of files to back up.
#include "platform/paths.h"
#include "window/frm_main.h"

namespace stowbin::window {

// Equal means the same bytes: case counts, and nothing is trimmed.
bool frmMain::IsFileListed(const std::string& path) const {
    const std::int16_t count = lstFiles->ListCount();
    for (std::int16_t i = 0; i < count; ++i) {
        if (lstFiles->List(i) == path) return true;
    }
    return false;
}

// Adds an entry that is not listed yet. A full list says so and answers
// false, so that a handler adding many files stops at the first refusal.
bool frmMain::addToList(const std::string& path) {
    if (IsFileListed(path)) return true;
    if (lstFiles->AddItem(path)) return true;
    message("The list of files to back up is full: it holds at most 32767 files.", "Too many files",
            MessageIcon::Exclamation);
    return false;
}

void frmMain::cmdAddClick() {
    // Enter presses the default button; once the run has started, the list
    // it reads must not change.
    if (m_runStarted) return;
    const std::int16_t count = fleFiles->ListCount();
    for (std::int16_t i = 0; i < count; ++i) {
        if (!fleFiles->Selected(i)) continue;
        if (!addToList(platform::FullPath(dirDirectories->Path(), fleFiles->List(i)))) return;
    }
}

void frmMain::fleFilesDblClick() {
    if (m_runStarted) return;
    const std::int16_t index = fleFiles->ListIndex();
    if (index < 0 || index >= fleFiles->ListCount()) return;
    addToList(platform::FullPath(dirDirectories->Path(), fleFiles->List(index)));
}

void frmMain::cmdRemoveClick() {
    if (m_runStarted) return;
    std::int16_t i = 0;
    while (i < lstFiles->ListCount()) {
        if (lstFiles->Selected(i)) {
            lstFiles->RemoveItem(i);
        } else {
            ++i;
        }
    }
}

void frmMain::lstFilesDblClick() {
    if (m_runStarted) return;
    const std::int16_t index = lstFiles->ListIndex();
    if (index < 0 || index >= lstFiles->ListCount()) return;
    lstFiles->RemoveItem(index);
}

}  // namespace stowbin::window
