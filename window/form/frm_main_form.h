// The wizard's behaviour, written once for every toolkit: the pages and the
// moves between them, the exit guard, the drive and folder lists, the list
// of files to back up, and the host of the archive run. A toolkit makes the
// controls and the window, and calls the handler of each event.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host.h"
#include "engine/mod_main.h"
#include "platform/drives.h"
#include "window/form/controls.h"
#include "window/form/event_pump.h"
#include "window/form/file_search.h"
#include "window/form/form_window.h"
#include "window/form/frm_main_controls.h"
#include "window/form/keyboard_focus.h"

namespace stowbin::window::form {

// What closing the window comes to.
enum class CloseAnswer { Close, Stay };

class FrmMainForm : public Host {
public:
    // The drive table and every control must outlive the form.
    FrmMainForm(const platform::DriveTable& drives, const FormControls& controls,
                FormWindow& window);

    // Ending the program at once with an exit status: by default the process
    // stops where it stands, and no handler runs afterwards. An exit during
    // a run comes once the run has deleted its files.
    void setEndProgram(std::function<void(int status)> endProgram) {
        m_endProgram = std::move(endProgram);
    }

    const ModMain& module() const { return m_mod; }
    // Where the focus rests and which button Enter presses; the toolkit
    // applies them as its system lets it.
    const KeyboardFocus& keyboard() const { return m_keyboard; }
    bool IsFileListed(const std::string& path) const;

    // The events, one handler each.
    void Form_Load();
    CloseAnswer Form_QueryUnload();
    void cmdNextClick();
    void cmdBackClick();
    void cmdExitClick();
    void drvDrivesChange() { driveChange(m_sourceChain); }
    void drvBackupDrivesChange() { driveChange(m_backupChain); }
    void dirDirectoriesChange();
    void cmdAddClick();
    void fleFilesDblClick();
    void cmdRemoveClick();
    void lstFilesDblClick();
    // Files or folders dropped on lstFiles, by their native paths.
    void lstFilesDrop(const std::vector<std::string>& nativePaths);
    // The files named when the program starts, as given, before the window
    // is shown; and, once it is, the message naming those not added.
    void addStartFiles(const std::vector<std::string>& names);
    void tellSkippedStartFiles();
    // The search for the files of a drop or of the start has news: more
    // files found, or its end. Esc stops it.
    void fileSearchNews();
    void escapePressed();
    bool searchingFiles() const { return m_search.busy(); }
    // A folder or file list was given a folder with more entries than a list
    // can hold.
    void folderListTooManyEntries();
    void fileListTooManyEntries();

    // Host of the archive run.
    std::string destinationFolder() const override;
    std::string fileName() const override;
    std::int16_t listCount() const override;
    std::string listItem(std::int16_t index) const override;
    void setStatusText(std::string_view text) override;
    void appendStatusText(std::string_view text) override;
    void setStatusSelStart(std::int32_t position) override;
    void refreshStatus() override;
    void setProgressTotalCaption(std::string_view caption) override;
    void setProgressCaption(std::string_view caption) override;
    void showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) override;
    void processEvents() override;

private:
    // The drive list, the folder list and (on page 1) the file list that a
    // drive change moves together, with the list's last good drive.
    struct DriveChain {
        DriveList* drive;
        FolderList* folders;
        FileList* files;
        std::string& lastGood;
        bool fallingBack = false;
    };

    void startRun();
    bool userConfirmsExit();
    void exitDuringRun();
    void driveChange(DriveChain& chain);
    void recoverDrive(DriveChain& chain, int error);
    bool addToList(const std::string& path);
    void tellListFull();
    struct Taking;
    Taking taking(const FileSearch::Found& found) const;
    void listTaken(const FileSearch::Found& found, const Taking& taking);
    void listFound(const FileSearch::Found& found);
    void listStartFiles(const FileSearch::Found& found);
    MessageAnswer message(std::string_view prompt, std::string_view title, MessageIcon icon,
                          MessageButtons buttons = MessageButtons::Ok);
    void applyProgressCaptions();
    void showPage(std::int16_t page);

    const platform::DriveTable& m_drives;
    const FormControls ui;
    const KeyboardFocus m_keyboard;
    FormWindow& m_window;
    std::function<void(int status)> m_endProgram;
    EventPump m_pump;
    ModMain m_mod;

    std::string LastSourceDrive;
    std::string LastBackupDrive;
    DriveChain m_sourceChain;
    DriveChain m_backupChain;

    // What the search looks for: the files of a drop, or the start's names.
    enum class SearchOf { Drop, StartNames };
    SearchOf m_searchOf = SearchOf::Drop;
    std::vector<std::string> m_startNames;
    std::vector<std::string> m_dropsWaiting;    // dropped while a search went on
    std::vector<std::string> m_skippedAtStart;  // files named at start, not added
    bool m_shown = false;                       // the window can be seen
    bool m_runStarted = false;                  // the start button was pressed; never cleared
    bool m_running = false;                     // RunArchive is in progress
    bool m_exitConfirmed = false;               // the user confirmed leaving during the run
    // Last, so that its thread is stopped and waited for first.
    FileSearch m_search;
};

// The window captions: "Varnek & Dorsk's Stowbin" for page 0, with
// " - Step n of 2" for pages 1 and 2.
std::string PageCaption(std::int16_t page);

}  // namespace stowbin::window::form
