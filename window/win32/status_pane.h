// The status pane: a read-only rich edit box holding the run's log. Text is
// read and replaced whole; an append costs only what it adds and is shown at
// the next frame, or once the window next handles its messages. A carriage return, a line feed and
// the pair of them each end a line, also when a later append completes the pair.
#pragma once

#include <string>
#include <string_view>

#include "window/form/controls.h"
#include "window/form/pane_backlog.h"
#include "window/win32/control.h"

namespace stowbin::window::win32 {

class StatusPane : public Win32Control<form::StatusPane> {
public:
    StatusPane(HWND parent, int id);

    // The text as written, carriage returns and a path's bytes unchanged.
    const std::string& Text() const { return m_text; }
    void setText(std::string_view text) override;
    void appendText(std::string_view text) override;
    // A position at or beyond the end, or at or beyond kStatusCaretAtEnd,
    // puts the caret at the end and shows it.
    void setSelStart(std::int32_t position) override;
    void Refresh() override;
    // Shows what waits to be shown. The window calls it when it receives
    // kShowPendingMessage, which the pane posts to it.
    void showPending();
    static constexpr UINT kShowPendingMessage = WM_APP + 1;

private:
    // The box's text for written text: each line end one carriage return.
    std::wstring shown(std::string_view text);
    void schedulePending();

    std::string m_text;
    form::PaneBacklog<std::wstring> m_backlog;
    bool m_endsInCarriageReturn = false;
    bool m_scheduled = false;  // kShowPendingMessage is on its way
    LONG m_length = 0;         // characters in the box, pending ones included
};

}  // namespace stowbin::window::win32
