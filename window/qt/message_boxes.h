// The modal message boxes of the window, behind one small service so that
// tests can answer them.
#pragma once

#include <QString>

#include "engine/host.h"
#include "window/form/message_box.h"

class QWidget;

namespace stowbin::window::qt {

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows a modal box and returns the button pressed. With Yes and No,
    // Yes is the default button.
    virtual form::MessageAnswer show(QWidget* parent, const QString& prompt, const QString& title,
                                     MessageIcon icon, form::MessageButtons buttons) = 0;
};

// The real boxes: QMessageBox with the exclamation or information icon. A
// carriage return in the prompt is shown as a line break. The box is drawn
// in the font of the parent's window.
class SystemMessageBoxes : public MessageBoxes {
public:
    form::MessageAnswer show(QWidget* parent, const QString& prompt, const QString& title,
                             MessageIcon icon, form::MessageButtons buttons) override;
};

}  // namespace stowbin::window::qt
