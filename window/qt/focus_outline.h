// The keyboard focus made plain on any control: a ring two pixels wide
// along the control's edges while it has the focus, in a colour of the
// palette that stands out from what it lies on. The style's own cue is faint on some controls and
// missing on an empty list.
#pragma once

#include <QWidget>

class QColor;
class QPainter;
class QRect;

namespace stowbin::window::qt {

// The width of the focus ring and of the default button's border.
inline constexpr int kRingWidth = 2;

// The ring's colour for the control: one with a contrast of at least 3:1
// against the window, the control's face and a list's selected rows.
QColor RingColour(const QWidget* control);

// Fills a ring `width` pixels wide just inside `outer`.
void PaintRing(QPainter& painter, const QRect& outer, int width, const QColor& colour);

// Drawn over the control as its neighbour, so it shows over whatever the
// control draws and goes where it goes; the mouse passes through it. A
// default button keeps its border, and the ring lies inside it.
class FocusOutline : public QWidget {
    Q_OBJECT
public:
    explicit FocusOutline(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_control;
};

}  // namespace stowbin::window::qt
