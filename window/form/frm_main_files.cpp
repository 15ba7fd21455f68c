// Building the list of files to back up.
#include <optional>
#include <utility>

#include "platform/file_error.h"
#include "platform/paths.h"
#include "platform/raw_file.h"
#include "window/form/desktop_files.h"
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

// Files dropped on the list, by their native paths, go in by the add
// button's rule, a folder as the files under it; a path with no drive is
// passed over. Like Add, a drop changes nothing once the run has started.
void FrmMainForm::lstFilesDrop(const std::vector<std::string>& nativePaths) {
    if (m_runStarted) return;
    ForEachFileUnder(nativePaths, [this](const std::string& native) {
        const std::optional<std::string> path = m_drives.toPlatform(native);
        return !path || addToList(*path);
    });
}

// Each name is taken from the working folder. One that is not a readable
// regular file, or that a full list has no room for, is kept to be named
// once the window can be seen.
void FrmMainForm::addStartFiles(const std::vector<std::string>& names) {
    const std::string workingFolder = platform::WorkingFolder();
    for (const std::string& name : names) {
        const std::optional<std::string> native = platform::AbsolutePath(workingFolder, name);
        const std::optional<std::string> path =
            native ? m_drives.toPlatform(*native) : std::nullopt;
        bool readable = false;
        try {
            if (native) platform::RawFile::openRead(*native);
            readable = native.has_value();
        } catch (const platform::FileError&) {
        }
        if (!path || !readable || (!IsFileListed(*path) && !ui.lstFiles->AddItem(*path)))
            m_skippedAtStart.push_back(name);
    }
}

void FrmMainForm::tellSkippedStartFiles() {
    const std::string prompt = SkippedStartFilesMessage(std::exchange(m_skippedAtStart, {}));
    if (!prompt.empty()) message(prompt, "Files not added", MessageIcon::Exclamation);
}

}  // namespace stowbin::window::form
