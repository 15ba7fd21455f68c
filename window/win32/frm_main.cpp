// The Win32 window: its controls made and laid out at the window's
// resolution, their notifications handed to the form's handlers, and the
// window's own messages.
#include "window/win32/frm_main.h"

#include <algorithm>
#include <chrono>
#include <type_traits>
#include <utility>

#include "platform/win32/wide_text.h"
#include "window/form/legible_grey.h"
#include "window/win32/control_ids.h"
#include "window/win32/resources.h"

namespace stowbin::window::win32 {
namespace {

// Secondary text that stays legible against the window's face.
COLORREF GreyText() {
    const auto rgbOf = [](COLORREF colour) {
        return form::Rgb{GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    };
    const form::Rgb grey =
        form::LegibleGrey(rgbOf(GetSysColor(COLOR_WINDOWTEXT)), rgbOf(GetSysColor(COLOR_BTNFACE)));
    return RGB(grey.red, grey.green, grey.blue);
}

// The system's message font at the resolution.
HFONT MessageFont(int dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0,
                                    static_cast<UINT>(dpi))) {
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
        metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, 96);
    }
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

// The window's resolution in dots per inch; the screen's where the system
// does not tell it per window.
int DpiOf(HWND window) {
    if (const UINT dpi = GetDpiForWindow(window); dpi != 0) return static_cast<int>(dpi);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

}  // namespace

frmMain::frmMain(platform::DriveTable drives, MessageBoxes& boxes)
    : m_drives(std::move(drives)),
      m_boxes(boxes),
      m_window(makeWindow()),
      m_form(m_drives, makeControls(), *this) {
    connectEvents();
    // The window's messages reach it from here on; until now the system's
    // defaults answered them.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    layOut(DpiOf(m_window));
    m_form.Form_Load();
}

frmMain::~frmMain() {
    // The system's defaults answer what the window hears as it goes.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    if (IsWindow(m_window)) DestroyWindow(m_window);
    if (m_font != nullptr) DeleteObject(m_font);
}

HWND frmMain::makeWindow() {
    static const bool registered = [] {
        WNDCLASSEXW wizard{};
        wizard.cbSize = sizeof wizard;
        wizard.lpfnWndProc = windowProc;
        wizard.hInstance = GetModuleHandleW(nullptr);
        wizard.hIcon = LoadIconW(wizard.hInstance, MAKEINTRESOURCEW(kIconResource));
        wizard.hIconSm = static_cast<HICON>(LoadImageW(
            wizard.hInstance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
            GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
        wizard.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wizard.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wizard.lpszClassName = kWindowClass;
        RegisterClassExW(&wizard);
        PagePanel::registerClass();
        return true;
    }();
    (void)registered;
    // The system's sizable frame; nothing answers a change of size, so the
    // controls keep their places.
    return CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, L"", WS_OVERLAPPEDWINDOW,
                           CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Made in the keyboard's order, which is the order of creation: the buttons
// below the pages, then each page's controls.
form::FormControls frmMain::makeControls() {
    namespace layout = form::layout;
    // A control placed, and handed the notifications it hears.
    auto made = [this](auto control, const form::ControlLayout& at) {
        m_placed.push_back({control->handle(), at.place});
        m_controls.emplace_back(control->handle(), control.get());
        using Made = typename decltype(control)::element_type;
        if constexpr (std::is_base_of_v<CommandTarget, Made>) {
            m_targets.emplace_back(GetDlgCtrlID(control->handle()), control.get());
        }
        return control;
    };
    auto label = [&](HWND parent, int id, const form::ControlLayout& at) {
        const Label::Align align =
            layout::AlignsRight(at) ? Label::Align::Right : Label::Align::Left;
        auto madeLabel = made(std::make_unique<Label>(parent, id, align), at);
        madeLabel->setCaption(at.caption);
        m_labelBoxes.emplace_back(madeLabel.get(), &at);
        return madeLabel;
    };
    auto button = [&](HWND parent, int id, const form::ControlLayout& at) {
        auto madeButton = made(std::make_unique<CommandButton>(parent, id), at);
        madeButton->setCaption(std::string(at.caption));
        m_buttonBoxes.emplace_back(madeButton.get(), &at);
        return madeButton;
    };
    // A field is named, as the system's accessibility layer names a control
    // with no caption of its own, by the static label made right before it.
    // None of the labels on the pages says what a field is for, so each
    // field has a label of its own, never shown; a label is no tab stop, so
    // the keyboard's order stays.
    auto nameNext = [](HWND parent, const form::ControlLayout& field) {
        MakeChild(parent, L"STATIC", SS_LEFT | SS_NOPREFIX, kUnnumbered,
                  platform::win32::Wide(field.accessibleName));
    };
    // Every control but the run's progress and log shows on its page; the
    // pages themselves stay hidden until the form shows one.
    auto shown = [](auto control) {
        ShowWindow(control->handle(), SW_SHOWNA);
        return control;
    };

    ui.cmdNext = shown(button(m_window, idNext, layout::cmdNext));
    ui.cmdBack = shown(button(m_window, idBack, layout::cmdBack));
    ui.cmdExit = shown(button(m_window, idExit, layout::cmdExit));
    for (auto& page : ui.conMain) {
        page = std::make_unique<PagePanel>(m_window);
        m_placed.push_back({page->handle(), layout::conMain});
    }
    HWND page0 = ui.conMain[0]->handle();
    HWND page1 = ui.conMain[1]->handle();
    HWND page2 = ui.conMain[2]->handle();

    ui.lblWelcome = shown(label(page0, idWelcome, layout::lblWelcome));
    ui.lblWarning = shown(label(page0, idWarning, layout::lblWarning));
    ui.pctVarnek = shown(
        made(std::make_unique<PictureBox>(page0, idVarnek, kVarnekResource), layout::pctVarnek));
    ui.lblAuthor = shown(label(page0, idAuthor, layout::lblAuthor));
    ui.pctDorsk =
        shown(made(std::make_unique<PictureBox>(page0, idDorsk, kDorskResource), layout::pctDorsk));
    ui.Label1 = shown(label(page0, idLabel1, layout::Label1));

    ui.lblFileSelector = shown(label(page1, idFileSelector, layout::lblFileSelector));
    nameNext(page1, layout::drvDrives);
    ui.drvDrives =
        shown(made(std::make_unique<DriveList>(page1, idDrives, m_drives), layout::drvDrives));
    nameNext(page1, layout::fleFiles);
    ui.fleFiles =
        shown(made(std::make_unique<FileList>(page1, idFiles, m_drives), layout::fleFiles));
    nameNext(page1, layout::dirDirectories);
    ui.dirDirectories = shown(
        made(std::make_unique<FolderList>(page1, idDirectories, m_drives), layout::dirDirectories));
    ui.cmdAdd = shown(button(page1, idAdd, layout::cmdAdd));
    ui.cmdRemove = shown(button(page1, idRemove, layout::cmdRemove));
    nameNext(page1, layout::lstFiles);
    ui.lstFiles = shown(made(std::make_unique<SortedListBox>(page1, idListed), layout::lstFiles));

    ui.lblSelect = shown(label(page2, idSelect, layout::lblSelect));
    nameNext(page2, layout::dirBackupDirectories);
    ui.dirBackupDirectories =
        shown(made(std::make_unique<FolderList>(page2, idBackupDirectories, m_drives),
                   layout::dirBackupDirectories));
    nameNext(page2, layout::drvBackupDrives);
    ui.drvBackupDrives = shown(made(std::make_unique<DriveList>(page2, idBackupDrives, m_drives),
                                    layout::drvBackupDrives));
    nameNext(page2, layout::txtFileName);
    ui.txtFileName = shown(made(std::make_unique<TextBox>(page2, idFileName), layout::txtFileName));
    ui.txtFileName->setText(layout::txtFileName.caption);
    ui.lblCurrentFileProgressH = label(page2, idProgressH, layout::lblCurrentFileProgressH);
    ui.lblCurrentFileProgress = label(page2, idProgress, layout::lblCurrentFileProgress);
    ui.lblCurrentFileProgressP = label(page2, idProgressP, layout::lblCurrentFileProgressP);
    nameNext(page2, layout::txtStatus);
    ui.txtStatus = made(std::make_unique<StatusPane>(page2, idStatus), layout::txtStatus);
    return form::SeenByForm(ui);
}

void frmMain::connectEvents() {
    form::FrmMainForm* form = &m_form;
    ui.cmdNext->Click = [form] { form->cmdNextClick(); };
    ui.cmdBack->Click = [form] { form->cmdBackClick(); };
    ui.cmdExit->Click = [form] { form->cmdExitClick(); };
    ui.drvDrives->Change = [form] { form->drvDrivesChange(); };
    ui.drvBackupDrives->Change = [form] { form->drvBackupDrivesChange(); };
    ui.dirDirectories->Change = [form] { form->dirDirectoriesChange(); };
    ui.cmdAdd->Click = [form] { form->cmdAddClick(); };
    ui.fleFiles->DblClick = [form] { form->fleFilesDblClick(); };
    ui.cmdRemove->Click = [form] { form->cmdRemoveClick(); };
    ui.lstFiles->DblClick = [form] { form->lstFilesDblClick(); };
    ui.lstFiles->acceptFileDrops();
    ui.lstFiles->FilesDropped = [form](const std::vector<std::string>& paths) {
        form->lstFilesDrop(paths);
    };
    ui.dirDirectories->tooManyEntries = [form] { form->folderListTooManyEntries(); };
    ui.dirBackupDirectories->tooManyEntries = [form] { form->folderListTooManyEntries(); };
    ui.fleFiles->tooManyEntries = [form] { form->fileListTooManyEntries(); };
}

// Places in twips at the window's resolution, in the system's message
// font; a box whose caption does not fit in that font grows to fit it.
void frmMain::layOut(int dpi) {
    if (m_font != nullptr) DeleteObject(m_font);
    m_font = MessageFont(dpi);
    for (const Placed& placed : m_placed) {
        const form::Twips& at = placed.place;
        SetWindowPos(placed.control, nullptr, form::TwipsToPixels(at.left, dpi),
                     form::TwipsToPixels(at.top, dpi), form::TwipsToPixels(at.width, dpi),
                     form::TwipsToPixels(at.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(placed.control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    }
    ui.lstFiles->fitColumns();
    ui.pctVarnek->scaleTo(dpi);
    ui.pctDorsk->scaleTo(dpi);
    if (HDC dc = GetDC(m_window)) {
        growToFit(dc, dpi);
        ReleaseDC(m_window, dc);
    }

    const SIZE inside{form::TwipsToPixels(form::layout::kFormWidth * 15, dpi),
                      form::TwipsToPixels(form::layout::kFormHeight * 15, dpi)};
    RECT frame{0, 0, inside.cx, inside.cy};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongW(m_window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongW(m_window, GWL_EXSTYLE)),
                             static_cast<UINT>(dpi));
    m_formFrame = {frame.right - frame.left, frame.bottom - frame.top};
    SetWindowPos(m_window, nullptr, 0, 0, m_formFrame.cx, m_formFrame.cy,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    // The frame drawn may not be the one the system reckons for the
    // resolution (a window moved to another screen before the system scales
    // its frame); the inside is what must hold the form.
    RECT got{};
    GetClientRect(m_window, &got);
    if (got.right != inside.cx || got.bottom != inside.cy) {
        m_formFrame.cx += inside.cx - got.right;
        m_formFrame.cy += inside.cy - got.bottom;
        SetWindowPos(m_window, nullptr, 0, 0, m_formFrame.cx, m_formFrame.cy,
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
    InvalidateRect(m_window, nullptr, TRUE);
}

// Each caption box is measured with every caption it shows; a label grows
// by the layout's rule for labels.
void frmMain::growToFit(HDC dc, int dpi) {
    HGDIOBJ kept = SelectObject(dc, m_font);
    const auto measured = [dc](std::string_view control, const std::string& shown, LONG width,
                               bool wraps) {
        SIZE needed{width, 0};
        for (std::string_view caption : form::layout::CaptionsToFit(control, shown)) {
            const std::wstring text = platform::win32::Wide(caption);
            RECT box{0, 0, width, 0};
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
                      DT_CALCRECT | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
            needed.cx = std::max(needed.cx, box.right);
            needed.cy = std::max(needed.cy, box.bottom);
        }
        return needed;
    };
    const auto placeOf = [](HWND box) {
        RECT place{};
        GetWindowRect(box, &place);
        MapWindowPoints(nullptr, GetParent(box), reinterpret_cast<POINT*>(&place), 2);
        return place;
    };
    const auto put = [](HWND box, LONG left, LONG top, LONG width, LONG height) {
        SetWindowPos(box, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    };

    const LONG frame = 2 * GetSystemMetrics(SM_CXEDGE) + 6;
    for (const auto& [button, at] : m_buttonBoxes) {
        const RECT place = placeOf(button->handle());
        const SIZE needed =
            measured(at->name, button->Caption(), place.right - place.left - frame, false);
        put(button->handle(), place.left, place.top,
            std::max(place.right - place.left, needed.cx + frame), place.bottom - place.top);
    }
    const LONG pageWidth = form::TwipsToPixels(form::layout::conMain.width, dpi);
    for (const auto& [label, at] : m_labelBoxes) {
        const RECT place = placeOf(label->handle());
        LONG width = place.right - place.left;
        const LONG height = place.bottom - place.top;
        const bool right = form::layout::AlignsRight(*at);
        if (form::layout::KeepsToOneLine(*at)) {
            const SIZE line = measured(at->name, label->Caption(), width, false);
            const LONG room = right ? place.right : pageWidth - place.left;
            if (line.cx <= room) {
                put(label->handle(), right ? place.right - line.cx : place.left, place.top, line.cx,
                    std::max(height, line.cy));
                continue;
            }
            width = room;
        }
        const SIZE lines = measured(at->name, label->Caption(), width, true);
        width = std::max(width, lines.cx);
        put(label->handle(), right ? place.right - width : place.left, place.top, width,
            std::max(height, lines.cy));
    }
    SelectObject(dc, kept);
}

void frmMain::show() {
    ShowWindow(m_window, SW_SHOW);
    UpdateWindow(m_window);
    if (!m_shownOnce) {
        m_shownOnce = true;
        ui.cmdNext->SetFocus();
        keepFocus();
        PostMessageW(m_window, kTellSkippedStartFiles, 0, 0);
    }
}

int frmMain::run() {
    m_quitOnClose = true;
    MSG next{};
    while (GetMessageW(&next, nullptr, 0, 0) > 0) handleMessage(next);
    return static_cast<int>(next.wParam);
}

void frmMain::handleMessage(MSG& message) {
    if (!IsWindow(m_window) || !IsDialogMessageW(m_window, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (IsWindow(m_window)) keepFocus();
}

// The control of the window that a window is or lies in; none outside it.
form::Control* frmMain::controlOf(HWND window) const {
    for (; window != nullptr && window != m_window; window = GetParent(window)) {
        for (const auto& [made, control] : m_controls) {
            if (made == window) return control;
        }
    }
    return nullptr;
}

HWND frmMain::handleOf(const form::Control* control) const {
    for (const auto& [window, made] : m_controls) {
        if (made == control) return window;
    }
    return nullptr;
}

void frmMain::noteFocus() {
    if (form::Control* focused = controlOf(GetFocus()); focused != nullptr && focused->takesFocus())
        m_hadFocus = focused;
}

void frmMain::restoreFocus() {
    if (form::Control* place = m_form.keyboard().restingPlace(m_hadFocus)) {
        place->SetFocus();
        m_hadFocus = place;
    }
}

// The system leaves the focus nowhere when the control that has it is
// disabled, and on the window when its page is hidden; as in a dialog, it
// goes back to a control.
void frmMain::keepFocus() {
    if (GetActiveWindow() != m_window || IsIconic(m_window)) return;
    noteFocus();
    if (controlOf(GetFocus()) != m_hadFocus) restoreFocus();
    showEnterButton();
}

// The system draws a dialog's default button anew only as Tab moves the
// focus.
void frmMain::showEnterButton() {
    const HWND enter = handleOf(m_form.keyboard().enterButton(m_hadFocus));
    for (const CommandButton* button : {ui.cmdNext.get(), ui.cmdBack.get(), ui.cmdExit.get(),
                                        ui.cmdAdd.get(), ui.cmdRemove.get()}) {
        const bool drawnDefault =
            (GetWindowLongW(button->handle(), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        const bool isDefault = button->handle() == enter;
        if (drawnDefault == isDefault) continue;
        SendMessageW(button->handle(), BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                     TRUE);
    }
}

void frmMain::setWindowCaption(std::string_view caption) {
    SetWindowText(m_window, caption);
}

// The focus goes back where it was once the box closes, as after a dialog's
// own boxes.
form::MessageAnswer frmMain::message(std::string_view prompt, std::string_view title,
                                     MessageIcon icon, form::MessageButtons buttons) {
    noteFocus();
    const form::MessageAnswer answer = m_boxes.show(m_window, prompt, title, icon, buttons);
    if (IsWindowVisible(m_window)) restoreFocus();
    return answer;
}

void frmMain::tickFileSearch(bool on) {
    constexpr auto kFrame =
        std::chrono::duration_cast<std::chrono::milliseconds>(form::EventPump::kInterval).count();
    if (on) {
        SetTimer(m_window, kFileSearchTimer, static_cast<UINT>(kFrame), nullptr);
    } else {
        KillTimer(m_window, kFileSearchTimer);
    }
}

// Lets every pending message through, the way the window's own loop does.
void frmMain::pumpEvents() {
    ui.txtStatus->showPending();
    MSG next{};
    while (PeekMessageW(&next, nullptr, 0, 0, PM_REMOVE)) {
        if (next.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(next.wParam));
            return;
        }
        handleMessage(next);
    }
}

LRESULT CALLBACK frmMain::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<frmMain*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return self->onMessage(message, wParam, lParam);
}

LRESULT frmMain::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            // What the dialog handling makes of Esc.
            if (id == IDCANCEL) {
                m_form.escapePressed();
                return 0;
            }
            for (const auto& [targetId, target] : m_targets) {
                if (targetId == id) target->command(HIWORD(wParam));
            }
            return 0;
        }
        // Enter presses the button the form names, the focused one or the add
        // button; the add handler refuses once a run started.
        case DM_GETDEFID:
            if (HWND enter = handleOf(m_form.keyboard().enterButton(controlOf(GetFocus())))) {
                return MAKELRESULT(GetDlgCtrlID(enter), DC_HASDEFID);
            }
            return 0;
        // As a dialog does: the focus is kept as the window is left, and put
        // back as it is activated again.
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                noteFocus();
            } else if (HIWORD(wParam) == 0) {
                restoreFocus();
            }
            return 0;
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            // The warning is drawn as secondary text, as on the Qt window.
            if (reinterpret_cast<HWND>(lParam) == ui.lblWarning->handle()) {
                SetTextColor(dc, GreyText());
            }
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        // The frame can always be made large enough to hold the form, on a
        // screen smaller than the form at its resolution too.
        case WM_GETMINMAXINFO: {
            auto* sizes = reinterpret_cast<MINMAXINFO*>(lParam);
            sizes->ptMaxTrackSize.x = std::max(sizes->ptMaxTrackSize.x, m_formFrame.cx);
            sizes->ptMaxTrackSize.y = std::max(sizes->ptMaxTrackSize.y, m_formFrame.cy);
            return 0;
        }
        case WM_DPICHANGED: {
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            layOut(HIWORD(wParam));
            SetWindowPos(m_window, nullptr, suggested->left, suggested->top, 0, 0,
                         SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
            return 0;
        }
        case kTellSkippedStartFiles:
            m_form.tellSkippedStartFiles();
            return 0;
        case WM_TIMER:
            if (wParam == kFileSearchTimer) m_form.fileSearchNews();
            return 0;
        case StatusPane::kShowPendingMessage:
            ui.txtStatus->showPending();
            return 0;
        case WM_CLOSE:
            if (m_form.Form_QueryUnload() == form::CloseAnswer::Close) DestroyWindow(m_window);
            return 0;
        case WM_DESTROY:
            if (m_quitOnClose) PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

}  // namespace stowbin::window::win32
