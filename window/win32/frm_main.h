// The wizard window on Win32: the system's own controls, three pages stacked
// on one spot and the buttons below them, their notifications handed to the
// form's handlers.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/drives.h"
#include "window/form/frm_main_form.h"
#include "window/form/frm_main_layout.h"
#include "window/win32/frm_main_ui.h"
#include "window/win32/message_boxes.h"

namespace stowbin::window::win32 {

class frmMain final : private form::FormWindow {
public:
    frmMain(platform::DriveTable drives, MessageBoxes& boxes);
    ~frmMain();
    frmMain(const frmMain&) = delete;
    frmMain& operator=(const frmMain&) = delete;

    HWND handle() const { return m_window; }
    const FrmMainUi& controls() const { return ui; }
    const ModMain& module() const { return m_form.module(); }
    void setEndProgram(std::function<void(int status)> endProgram) {
        m_form.setEndProgram(std::move(endProgram));
    }

    // The files named on the command line, before the window is shown; those
    // not added are named in a message once it is.
    void addStartFiles(const std::vector<std::string>& names) { m_form.addStartFiles(names); }
    // Dropped or start files are being searched for.
    bool searchingFiles() const { return m_form.searchingFiles(); }
    // Shows the window with the focus on the next button.
    void show();
    // Runs the window's events until it is closed; the program's exit status.
    int run();
    // One message of the thread's queue, as the window's loop handles it: a
    // dialog's keys (Tab, Enter, Space, access keys) before it goes to its
    // window, and the focus kept on a control after.
    void handleMessage(MSG& message);

private:
    struct Placed {
        HWND control;
        form::Twips place;
    };

    // Posted by the first show: the start's message comes once the window
    // can be seen.
    static constexpr UINT kTellSkippedStartFiles = WM_APP + 2;
    static constexpr UINT_PTR kFileSearchTimer = 1;
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    HWND makeWindow();
    form::FormControls makeControls();
    void connectEvents();
    void layOut(int dpi);
    void growToFit(HDC dc, int dpi);
    form::Control* controlOf(HWND window) const;
    HWND handleOf(const form::Control* control) const;
    void noteFocus();
    void restoreFocus();
    void keepFocus();
    void showEnterButton();

    // The window as the form sees it.
    void setWindowCaption(std::string_view caption) override;
    void hideWindow() override { ShowWindow(m_window, SW_HIDE); }
    form::MessageAnswer message(std::string_view prompt, std::string_view title, MessageIcon icon,
                                form::MessageButtons buttons) override;
    void pumpEvents() override;
    void tickFileSearch(bool on) override;

    const platform::DriveTable m_drives;
    MessageBoxes& m_boxes;
    HWND m_window;
    FrmMainUi ui{};
    std::vector<Placed> m_placed;
    std::vector<std::pair<HWND, form::Control*>> m_controls;  // every control made
    form::Control* m_hadFocus = nullptr;                      // the control that last had the focus
    std::vector<std::pair<int, CommandTarget*>> m_targets;    // by control id
    // The caption boxes as they were made, each with the layout that names
    // the captions it must fit.
    std::vector<std::pair<CommandButton*, const form::ControlLayout*>> m_buttonBoxes;
    std::vector<std::pair<Label*, const form::ControlLayout*>> m_labelBoxes;
    HFONT m_font = nullptr;
    SIZE m_formFrame{};  // the window's outside that holds the form
    bool m_quitOnClose = false;
    bool m_shownOnce = false;
    form::FrmMainForm m_form;
};

}  // namespace stowbin::window::win32
