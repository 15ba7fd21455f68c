#include "window/win32/status_pane.h"

#include <richedit.h>

#include <algorithm>

#include "platform/win32/wide_text.h"
#include "window/form/event_pump.h"

namespace stowbin::window::win32 {
namespace {

constexpr LONG kEndPosition = 131072;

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
    m_pending.clear();
    m_endsInCarriageReturn = false;
    const std::wstring whole = shown(text);
    m_length = static_cast<LONG>(whole.size());
    m_caret = Caret::Placed;
    SetWindowTextW(handle(), whole.c_str());
}

void StatusPane::appendText(std::string_view text) {
    if (text.empty()) return;
    m_text.append(text);
    const std::wstring added = shown(text);
    m_pending += added;
    m_length += static_cast<LONG>(added.size());
    schedulePending();
}

// A caret at the end stays at the end as text is added, until it moves.
void StatusPane::setSelStart(std::int32_t position) {
    m_caret = position >= std::min(m_length, kEndPosition) ? Caret::PendingAtEnd : Caret::Pending;
    m_caretPosition = std::max<LONG>(position, 0);
    schedulePending();
}

void StatusPane::schedulePending() {
    if (m_scheduled) return;
    m_scheduled = PostMessageW(GetAncestor(handle(), GA_ROOT), kShowPendingMessage, 0, 0) != FALSE;
}

void StatusPane::showPending() {
    m_scheduled = false;
    if (!m_pending.empty()) {
        SendMessageW(handle(), EM_SETSEL, static_cast<WPARAM>(-1), -1);
        SendMessageW(handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(m_pending.c_str()));
        m_pending.clear();
    }
    if (m_caret == Caret::Placed) return;
    const LONG at = m_caret == Caret::PendingAtEnd ? m_length : std::min(m_caretPosition, m_length);
    m_caret = Caret::Placed;
    SendMessageW(handle(), EM_SETSEL, static_cast<WPARAM>(at), at);
    SendMessageW(handle(), EM_SCROLLCARET, 0, 0);
}

// Painted now unless it was painted less than a frame ago; then the next
// pump shows it.
void StatusPane::Refresh() {
    const auto now = platform::CoarseClock::now();
    if (now - m_lastRefresh < form::EventPump::kInterval) return;
    m_lastRefresh = now;
    showPending();
    UpdateWindow(handle());
}

}  // namespace stowbin::window::win32
