#include "window/qt/focus_outline.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <array>
#include <vector>

#include "window/qt/label.h"

namespace stowbin::window::qt {
namespace {

// 3:1 is the least contrast for a control's outline to be seen.
constexpr double kVisibleContrast = 3.0;

// What the ring lies on: the window round the control, the control's own
// face and, on a list with selected rows, the selection's colour.
std::vector<QColor> underRing(const QWidget* control) {
    const QPalette& palette = control->palette();
    const bool onBase = qobject_cast<const QAbstractScrollArea*>(control) != nullptr ||
                        qobject_cast<const QLineEdit*>(control) != nullptr;
    std::vector<QColor> under{palette.color(QPalette::Window),
                              palette.color(onBase ? QPalette::Base : QPalette::Button)};
    const auto* view = qobject_cast<const QAbstractItemView*>(control);
    if (view != nullptr && view->selectionModel() != nullptr &&
        view->selectionModel()->hasSelection())
        under.push_back(palette.color(QPalette::Highlight));
    return under;
}

}  // namespace

// The highlight colour where it stands out from all the ring lies on, as on
// most light desktops; else the first text colour that does, or the one that
// stands out most. A dark scheme's highlight can be as dark as its buttons.
QColor RingColour(const QWidget* control) {
    const QPalette& palette = control->palette();
    const std::vector<QColor> under = underRing(control);
    QColor best;
    double bestContrast = -1;
    for (const QPalette::ColorRole role :
         {QPalette::Highlight, QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        const QColor colour = palette.color(role);
        double least = kVisibleContrast * 10;
        for (const QColor& background : under)
            least = std::min(least, ContrastRatio(colour, background));
        if (least >= kVisibleContrast) return colour;
        if (least > bestContrast) {
            best = colour;
            bestContrast = least;
        }
    }
    return best;
}

void PaintRing(QPainter& painter, const QRect& outer, int width, const QColor& colour) {
    const QRect inner = outer.adjusted(width, width, -width, -width);
    painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), width), colour);
    painter.fillRect(QRect(outer.left(), inner.bottom() + 1, outer.width(), width), colour);
    painter.fillRect(QRect(outer.left(), inner.top(), width, inner.height()), colour);
    painter.fillRect(QRect(inner.right() + 1, inner.top(), width, inner.height()), colour);
}

FocusOutline::FocusOutline(QWidget* control)
    : QWidget(control->parentWidget()), m_control(control) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(control->geometry());
    setVisible(control->hasFocus());
    control->installEventFilter(this);
}

// The control's focus events show and hide the ring, which lies over the
// control as its neighbour, raised above it and everything in it: a list's
// scroll bars, which it lifts whenever they come, and a neighbour that
// overlaps its edge by a pixel, as Back does Next.
bool FocusOutline::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_control) {
        switch (event->type()) {
            case QEvent::FocusIn:
                raise();
                show();
                break;
            case QEvent::FocusOut:
            case QEvent::Hide:
                hide();
                break;
            case QEvent::Move:
            case QEvent::Resize:
                setGeometry(m_control->geometry());
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusOutline::paintEvent(QPaintEvent*) {
    const auto* button = qobject_cast<const QPushButton*>(m_control);
    const int inset = button != nullptr && button->isDefault() ? kRingWidth : 0;
    QPainter painter(this);
    PaintRing(painter, rect().adjusted(inset, inset, -inset, -inset), kRingWidth,
              RingColour(m_control));
}

}  // namespace stowbin::window::qt
