/*
 * Lets assistive tools read a label's text by character offset and find where each character
 * stands on the screen. create() makes the interface for a label, and interface_cast() exposes its
 * text side. Both position queries call layOut() to rebuild the lines on each request, so they
 * follow the label's current text, font and size with no cache to refresh.
 */
#include "window/qt/label_accessible.h"

#include <QTextLine>
#include <QTextOption>

#include "window/qt/label.h"

namespace stowbin::window::qt {

LabelAccessible::LabelAccessible(Label* label)
    : QAccessibleWidget(label, QAccessible::StaticText) {}

QAccessibleInterface* LabelAccessible::create(const QString& className, QObject* object) {
    auto* label = qobject_cast<Label*>(object);
    // The class name must match exactly as well as the object's type; null leaves the request to
    // other factories.
    if (label == nullptr || className != QLatin1String(Label::staticMetaObject.className()))
        return nullptr;
    return new LabelAccessible(label);
}

const Label* LabelAccessible::label() const {
    // The cast holds because the constructor accepts nothing but a Label.
    return static_cast<const Label*>(widget());
}

QString LabelAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        const QString own = label()->accessibleName();
        return own.isEmpty() ? label()->text() : own;
    }
    return QAccessibleWidget::text(t);
}

void* LabelAccessible::interface_cast(QAccessible::InterfaceType t) {
    // The cast must come before the conversion to void*, since the text base may lie at another
    // address than the object itself.
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString LabelAccessible::text(int startOffset, int endOffset) const {
    // The end offset is exclusive: 2 and 5 give the characters at 2, 3 and 4.
    return label()->text().mid(startOffset, endOffset - startOffset);
}

int LabelAccessible::characterCount() const {
    return static_cast<int>(label()->text().size());
}

void LabelAccessible::layOut(QTextLayout& layout) const {
    QTextOption option(label()->alignment());
    option.setWrapMode(label()->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setText(label()->text());
    layout.setFont(label()->font());
    layout.setTextOption(option);
    const qreal width = label()->contentsRect().width();
    qreal top = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, top));
        top += line.height();
    }
    layout.endLayout();
}

QRect LabelAccessible::characterRect(int offset) const {
    QTextLayout layout;
    layOut(layout);
    const QTextLine line = layout.lineForTextPosition(offset);
    // An empty label has no valid offset, so it gets an empty rectangle for every request.
    if (offset < 0 || offset >= characterCount() || !line.isValid()) return {};
    const qreal left = line.cursorToX(offset);
    const qreal right = line.cursorToX(offset + 1);
    const QRect inContents(QPointF(left, line.y()).toPoint(),
                           QPointF(right, line.y() + line.height()).toPoint());
    return inContents.translated(label()->mapToGlobal(label()->contentsRect().topLeft()));
}

int LabelAccessible::offsetAtPoint(const QPoint& point) const {
    QTextLayout layout;
    layOut(layout);
    const QPointF at = label()->mapFromGlobal(point) - label()->contentsRect().topLeft();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // The lower edge is exclusive, so a point where two lines meet belongs to the second one.
        if (at.y() >= line.y() && at.y() < line.y() + line.height())
            return line.xToCursor(at.x(), QTextLine::CursorOnCharacter);
    }
    return -1;
}

}  // namespace stowbin::window::qt
