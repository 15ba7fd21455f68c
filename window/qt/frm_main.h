// The wizard window on Qt: three pages stacked on one spot and the buttons
// below them, their events handed to the form's handlers.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"
#include "window/form/frm_main_form.h"
#include "window/qt/frm_main_ui.h"
#include "window/qt/message_boxes.h"

namespace stowbin::window::qt {

class frmMain : public QWidget, private form::FormWindow {
    Q_OBJECT
public:
    frmMain(platform::DriveTable drives, MessageBoxes& messages, QWidget* parent = nullptr);
    ~frmMain() override;

    // Ending the program at once with an exit status: by default the process
    // stops where it stands, and no handler runs afterwards. An exit during
    // a run comes once the run has deleted its files.
    void setEndProgram(std::function<void(int status)> endProgram) {
        m_form.setEndProgram(std::move(endProgram));
    }

    const ModMain& module() const { return m_form.module(); }
    // The controls, for those that drive the window from outside: tests and
    // the benchmark.
    const FrmMainUi& controls() const { return ui; }
    // Draws the window in the first of these families that the machine has
    // instead of the faces it asks for itself, fitted to its captions in the
    // same way.
    void useFaces(const QStringList& families) { ui.applyFaces(this, families); }
    bool IsFileListed(const std::string& path) const { return m_form.IsFileListed(path); }
    // The files named on the command line, before the window is shown; those
    // not added are named in a message once it is.
    void addStartFiles(const std::vector<std::string>& names) { m_form.addStartFiles(names); }
    // Dropped or start files are being searched for.
    bool searchingFiles() const { return m_form.searchingFiles(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void connectEvents();
    form::Control* controlOf(QWidget* widget) const;
    void showEnterButton(const form::Control* focused);
    form::FormControls makeControls();
    void tellSkippedStartFiles();

    // The window as the form sees it.
    void setWindowCaption(std::string_view caption) override;
    void hideWindow() override { hide(); }
    form::MessageAnswer message(std::string_view prompt, std::string_view title, MessageIcon icon,
                                form::MessageButtons buttons) override;
    void pumpEvents() override;
    void tickFileSearch(bool on) override;

    const platform::DriveTable m_drives;
    FrmMainUi ui{};
    MessageBoxes& m_messages;
    form::FrmMainForm m_form;
    bool m_shownOnce = false;
    QTimer m_startMessage;  // the start's message, once the window is up
    QTimer m_fileSearchTicks;
};

}  // namespace stowbin::window::qt
