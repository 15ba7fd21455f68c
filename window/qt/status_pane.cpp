/*
 * Keeps a log's exact bytes in one string and brings the editor up to date with them in batches.
 * Appends and caret moves gather in a backlog, which showPending empties when the zero-delay timer
 * fires, the caret is read or a refresh is due. Replacing the whole text drops the waiting text
 * and writes to the editor at once.
 */
#include "window/qt/status_pane.h"

#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "platform/coarse_clock.h"

namespace stowbin::window::qt {
namespace {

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
    m_backlog.clear();
    setPlainText(shown(text));
}

void StatusPane::appendText(std::string_view text) {
    if (text.empty()) return;
    m_text.append(text);
    m_backlog.append(shown(text));
    schedulePending();
}

std::int32_t StatusPane::SelStart() {
    showPending();
    return textCursor().position();
}

void StatusPane::setSelStart(std::int32_t position) {
    // The end is reckoned as if the backlog were already shown. characterCount includes the final
    // paragraph separator, hence the minus one: with 10 characters shown and 5 waiting it is 11,
    // and the end is 15.
    m_backlog.moveCaret(position, std::max<qsizetype>(0, document()->characterCount() - 1 +
                                                             m_backlog.text().size()));
    schedulePending();
}

void StatusPane::schedulePending() {
    if (!m_showTimer.isActive()) m_showTimer.start();
}

void StatusPane::showPending() {
    m_showTimer.stop();
    // Text goes in before the caret is placed, since a waiting position may lie within the text
    // being added.
    const QString added = m_backlog.takeText();
    if (!added.isEmpty()) {
        // A cursor of its own does the insertion, so a selection made in the pane is not replaced.
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(added);
    }
    const auto at = m_backlog.takeCaret(std::max(0, document()->characterCount() - 1));
    if (!at) return;
    QTextCursor caret(document());
    caret.setPosition(static_cast<int>(*at));
    setTextCursor(caret);
    ensureCursorVisible();
}

void StatusPane::Refresh() {
    if (!m_backlog.refreshPaints(platform::CoarseClock::now())) {
        schedulePending();
        viewport()->update();
        return;
    }
    showPending();
    viewport()->repaint();
}

}  // namespace stowbin::window::qt
