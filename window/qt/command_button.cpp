/*
 * Draws the default button's border over the style's finished painting, and leaves it off while
 * the button is disabled.
 */
#include "window/qt/command_button.h"

#include <QPainter>

#include "window/qt/focus_outline.h"

namespace stowbin::window::qt {

void CommandButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!isDefault() || !isEnabled()) return;
    QPainter painter(this);
    PaintRing(painter, rect(), kRingWidth, palette().color(QPalette::ButtonText));
}

}  // namespace stowbin::window::qt
