// The form's tests on the Win32 window: the messages a user's clicks and
// double-clicks send to its controls, in the test's own process.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <cstring>

#include "platform/win32/wide_text.h"
#include "window/win32/frm_main.h"
#include "wizard_driver.h"

namespace stowbin::window::test {
namespace {

using platform::win32::Narrow;
using platform::win32::Wide;

// The window's boxes: answered from the script, or the system's own, seen as
// they stand by a timer of the thread, which the box's own loop runs, and
// closed with their No or OK button.
class DriverBoxes final : public win32::MessageBoxes {
public:
    // Only a reference is kept, so the script must outlive the boxes.
    explicit DriverBoxes(ScriptedAnswers& answers) : m_answers(answers) {}
    // There is no way back to the script: later boxes are the system's own for the rest of this
    // object's life.
    void useSystem() { m_system = true; }
    const std::vector<SystemBox>& seen() const { return m_seen; }

    // With the script on, no window opens at all. With the system's boxes, the call to m_real
    // blocks until the box is closed, so whatever is to close it must be set up before that call.
    form::MessageAnswer show(HWND owner, std::string_view prompt, std::string_view title,
                             MessageIcon icon, form::MessageButtons buttons) override {
        if (!m_system) return m_answers.answer(prompt, title, icon, buttons);
        // A timer callback gets no pointer of the caller's, so watch finds its object and the
        // expected owner and title through this. All of it must be set before the timer starts.
        s_watching = this;
        m_owner = owner;
        m_title = title;
        m_answered = false;
        // With no window given the timer belongs to the thread and calls watch directly about
        // every 20 ms. The system picks its id, which KillTimer needs.
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, watch);
        const form::MessageAnswer answer = m_real.show(owner, prompt, title, icon, buttons);
        KillTimer(nullptr, timer);
        s_watching = nullptr;
        // Reached when the box returned before any tick found it, so that a test cannot pass with
        // a box that was not measured.
        if (!m_answered) ADD_FAILURE() << "the box " << m_title << " was never seen";
        return answer;
    }

private:
    // Runs on each tick until it has handled one visible box. A tick that comes before the box is
    // up returns and leaves the work to the next one.
    static void CALLBACK watch(HWND, UINT, UINT_PTR, DWORD) {
        DriverBoxes* self = s_watching;
        if (self == nullptr || self->m_answered) return;
        // #32770 is the system's window class for dialogs. The title picks the box among them, so
        // it has to match the one given to show.
        HWND box = FindWindowW(L"#32770", Wide(self->m_title).c_str());
        if (box == nullptr || !IsWindowVisible(box)) return;
        RECT boxPlace{};
        RECT windowPlace{};
        GetWindowRect(box, &boxPlace);
        GetWindowRect(self->m_owner, &windowPlace);
        // The offsets run from the owner's centre to the box's: a box from 300 to 500 over a
        // window from 200 to 800 gives (800 - 1000) / 2 = -100. The owner link and its enabled
        // state are read here because they hold only while the box stands.
        self->m_seen.push_back(
            {self->m_title,
             static_cast<int>(
                 (boxPlace.left + boxPlace.right - windowPlace.left - windowPlace.right) / 2),
             static_cast<int>(
                 (boxPlace.top + boxPlace.bottom - windowPlace.top - windowPlace.bottom) / 2),
             GetWindow(box, GW_OWNER) == self->m_owner, IsWindowEnabled(self->m_owner) != FALSE});
        // Set before the click takes effect, so that a further tick neither records nor clicks the
        // same box again.
        self->m_answered = true;
        HWND button = GetDlgItem(box, IDNO);
        if (button == nullptr) button = GetDlgItem(box, IDOK);
        // Posted rather than sent, so that this callback returns before the box acts on the click
        // and closes.
        PostMessageW(button, BM_CLICK, 0, 0);
    }

    // One pointer serves all objects, so only one system box can be watched at a time.
    static inline DriverBoxes* s_watching = nullptr;
    ScriptedAnswers& m_answers;
    win32::SystemMessageBoxes m_real;
    bool m_system = false;
    std::vector<SystemBox> m_seen;
    HWND m_owner = nullptr;
    std::string m_title;
    bool m_answered = false;
};

// A row's text without its leading spaces, so that an indented folder row compares equal to its
// bare name. A row of spaces only gives an empty string. The row must be one the list has.
std::string RowText(HWND list, int row) {
    // LB_GETTEXTLEN leaves out the closing NUL that LB_GETTEXT writes, hence the extra character.
    // The resize to the length copied then drops it again.
    std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, row, 0)) + 1,
                      L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()))));
    const std::size_t start = text.find_first_not_of(L' ');
    return Narrow(start == std::wstring::npos ? std::wstring() : text.substr(start));
}

// The notification a control sends its parent.
void Notify(HWND control, WORD code) {
    // The low word carries the control's id and the high word the code, as in a notification from
    // the control itself.
    SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
}

// These flags travel in the mouse message only; the keyboard's own state stays as it is.
WPARAM KeysOf(Held held) {
    switch (held) {
        case Held::Ctrl:
            return MK_CONTROL;
        case Held::Shift:
            return MK_SHIFT;
        case Held::None:
            break;
    }
    return 0;
}

// A press and release of the left button on a list's row, with the keys
// held; a double-click adds the second press the system reports as one.
void MouseOnRow(HWND list, int row, WPARAM keys, bool twice) {
    // Scrolls first, because a row outside the visible part has its rectangle outside the client
    // area too and the click would miss it.
    SendMessageW(list, LB_SETTOPINDEX, row, 0);
    RECT place{};
    SendMessageW(list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&place));
    // The middle of the row in the list's client coordinates: a row from 0 to 100 across and 16 to
    // 32 down is clicked at (50, 24).
    const LPARAM at = MAKELPARAM((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    SetFocus(list);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
    SendMessageW(list, WM_LBUTTONUP, keys, at);
    if (!twice) return;
    // The second press comes only after a full press and release, the order in which the system
    // delivers a double-click.
    SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON | keys, at);
    SendMessageW(list, WM_LBUTTONUP, keys, at);
}

}  // namespace

// Everything of Win32 behind the driver: the form's window, the boxes it asks through, and the
// lookups from the driver's names to window handles.
struct Wizard::Toolkit {
    Toolkit(platform::DriveTable drives, ScriptedAnswers& answers)
        : boxes(answers), window(std::move(drives), boxes) {}

    HWND button(Button which) const {
        const win32::FrmMainUi& ui = window.controls();
        switch (which) {
            case Button::Next:
                return ui.cmdNext->handle();
            case Button::Back:
                return ui.cmdBack->handle();
            case Button::Exit:
                return ui.cmdExit->handle();
            case Button::Add:
                return ui.cmdAdd->handle();
            case Button::Remove:
                return ui.cmdRemove->handle();
        }
        // A value without a case above ends here with a null handle.
        return nullptr;
    }
    HWND drives(Side side) const {
        const win32::FrmMainUi& ui = window.controls();
        return side == Side::Source ? ui.drvDrives->handle() : ui.drvBackupDrives->handle();
    }
    const win32::FolderList& folders(Side side) const {
        const win32::FrmMainUi& ui = window.controls();
        return side == Side::Source ? *ui.dirDirectories : *ui.dirBackupDirectories;
    }
    // Each control by its name on the form; a label or a button also as the
    // object that keeps its caption.
    struct Named {
        HWND control;
        std::string caption;
    };
    // Looks a control up by name among the form, its pages, the buttons, the labels and then the
    // rest. Only buttons and labels bring a caption. An unknown name fails the test and gives a
    // null handle, so that the caller can still go on.
    Named named(const std::string& name) const {
        const win32::FrmMainUi& ui = window.controls();
        if (name == "frmMain") return {window.handle(), {}};
        for (int page = 0; page < 3; ++page) {
            // The pages are named by index, from "conMain(0)" to "conMain(2)".
            if (name == "conMain(" + std::to_string(page) + ")")
                return {ui.conMain[page]->handle(), {}};
        }
        const std::pair<const char*, const win32::CommandButton*> buttons[] = {
            {"cmdNext", ui.cmdNext.get()},
            {"cmdBack", ui.cmdBack.get()},
            {"cmdExit", ui.cmdExit.get()},
            {"cmdAdd", ui.cmdAdd.get()},
            {"cmdRemove", ui.cmdRemove.get()}};
        for (const auto& [buttonName, button] : buttons) {
            if (name == buttonName) return {button->handle(), button->Caption()};
        }
        const std::pair<const char*, const win32::Label*> labels[] = {
            {"lblWelcome", ui.lblWelcome.get()},
            {"lblWarning", ui.lblWarning.get()},
            {"lblAuthor", ui.lblAuthor.get()},
            {"Label1", ui.Label1.get()},
            {"lblFileSelector", ui.lblFileSelector.get()},
            {"lblSelect", ui.lblSelect.get()},
            {"lblCurrentFileProgressH", ui.lblCurrentFileProgressH.get()},
            {"lblCurrentFileProgress", ui.lblCurrentFileProgress.get()},
            {"lblCurrentFileProgressP", ui.lblCurrentFileProgressP.get()}};
        for (const auto& [labelName, label] : labels) {
            if (name == labelName) return {label->handle(), label->Caption()};
        }
        const std::pair<const char*, HWND> others[] = {
            {"pctVarnek", ui.pctVarnek->handle()},
            {"pctDorsk", ui.pctDorsk->handle()},
            {"drvDrives", ui.drvDrives->handle()},
            {"fleFiles", ui.fleFiles->handle()},
            {"dirDirectories", ui.dirDirectories->handle()},
            {"lstFiles", ui.lstFiles->handle()},
            {"drvBackupDrives", ui.drvBackupDrives->handle()},
            {"dirBackupDirectories", ui.dirBackupDirectories->handle()},
            {"txtFileName", ui.txtFileName->handle()},
            {"txtStatus", ui.txtStatus->handle()}};
        for (const auto& [otherName, control] : others) {
            if (name == otherName) return {control, {}};
        }
        ADD_FAILURE() << "no control " << name;
        return {nullptr, {}};
    }
    // The way back from a handle to a name, for the windows that can hold controls: the form and
    // its three pages. Any other handle gets a text that stands out in a failed comparison.
    std::string nameOf(HWND control) const {
        const win32::FrmMainUi& ui = window.controls();
        if (control == window.handle()) return "frmMain";
        for (int page = 0; page < 3; ++page) {
            if (control == ui.conMain[page]->handle())
                return "conMain(" + std::to_string(page) + ")";
        }
        return "(another window)";
    }

    // Lets the window handle what the last message left waiting. The loop
    // runs after each message a user's input brings; one sent straight to a
    // control brings none, so a null message stands in.
    void settle() {
        // Puts at least one message in the queue, so that handleMessage runs even when the input
        // itself was sent and left nothing there.
        PostMessageW(window.handle(), WM_NULL, 0, 0);
        MSG message{};
        // Takes the messages of every window of this thread, those posted while handling others
        // included, and stops without waiting once the queue is empty.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            window.handleMessage(message);
        }
    }

    // Declared before the window, which is built from it: members are made in this order and
    // destroyed in reverse, so the boxes are there for the window's whole life.
    DriverBoxes boxes;
    win32::frmMain window;
    int movedToDpi = 0;  // the resolution of the last WM_DPICHANGED, if any
};

// The start files go to the window as they are: the step main takes them by
// reads this process's own command line, whatever argv says.
Wizard::Wizard(platform::DriveTable drives, const std::vector<std::string>& startFiles)
    : m_toolkit(std::make_unique<Toolkit>(std::move(drives), m_answers)) {
    Toolkit* toolkit = m_toolkit.get();
    // The callback holds this object's address. It and the start files are in place before show,
    // so that the messages settle handles find both.
    toolkit->window.setEndProgram([this](int status) { endProgram(status); });
    toolkit->window.addStartFiles(startFiles);
    toolkit->window.show();
    toolkit->settle();
    finishSearch();
}

// Defined here because the unique_ptr can delete a Toolkit only where that type is complete.
Wizard::~Wizard() = default;

void Wizard::useSystemBoxes() {
    m_toolkit->boxes.useSystem();
}
const std::vector<SystemBox>& Wizard::systemBoxes() const {
    return m_toolkit->boxes.seen();
}

const ModMain& Wizard::module() const {
    return m_toolkit->window.module();
}
std::string Wizard::windowCaption() const {
    return win32::WindowText(m_toolkit->window.handle());
}

// IsWindowVisible takes the parents into account, so a control on a hidden page is not shown even
// if its own visible style is set.
bool Wizard::shown(const std::string& control) const {
    return IsWindowVisible(m_toolkit->named(control).control) != FALSE;
}
// Unlike visibility, this is the control's own state: a disabled parent does not change it.
bool Wizard::usable(const std::string& control) const {
    return IsWindowEnabled(m_toolkit->named(control).control) != FALSE;
}
Place Wizard::place(const std::string& control) const {
    HWND handle = m_toolkit->named(control).control;
    RECT box{};
    GetWindowRect(handle, &box);
    // Maps both corners from the screen to the parent's client area. With that area's origin at
    // (100, 50), a control at 130 to 210 across and from 90 down gets left 30, top 40 and width
    // 80.
    MapWindowPoints(nullptr, GetParent(handle), reinterpret_cast<POINT*>(&box), 2);
    return {m_toolkit->nameOf(GetParent(handle)), box.left, box.top, box.right - box.left,
            box.bottom - box.top};
}
std::string Wizard::captionOf(const std::string& control) const {
    return m_toolkit->named(control).caption;
}
int Wizard::dpi() const {
    // A resolution set through useDpi comes first, since a message sent by hand does not change
    // what the system reports for the window.
    if (m_toolkit->movedToDpi != 0) return m_toolkit->movedToDpi;
    if (const UINT dpi = GetDpiForWindow(m_toolkit->window.handle()); dpi != 0)
        return static_cast<int>(dpi);
    // GetDpiForWindow gives 0 when it fails; the screen's own resolution then stands in.
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}
// The message the system sends a window moved to a screen of another
// resolution, with the frame it suggests there.
bool Wizard::useDpi(int dpi) {
    // The window's present frame is passed as the suggested one, so the message itself asks for no
    // move or new size. Its address may be a local's, because SendMessageW returns only after the
    // window has handled it.
    HWND window = m_toolkit->window.handle();
    RECT frame{};
    GetWindowRect(window, &frame);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&frame));
    m_toolkit->movedToDpi = dpi;
    m_toolkit->settle();
    return true;
}
int Wizard::clientWidth() const {
    RECT inside{};
    GetClientRect(m_toolkit->window.handle(), &inside);
    // A client rectangle starts at 0, so its right edge is the width, and its bottom is the height
    // below.
    return inside.right;
}
int Wizard::clientHeight() const {
    RECT inside{};
    GetClientRect(m_toolkit->window.handle(), &inside);
    return inside.bottom;
}

void Wizard::click(Button button) {
    HWND control = m_toolkit->button(button);
    // A hidden or disabled button takes no click, as under a user's mouse. Nothing reports this,
    // so a test that relies on the press has to see its effect.
    if (!IsWindowVisible(control) || !IsWindowEnabled(control)) return;
    SendMessageW(control, BM_CLICK, 0, 0);
    m_toolkit->settle();
}
bool Wizard::enabled(Button button) const {
    return IsWindowEnabled(m_toolkit->button(button)) != FALSE;
}
std::string Wizard::caption(Button button) const {
    return win32::WindowText(m_toolkit->button(button));
}

// Queues the press and returns at once, for the next message loop that runs, be it settle or the
// loop of an open box. Unlike click, it does not look at the button's state first.
void Wizard::clickLater(Button button) {
    PostMessageW(m_toolkit->button(button), BM_CLICK, 0, 0);
}

std::string Wizard::drive(Side side) const {
    const win32::FrmMainUi& ui = m_toolkit->window.controls();
    return side == Side::Source ? ui.drvDrives->Drive() : ui.drvBackupDrives->Drive();
}
// Picks the row whose text starts with the letter, in the same case. When no row does, the choice
// stays as it was and no failure is reported.
void Wizard::chooseDrive(Side side, char letter) {
    HWND list = m_toolkit->drives(side);
    const auto count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        const auto length = SendMessageW(list, CB_GETLBTEXTLEN, row, 0);
        // Skips an empty row as well as CB_ERR, which is -1, before the length is used as a size.
        if (length < 1) continue;
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(list, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(text.data()));
        if (text[0] != static_cast<wchar_t>(letter)) continue;
        SendMessageW(list, CB_SETCURSEL, row, 0);
        // CB_SETCURSEL changes the row without telling the parent, so the notification a user's
        // choice would bring is sent by hand.
        Notify(list, CBN_SELCHANGE);
    }
    m_toolkit->settle();
}
std::string Wizard::folder(Side side) const {
    return m_toolkit->folders(side).Path();
}
// Double-clicks the first row of that name, whatever its indentation. A missing name fails the
// test and clicks nothing.
void Wizard::openFolder(Side side, const std::string& name) {
    HWND list = m_toolkit->folders(side).handle();
    const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        if (RowText(list, row) != name) continue;
        MouseOnRow(list, row, 0, true);
        m_toolkit->settle();
        // Stops here because the double-click may have refilled the list, and the count and row
        // would then no longer fit it.
        return;
    }
    ADD_FAILURE() << "no folder " << name;
}

void Wizard::clickFolder(Side side, const std::string& name) {
    HWND list = m_toolkit->folders(side).handle();
    const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        if (RowText(list, row) != name) continue;
        // The same search as in openFolder, but with a single press and release.
        MouseOnRow(list, row, 0, false);
        m_toolkit->settle();
        return;
    }
    ADD_FAILURE() << "no folder " << name;
}
std::vector<std::string> Wizard::folderRows(Side side) const {
    std::vector<std::string> rows;
    HWND list = m_toolkit->folders(side).handle();
    const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) rows.push_back(RowText(list, row));
    return rows;
}
int Wizard::folderIndex(Side side) const {
    return m_toolkit->folders(side).ListIndex();
}

std::vector<std::string> Wizard::files() const {
    std::vector<std::string> names;
    const win32::FileList& list = *m_toolkit->window.controls().fleFiles;
    for (std::int16_t i = 0; i < list.ListCount(); ++i) names.push_back(list.List(i));
    return names;
}
void Wizard::selectFiles(const std::vector<int>& rows) {
    HWND list = m_toolkit->window.controls().fleFiles->handle();
    // The first click goes without Ctrl and starts a new selection; the others hold it to add to
    // that one. Rows 1 and 3 make a plain click on 1 and a Ctrl click on 3. With no rows nothing
    // is clicked and the old selection stays.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        MouseOnRow(list, rows[i], i == 0 ? 0 : MK_CONTROL, false);
    }
    m_toolkit->settle();
}
void Wizard::clickFile(int row, Held held) {
    MouseOnRow(m_toolkit->window.controls().fleFiles->handle(), row, KeysOf(held), false);
    m_toolkit->settle();
}
void Wizard::doubleClickFile(int row) {
    MouseOnRow(m_toolkit->window.controls().fleFiles->handle(), row, 0, true);
    m_toolkit->settle();
}
int Wizard::selectedFiles() const {
    return static_cast<int>(
        SendMessageW(m_toolkit->window.controls().fleFiles->handle(), LB_GETSELCOUNT, 0, 0));
}

std::vector<std::string> Wizard::listed() const {
    std::vector<std::string> entries;
    // Asks the control's object for its entries, whereas listedAsShown reads the rows from the
    // list box window.
    const win32::SortedListBox& list = *m_toolkit->window.controls().lstFiles;
    for (std::int16_t i = 0; i < list.ListCount(); ++i) entries.push_back(list.List(i));
    return entries;
}
// Reads each row's text by message, without leading spaces, so a test can compare what the box
// holds with what listed reports.
std::vector<std::string> Wizard::listedAsShown() const {
    std::vector<std::string> rows;
    HWND list = m_toolkit->window.controls().lstFiles->handle();
    const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) rows.push_back(RowText(list, row));
    return rows;
}
void Wizard::selectListed(const std::vector<int>& rows) {
    HWND list = m_toolkit->window.controls().lstFiles->handle();
    // Plain click first, then Ctrl clicks, as in selectFiles.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        MouseOnRow(list, rows[i], i == 0 ? 0 : MK_CONTROL, false);
    }
    m_toolkit->settle();
}
std::vector<int> Wizard::selectedListed() const {
    std::vector<int> rows;
    HWND list = m_toolkit->window.controls().lstFiles->handle();
    const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row)
        if (SendMessageW(list, LB_GETSEL, row, 0) > 0) rows.push_back(row);
    return rows;
}
void Wizard::clickListed(int row, Held held) {
    MouseOnRow(m_toolkit->window.controls().lstFiles->handle(), row, KeysOf(held), false);
    m_toolkit->settle();
}
void Wizard::doubleClickListed(int row) {
    MouseOnRow(m_toolkit->window.controls().lstFiles->handle(), row, 0, true);
    m_toolkit->settle();
}
// Double-clicks a fixed point near the top left corner without asking for a row's rectangle, so it
// also works on a list that has no rows.
void Wizard::doubleClickListedCorner() {
    const HWND list = m_toolkit->window.controls().lstFiles->handle();
    const LPARAM at = MAKELPARAM(5, 5);
    SetFocus(list);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
    SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
    m_toolkit->settle();
}
void Wizard::deselectListed() {
    // A row of -1 makes LB_SETSEL act on all rows at once, here to clear them.
    SendMessageW(m_toolkit->window.controls().lstFiles->handle(), LB_SETSEL, FALSE, -1);
    m_toolkit->settle();
}
void Wizard::fillListed(const std::vector<std::string>& entries) {
    // Puts the entries straight into the list, without going through the form's file list or its
    // Add button.
    m_toolkit->window.controls().lstFiles->AddItems(entries);
    m_toolkit->settle();
}
// Explorer's drop: the paths in a DROPFILES block of wide text, each ended
// by a NUL and the whole by another, which the list gives back.
void Wizard::startDropOnListed(const std::vector<std::string>& nativePaths) {
    m_dropped = std::chrono::steady_clock::now();
    std::wstring names;
    for (const std::string& path : nativePaths) names += platform::win32::Wide(path) + L'\0';
    names += L'\0';
    // The size counts bytes, not characters: "a" and "bc" give a, NUL, b, c, NUL, NUL, which is 6
    // wide characters or 12 bytes after the header.
    const std::size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    // GHND gives movable memory filled with zeros, so the header fields not set below are 0.
    // Movable memory has to be locked to get a pointer to it.
    HGLOBAL drop = GlobalAlloc(GHND, bytes);
    ASSERT_NE(drop, nullptr);
    auto* header = static_cast<DROPFILES*>(GlobalLock(drop));
    // The offset from the start of the block to the first name, which must match where the copy
    // below puts the names.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(),
                names.size() * sizeof(wchar_t));
    GlobalUnlock(drop);
    SendMessageW(m_toolkit->window.controls().lstFiles->handle(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(drop), 0);
}
bool Wizard::searchingFiles() const {
    return m_toolkit->window.searchingFiles();
}
void Wizard::letEventsThrough() {
    // Waits up to 4 ms, or less when a message arrives, so that a caller polling for something
    // such as the end of a search does not spin.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 4, QS_ALLINPUT);
    m_toolkit->settle();
}

// A key as the system queues it for the focused control, handled by the
// window's own loop.
void PostKey(UINT down, UINT up, WPARAM key, LPARAM flags) {
    // Both messages are queued before either is handled, so the key's release goes to the same
    // control as its press even if the press moves the focus.
    PostMessageW(GetFocus(), down, key, flags | 1);
    // The low bit is a repeat count of 1; the two top bits say that the key was down before and is
    // now being released.
    PostMessageW(GetFocus(), up, key, flags | 0xC0000001);
}
void Wizard::pressTab() {
    PostKey(WM_KEYDOWN, WM_KEYUP, VK_TAB, 0);
    m_toolkit->settle();
}
void Wizard::pressEscape() {
    PostKey(WM_KEYDOWN, WM_KEYUP, VK_ESCAPE, 0);
    m_toolkit->settle();
}
void Wizard::pressEnter() {
    PostKey(WM_KEYDOWN, WM_KEYUP, VK_RETURN, 0);
    m_toolkit->settle();
}
void Wizard::pressSpace() {
    PostKey(WM_KEYDOWN, WM_KEYUP, VK_SPACE, 0);
    m_toolkit->settle();
}
void Wizard::pressAlt(char letter) {
    // Bit 29 of a WM_SYSCHAR says that Alt is down. The character is posted ready-made, so no real
    // Alt key has to be held.
    constexpr LPARAM kAltDown = 1 << 29;
    PostMessageW(GetFocus(), WM_SYSCHAR, static_cast<WPARAM>(letter), kAltDown | 1);
    m_toolkit->settle();
}
std::string Wizard::focused() const {
    const win32::FrmMainUi& ui = m_toolkit->window.controls();
    // GetFocus knows only this thread's windows. Focus elsewhere, or on a control not in the
    // table, gives an empty name.
    const HWND focus = GetFocus();
    const std::pair<HWND, const char*> names[] = {
        {ui.cmdNext->handle(), "cmdNext"},
        {ui.cmdBack->handle(), "cmdBack"},
        {ui.cmdExit->handle(), "cmdExit"},
        {ui.drvDrives->handle(), "drvDrives"},
        {ui.fleFiles->handle(), "fleFiles"},
        {ui.dirDirectories->handle(), "dirDirectories"},
        {ui.cmdAdd->handle(), "cmdAdd"},
        {ui.cmdRemove->handle(), "cmdRemove"},
        {ui.lstFiles->handle(), "lstFiles"},
        {ui.dirBackupDirectories->handle(), "dirBackupDirectories"},
        {ui.drvBackupDrives->handle(), "drvBackupDrives"},
        {ui.txtFileName->handle(), "txtFileName"},
        {ui.txtStatus->handle(), "txtStatus"},
    };
    for (const auto& [control, name] : names) {
        if (control == focus) return name;
    }
    return {};
}

// Asks each visible button for its dialog code, in which a push button reports whether it has the
// default style at that moment. All matches are returned, so two default buttons at once would
// show.
std::vector<std::string> Wizard::drawnAsDefault() const {
    std::vector<std::string> names;
    for (const char* name : {"cmdNext", "cmdBack", "cmdExit", "cmdAdd", "cmdRemove"}) {
        const HWND button = m_toolkit->named(name).control;
        if (IsWindowVisible(button) &&
            (SendMessageW(button, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0)
            names.emplace_back(name);
    }
    return names;
}

// Makes the form lose and regain activation by way of a second top-level window. That window
// belongs to this same thread, which is why GetActiveWindow can confirm both steps.
void Wizard::leaveAndComeBack() {
    const HWND window = m_toolkit->window.handle();
    const HWND other =
        CreateWindowExW(0, L"STATIC", L"Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                        200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(other);
    m_toolkit->settle();
    if (GetActiveWindow() != other) ADD_FAILURE() << "the other window never became active";
    SetForegroundWindow(window);
    m_toolkit->settle();
    if (GetActiveWindow() != window) ADD_FAILURE() << "the window never became active again";
    // Destroyed only once the form should be active again; destroying an active window would leave
    // the system to pick the next one.
    DestroyWindow(other);
    m_toolkit->settle();
}

void Wizard::setFileName(const std::string& name) {
    SetWindowTextW(m_toolkit->window.controls().txtFileName->handle(), Wide(name).c_str());
    m_toolkit->settle();
}
std::string Wizard::fileName() const {
    return win32::WindowText(m_toolkit->window.controls().txtFileName->handle());
}
std::string Wizard::statusText() const {
    return m_toolkit->window.controls().txtStatus->Text();
}

bool Wizard::close() {
    // Sent, not posted, so the form's answer to the close, with any question it asks, is complete
    // before the check below. The result is false when the window still stands.
    SendMessageW(m_toolkit->window.handle(), WM_CLOSE, 0, 0);
    m_toolkit->settle();
    return IsWindow(m_toolkit->window.handle()) == FALSE;
}

// Leaves the close in the queue for the next message loop that runs, so the caller goes on first.
void Wizard::closeLater() {
    PostMessageW(m_toolkit->window.handle(), WM_CLOSE, 0, 0);
}

void UseHomeFolder(const std::string& folder) {
    // Changes this process's own environment, which programs started later inherit. The old value
    // is not put back.
    SetEnvironmentVariableW(L"USERPROFILE", Wide(folder).c_str());
}

// The console host's standard output goes to a file, read once it ends.
std::string RunConsoleHost(const std::vector<std::string>& arguments, const std::string& home,
                           int& status) {
    // Stays -1 when the program cannot be started, and the log is then empty.
    status = -1;
    UseHomeFolder(home);
    std::wstring line = L"\"" + Wide(STOWBIN_CLI) + L"\"";
    // Each argument gets its own quotes, so one with a space, such as a b, reaches the program as
    // a single argument.
    for (const std::string& argument : arguments) line += L" \"" + Wide(argument) + L"\"";
    wchar_t folder[MAX_PATH]{};
    wchar_t file[MAX_PATH]{};
    GetTempPathW(MAX_PATH, folder);
    // With a unique number of 0 this also creates the file, so the open below must accept an
    // existing one and the file has to be deleted at the end.
    GetTempFileNameW(folder, L"cli", 0, file);
    // The child can use the two handles only if they are marked inheritable here and
    // CreateProcessW is told to pass handles on.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE output = CreateFileW(file, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    // Its closing message goes to its standard error, which no one reads here.
    HANDLE nowhere = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = nowhere;
    PROCESS_INFORMATION process{};
    std::string log;
    // CreateProcessW may write into its command line, so it gets the string's own buffer. The null
    // environment hands on this process's, with the home folder set above.
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &process)) {
        // Waits a minute at most. A program still running then leaves STILL_ACTIVE, 259, as the
        // status.
        WaitForSingleObject(process.hProcess, 60000);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        status = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        // The child's inherited handle shares its file position with this one, which therefore
        // stands after the child's output and must go back to the start before reading.
        SetFilePointer(output, 0, nullptr, FILE_BEGIN);
        char buffer[65536];
        DWORD got = 0;
        // At the end of the file ReadFile succeeds with 0 bytes, so both conditions are needed to
        // stop.
        while (ReadFile(output, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            log.append(buffer, got);
        }
    }
    CloseHandle(nowhere);
    CloseHandle(output);
    // Comes after the close, because the handle was opened without sharing deletion and the file
    // cannot be deleted while it is open.
    DeleteFileW(file);
    return log;
}

}  // namespace stowbin::window::test
