// The keyboard focus made plain on any control: a ring two pixels wide in
// the palette's highlight colour along the control's edges while it has the
// focus. The style's own cue is faint on some controls and missing on an
// empty list.
#pragma once

#include <QWidget>

class QColor;
class QPainter;
class QRect;

namespace stowbin::window {

// The width of the focus ring and of the default button's border.
inline constexpr int kRingWidth = 2;

// Fills a ring `width` pixels wide just inside `outer`.
void PaintRing(QPainter& painter, const QRect& outer, int width, const QColor& colour);

// Drawn over the control as its child, so it shows in whatever the control
// draws and goes with it; the mouse passes through it. A default button
// keeps its border, and the ring lies inside it.
class FocusOutline : public QWidget {
    Q_OBJECT
public:
    explicit FocusOutline(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace stowbin::window
