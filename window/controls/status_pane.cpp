#include "window/controls/status_pane.h"

#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

namespace stowbin::window {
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
}

void StatusPane::setText(std::string_view text) {
    m_text.assign(text);
    setPlainText(shown(text));
}

void StatusPane::appendText(std::string_view text) {
    if (text.empty()) return;
    m_text.append(text);
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(shown(text));
}

void StatusPane::setSelStart(std::int32_t position) {
    QTextCursor caret(document());
    const int last = document()->characterCount() - 1;
    caret.setPosition(std::clamp(position, 0, std::max(0, last)));
    setTextCursor(caret);
    ensureCursorVisible();
}

void StatusPane::Refresh() {
    viewport()->repaint();
}

}  // namespace stowbin::window
