// The status pane: a read-only, multi-line log. Text is read and replaced
// whole; an append costs only what it adds. A carriage return is shown as a
// line break, and a line may be completed by a later append. Long lines wrap
// at the pane's width, so it never scrolls sideways.
#pragma once

#include <QPlainTextEdit>
#include <QTimer>
#include <cstdint>
#include <string>
#include <string_view>

namespace stowbin::window {

class StatusPane : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit StatusPane(QWidget* parent = nullptr);

    // The text as written, carriage returns and a path's bytes unchanged.
    const std::string& Text() const { return m_text; }
    void setText(std::string_view text);
    void appendText(std::string_view text);

    std::int32_t SelStart();
    // A position at or beyond the end puts the caret at the end and shows
    // it. The caret moves when events are next let through, the pane is
    // refreshed or SelStart is read: a run moves it after every line it
    // adds, and moving it and scrolling to it each time cost more than the
    // lines themselves.
    void setSelStart(std::int32_t position);
    // Paints the pane now, without waiting for pending events.
    void Refresh();

private:
    void moveCaret();

    std::string m_text;
    enum class Caret { Placed, Pending, PendingAtEnd } m_caret = Caret::Placed;
    int m_caretPosition = 0;  // while Pending
    QTimer m_caretMove;       // fires when events are next let through
};

}  // namespace stowbin::window
