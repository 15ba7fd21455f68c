/*
 * Draws the usual push button, then a ring in its text colour along the edges while it is the
 * enabled default button.
 */
#include "window/controls/command_button.h"

#include <QPainter>

#include "window/controls/focus_outline.h"

namespace stowbin::window {

void CommandButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!isDefault() || !isEnabled()) return;
    QPainter painter(this);
    PaintRing(painter, rect(), kRingWidth, palette().color(QPalette::ButtonText));
}

}  // namespace stowbin::window
