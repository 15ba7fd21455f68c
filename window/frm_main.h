// The wizard window: three pages stacked on one spot and the buttons below
// them. It is also the host of the archive run, which reads its inputs from
// these controls and writes its progress into them.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

#include "engine/host.h"
#include "engine/mod_main.h"
#include "platform/drives.h"
#include "window/event_pump.h"
#include "window/frm_main_ui.h"
#include "window/message_service.h"

namespace stowbin::window {

class frmMain : public QWidget, public Host {
    Q_OBJECT
public:
    frmMain(platform::DriveTable drives, MessageService& messages, QWidget* parent = nullptr);
    ~frmMain() override;

    // Ending the program at once with an exit status: by default the process
    // stops where it stands, and no handler runs afterwards. An exit during
    // a run comes once the run has deleted its files.
    void setEndProgram(std::function<void(int status)> endProgram) {
        m_endProgram = std::move(endProgram);
    }

    const ModMain& module() const { return m_mod; }
    // The controls, for those that drive the window from outside: tests and
    // the benchmark.
    const FrmMainUi& controls() const { return ui; }
    // Draws the window in the first of these families that the machine has
    // instead of the faces it asks for itself, fitted to its captions in the
    // same way.
    void useFaces(const QStringList& families) { ui.applyFaces(this, families); }
    bool IsFileListed(const std::string& path) const;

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

    void connectEvents();
    void Form_Load();

    void cmdNextClick();
    void cmdBackClick();
    void cmdExitClick();
    void startRun();
    bool userConfirmsExit();
    void exitDuringRun();

    void driveChange(DriveChain& chain);
    void recoverDrive(DriveChain& chain, int error);
    void dirDirectoriesChange();

    void cmdAddClick();
    void fleFilesDblClick();
    void cmdRemoveClick();
    void lstFilesDblClick();
    bool addToList(const std::string& path);

    MessageAnswer message(std::string_view prompt, std::string_view title, MessageIcon icon,
                          MessageButtons buttons = MessageButtons::Ok);
    void applyProgressCaptions();
    void showPage(std::int16_t page);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    const platform::DriveTable m_drives;
    FrmMainUi ui;
    MessageService& m_messages;
    std::function<void(int status)> m_endProgram;
    EventPump m_pump;
    ModMain m_mod;

    std::string LastSourceDrive;
    std::string LastBackupDrive;
    DriveChain m_sourceChain;
    DriveChain m_backupChain;

    bool m_runStarted = false;     // the start button was pressed; never cleared
    bool m_running = false;        // RunArchive is in progress
    bool m_exitConfirmed = false;  // the user confirmed leaving during the run
    bool m_shownOnce = false;
};

// The window captions: "Varnek & Dorsk's Stowbin" for page 0, with
// " - Step n of 2" for pages 1 and 2.
std::string PageCaption(std::int16_t page);

}  // namespace stowbin::window
