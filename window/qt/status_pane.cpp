#include "window/qt/status_pane.h"

#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "window/form/event_pump.h"

namespace stowbin::window::qt {
namespace {

constexpr std::int32_t kEndPosition = 131072;

QString shown(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

StatusPane::StatusPane(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setTabChangesFocus(true);
    // Lines break at the pane's width, at a blank where there is one and
    // anywhere in a long path; tab stops stay where they are, so the code
    // table's columns line up as before.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(0);
    connect(&m_showTimer, &QTimer::timeout, this, &StatusPane::showPending);
}

void StatusPane::setText(std::string_view text) {
    m_text.assign(text);
    m_pending.clear();
    // New text puts the caret at its start, wherever it was to go.
    m_caret = Caret::Placed;
    setPlainText(shown(text));
}

void StatusPane::appendText(std::string_view text) {
    if (text.empty()) return;
    m_text.append(text);
    m_pending += shown(text);
    schedulePending();
}

std::int32_t StatusPane::SelStart() {
    showPending();
    return textCursor().position();
}

// A caret at the end stays at the end as text is added, so "at the end" is
// kept as such until the caret moves. The run puts the caret at 131072 to
// show the end, past any log the original box held; a log of many files is
// longer, and its end is still what the run means.
void StatusPane::setSelStart(std::int32_t position) {
    const auto last = std::max<qsizetype>(0, document()->characterCount() - 1 + m_pending.size());
    m_caret =
        position >= std::min<qsizetype>(last, kEndPosition) ? Caret::PendingAtEnd : Caret::Pending;
    m_caretPosition = std::max(position, 0);
    schedulePending();
}

void StatusPane::schedulePending() {
    if (!m_showTimer.isActive()) m_showTimer.start();
}

void StatusPane::showPending() {
    m_showTimer.stop();
    if (!m_pending.isEmpty()) {
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(m_pending);
        m_pending.clear();
    }
    if (m_caret == Caret::Placed) return;
    const int last = std::max(0, document()->characterCount() - 1);
    QTextCursor caret(document());
    caret.setPosition(m_caret == Caret::PendingAtEnd ? last : std::min(m_caretPosition, last));
    m_caret = Caret::Placed;
    setTextCursor(caret);
    ensureCursorVisible();
}

void StatusPane::Refresh() {
    const auto now = platform::CoarseClock::now();
    if (now - m_lastRefresh < form::EventPump::kInterval) {
        schedulePending();
        viewport()->update();
        return;
    }
    m_lastRefresh = now;
    showPending();
    viewport()->repaint();
}

}  // namespace stowbin::window::qt
