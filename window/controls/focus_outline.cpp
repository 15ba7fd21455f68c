/*
 * Paints a ring as four filled strips, and lays a child widget over a control to show one while
 * the control has the focus. The child filters its parent's events, so focus and size changes
 * reach it without any code in the control.
 */
#include "window/controls/focus_outline.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>

namespace stowbin::window {

void PaintRing(QPainter& painter, const QRect& outer, int width, const QColor& colour) {
    const QRect inner = outer.adjusted(width, width, -width, -width);
    painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), width), colour);
    // bottom() is the last row inside a QRect, hence the + 1: for a 100 by 30 outer at 0,0 and
    // width 2, inner.bottom() is 27 and this strip fills rows 28 and 29.
    painter.fillRect(QRect(outer.left(), inner.bottom() + 1, outer.width(), width), colour);
    painter.fillRect(QRect(outer.left(), inner.top(), width, inner.height()), colour);
    painter.fillRect(QRect(inner.right() + 1, inner.top(), width, inner.height()), colour);
}

FocusOutline::FocusOutline(QWidget* control) : QWidget(control) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(control->rect());
    // A control that has the focus already sends no FocusIn, so the first state is read here.
    setVisible(control->hasFocus());
    control->installEventFilter(this);
}

// The control's focus events show and hide the ring; the ring stays on top
// of the control's other children, the viewport and scroll bars of a list.
bool FocusOutline::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        switch (event->type()) {
            case QEvent::FocusIn:
                raise();
                show();
                break;
            case QEvent::FocusOut:
                hide();
                break;
            case QEvent::Resize:
                setGeometry(parentWidget()->rect());
                break;
            default:
                break;
        }
    }
    // The base answers false, so the control still handles the event itself.
    return QWidget::eventFilter(watched, event);
}

void FocusOutline::paintEvent(QPaintEvent*) {
    const auto* button = qobject_cast<const QPushButton*>(parentWidget());
    const int inset = button != nullptr && button->isDefault() ? kRingWidth : 0;
    QPainter painter(this);
    PaintRing(painter, rect().adjusted(inset, inset, -inset, -inset), kRingWidth,
              palette().color(QPalette::Highlight));
}

}  // namespace stowbin::window
