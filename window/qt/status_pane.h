// The status pane: a read-only, multi-line log. Text is read and replaced
// whole; an append costs only what it adds, and is shown at the next frame.
// A carriage return is shown as a line break, and a line may be completed by
// a later append. Long lines wrap at the pane's width, so it never scrolls
// sideways.
#pragma once

#include <QPlainTextEdit>
#include <QTimer>
#include <cstdint>
#include <string>
#include <string_view>

#include "window/form/controls.h"
#include "window/form/pane_backlog.h"
#include "window/qt/control.h"

namespace stowbin::window::qt {

class StatusPane : public QPlainTextEdit, public QtControl<StatusPane, form::StatusPane> {
    Q_OBJECT
public:
    explicit StatusPane(QWidget* parent = nullptr);

    // The text as written, carriage returns and a path's bytes unchanged.
    const std::string& Text() const { return m_text; }
    void setText(std::string_view text) override;
    void appendText(std::string_view text) override;

    std::int32_t SelStart();
    // A position at or beyond the end, or at or beyond kStatusCaretAtEnd,
    // puts the caret at the end and shows it.
    void setSelStart(std::int32_t position) override;
    // Paints the pane now, without waiting for pending events, unless it was
    // painted less than a frame ago: then the next pump paints it.
    void Refresh() override;

private:
    void schedulePending();
    void showPending();

    std::string m_text;
    form::PaneBacklog<QString> m_backlog;
    QTimer m_showTimer;  // fires when events are next let through
};

}  // namespace stowbin::window::qt
