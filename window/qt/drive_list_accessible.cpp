/*
 * Answers a screen reader's questions about a drive list from the live widget, keeping no copy of
 * its text or position. QAccessible reaches it through create; the text methods then read
 * currentText, and characterRect and offsetAtPoint both measure from field(), so that offsets and
 * screen points agree. Questions without an answer of their own here go on to QAccessibleWidget.
 */
#include "window/qt/drive_list_accessible.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "window/qt/drive_list.h"

namespace stowbin::window::qt {

DriveListAccessible::DriveListAccessible(DriveList* list)
    : QAccessibleWidget(list, QAccessible::ComboBox) {}

QAccessibleInterface* DriveListAccessible::create(const QString& className, QObject* object) {
    auto* list = qobject_cast<DriveList*>(object);
    // Qt tries an object's class names from the most derived upwards, and the cast alone would
    // succeed for each of them; null passes the question on.
    if (list == nullptr || className != QLatin1String(DriveList::staticMetaObject.className()))
        return nullptr;
    return new DriveListAccessible(list);
}

DriveList* DriveListAccessible::list() const {
    return static_cast<DriveList*>(widget());
}

QString DriveListAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) return list()->currentText();
    return QAccessibleWidget::text(t);
}

void* DriveListAccessible::interface_cast(QAccessible::InterfaceType t) {
    // The text interface is a second base with an address of its own, so the cast must come before
    // the pointer turns into void*.
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessibleInterface* DriveListAccessible::child(int index) const {
    return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
}

int DriveListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return child != nullptr && child->object() == list()->view() ? 0 : -1;
}

QStringList DriveListAccessible::actionNames() const {
    return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
}

void DriveListAccessible::doAction(const QString& actionName) {
    if (actionName == showMenuAction()) {
        list()->showPopup();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

// The end offset is exclusive: 0 to 2 of "c: [/home/ann]" gives "c:".
QString DriveListAccessible::text(int startOffset, int endOffset) const {
    return list()->currentText().mid(startOffset, endOffset - startOffset);
}

int DriveListAccessible::characterCount() const {
    return static_cast<int>(list()->currentText().size());
}

QRect DriveListAccessible::field() const {
    QStyleOptionComboBox option;
    option.initFrom(list());
    const QRect inList = list()->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, list());
    // The style answers in the list's own coordinates, while accessibility rectangles are in
    // screen coordinates.
    return inList.translated(list()->mapToGlobal(QPoint(0, 0)));
}

QRect DriveListAccessible::characterRect(int offset) const {
    if (offset < 0 || offset >= characterCount()) return {};
    const QString shown = list()->currentText();
    const QFontMetrics metrics(list()->font());
    const QRect at = field();
    const int left = at.left() + metrics.horizontalAdvance(shown.left(offset));
    return {left, at.top(), metrics.horizontalAdvance(shown.at(offset)), at.height()};
}

int DriveListAccessible::offsetAtPoint(const QPoint& point) const {
    const QRect at = field();
    if (!at.contains(point)) return -1;
    const QString shown = list()->currentText();
    const QFontMetrics metrics(list()->font());
    // Finds the first character whose right edge lies beyond the point. With the field at 100 and
    // characters 7 wide, x = 115 passes the edges 107 and 114 and gives offset 2; a point after
    // the last character gives -1.
    for (int offset = 0; offset < shown.size(); ++offset) {
        if (at.left() + metrics.horizontalAdvance(shown.left(offset + 1)) > point.x())
            return offset;
    }
    return -1;
}

}  // namespace stowbin::window::qt
