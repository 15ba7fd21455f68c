// Building the list of files to back up.
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/paths.h"
#include "window/form/control_error.h"
#include "window/form/desktop_files.h"
#include "window/form/frm_main_form.h"
#include "window/form/frm_main_layout.h"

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
    tellListFull();
    return false;
}

void FrmMainForm::tellListFull() {
    message("The list of files to back up is full: it holds at most 32767 files.", "Too many files",
            MessageIcon::Exclamation);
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
// passed over. They are searched for off the window's thread, and listed
// all at once when the search ends; a drop meanwhile waits for it. Like
// Add, a drop changes nothing once the run has started.
void FrmMainForm::lstFilesDrop(const std::vector<std::string>& nativePaths) {
    if (m_runStarted) return;
    if (m_search.busy()) {
        m_dropsWaiting.insert(m_dropsWaiting.end(), nativePaths.begin(), nativePaths.end());
        return;
    }
    m_searchOf = SearchOf::Drop;
    m_search.startDrop(nativePaths);
    m_window.tickFileSearch(true);
}

// Each name is taken from the working folder. One that is not a readable
// regular file, or that a full list has no room for, is kept to be named
// once the window can be seen.
void FrmMainForm::addStartFiles(const std::vector<std::string>& names) {
    if (names.empty()) return;
    m_startNames = names;
    m_searchOf = SearchOf::StartNames;
    m_search.startNamed(names);
    m_window.tickFileSearch(true);
}

// The instructions count the files found while the search goes on, and the
// list takes them once it has ended.
void FrmMainForm::fileSearchNews() {
    if (!m_search.busy()) return;
    if (!m_search.ended()) {
        ui.lblFileSelector->storeCaption(layout::FilesFoundCaption(m_search.found()));
        ui.lblFileSelector->applyCaption();
        return;
    }
    m_window.tickFileSearch(false);
    ui.lblFileSelector->storeCaption(layout::lblFileSelector.caption);
    ui.lblFileSelector->applyCaption();
    const FileSearch::Found found = m_search.take();
    if (found.stopped) {
        m_dropsWaiting.clear();
        return;
    }
    if (m_searchOf == SearchOf::StartNames) {
        listStartFiles(found);
    } else {
        listFound(found);
    }
    if (!m_dropsWaiting.empty()) lstFilesDrop(std::exchange(m_dropsWaiting, {}));
}

// Stopping leaves the list as it was.
void FrmMainForm::escapePressed() {
    if (m_search.busy()) m_search.stop();
}

// Whether the list has room for each path found, given in the order one add
// after another would take them; a path named again fares as it did first.
struct FrmMainForm::Taking {
    std::vector<std::optional<bool>> fits;  // a path's: none if it is listed or no file
    bool full = false;                      // some path found no room
};

FrmMainForm::Taking FrmMainForm::taking(const FileSearch::Found& found) const {
    Taking taking;
    taking.fits.resize(found.paths.size());
    std::size_t room = static_cast<std::size_t>(kMaxListEntries - ui.lstFiles->ListCount());
    std::unordered_map<std::string, bool> seen;  // a path's fit, for a path named again
    for (std::size_t i = 0; i < found.paths.size(); ++i) {
        const std::optional<std::string>& path = found.paths[i];
        if (!path || IsFileListed(*path)) continue;
        const auto [at, isNew] = seen.try_emplace(*path, room > 0);
        if (isNew && at->second) --room;
        taking.fits[i] = at->second;
        taking.full = taking.full || !at->second;
    }
    return taking;
}

// The paths that fit, in the list's order, where a path named twice stands
// next to itself.
void FrmMainForm::listTaken(const FileSearch::Found& found, const Taking& taking) {
    std::vector<std::string> sorted;
    for (const std::size_t i : found.listOrder) {
        const std::string& path = *found.paths[i];
        if (taking.fits[i].value_or(false) && (sorted.empty() || sorted.back() != path))
            sorted.push_back(path);
    }
    ui.lstFiles->AddItems(sorted);
}

// A drop's files: what is listed already is passed over, and a full list
// says so.
void FrmMainForm::listFound(const FileSearch::Found& found) {
    const Taking fitting = taking(found);
    listTaken(found, fitting);
    if (fitting.full) tellListFull();
}

// A name is skipped when it is no readable file, or when the list had no
// room for it.
void FrmMainForm::listStartFiles(const FileSearch::Found& found) {
    const std::vector<std::string> names = std::exchange(m_startNames, {});
    const Taking fitting = taking(found);
    listTaken(found, fitting);
    for (std::size_t i = 0; i < found.paths.size(); ++i) {
        if (!found.paths[i] || !fitting.fits[i].value_or(true))
            m_skippedAtStart.push_back(names[i]);
    }
    if (m_shown) tellSkippedStartFiles();
}

void FrmMainForm::tellSkippedStartFiles() {
    m_shown = true;
    if (m_search.busy() && m_searchOf == SearchOf::StartNames) return;
    const std::string prompt = SkippedStartFilesMessage(std::exchange(m_skippedAtStart, {}));
    if (!prompt.empty()) message(prompt, "Files not added", MessageIcon::Exclamation);
}

}  // namespace stowbin::window::form
