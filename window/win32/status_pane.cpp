#include "window/win32/status_pane.h"

#include <richedit.h>

#include "platform/coarse_clock.h"
#include "platform/win32/wide_text.h"

namespace stowbin::window::win32 {
namespace {

HWND MakeRichEdit(HWND parent, int id) {
    // The class lives in the system's rich edit library, loaded once.
    static const HMODULE library = LoadLibraryW(L"msftedit.dll");
    (void)library;
    HWND pane = MakeChild(
        parent, MSFTEDIT_CLASS,
        WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, id);
    // The box's own limit is 32767 characters; a log of many files is longer.
    SendMessageW(pane, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    return pane;
}

}  // namespace

StatusPane::StatusPane(HWND parent, int id) : Win32Control(MakeRichEdit(parent, id)) {}

std::wstring StatusPane::shown(std::string_view text) {
    const std::wstring wide = platform::win32::Wide(text);
    std::wstring result;
    result.reserve(wide.size());
    for (wchar_t c : wide) {
        if (c == L'\n') {
            // The line feed of a carriage return's pair ends no second line.
            if (!m_endsInCarriageReturn) result += L'\r';
            m_endsInCarriageReturn = false;
            continue;
        }
        result += c;
        m_endsInCarriageReturn = c == L'\r';
    }
    return result;
}

void StatusPane::setText(std::string_view text) {
    m_text.assign(text);
    m_backlog.clear();
    m_endsInCarriageReturn = false;
    const std::wstring whole = shown(text);
    m_length = static_cast<LONG>(whole.size());
    SetWindowTextW(handle(), whole.c_str());
}

void StatusPane::appendText(std::string_view text) {
    if (text.empty()) return;
    m_text.append(text);
    const std::wstring added = shown(text);
    m_backlog.append(added);
    m_length += static_cast<LONG>(added.size());
    schedulePending();
}

void StatusPane::setSelStart(std::int32_t position) {
    m_backlog.moveCaret(position, m_length);
    schedulePending();
}

void StatusPane::schedulePending() {
    if (m_scheduled) return;
    m_scheduled = PostMessageW(GetAncestor(handle(), GA_ROOT), kShowPendingMessage, 0, 0) != FALSE;
}

void StatusPane::showPending() {
    m_scheduled = false;
    const std::wstring added = m_backlog.takeText();
    if (!added.empty()) {
        SendMessageW(handle(), EM_SETSEL, static_cast<WPARAM>(-1), -1);
        SendMessageW(handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
    }
    const auto caret = m_backlog.takeCaret(m_length);
    if (!caret) return;
    const auto at = static_cast<LONG>(*caret);
    SendMessageW(handle(), EM_SETSEL, static_cast<WPARAM>(at), at);
    SendMessageW(handle(), EM_SCROLLCARET, 0, 0);
}

// Painted now unless it was painted less than a frame ago; then the next
// pump shows it.
void StatusPane::Refresh() {
    if (!m_backlog.refreshPaints(platform::CoarseClock::now())) return;
    showPending();
    UpdateWindow(handle());
}

}  // namespace stowbin::window::win32
