// A command button. A "&" in its caption marks the access key. The default
// button, the one Enter presses, has a border two pixels wide in the button
// text's colour besides the focus ring, so that it stands out also where the
// focus is on a list.
#pragma once

#include <QPushButton>
#include <string>

#include "window/form/controls.h"
#include "window/qt/control.h"

namespace stowbin::window::qt {

class CommandButton : public QPushButton, public QtControl<CommandButton, form::CommandButton> {
    Q_OBJECT
public:
    explicit CommandButton(QWidget* parent = nullptr) : QPushButton(parent) {}

    std::string Caption() const { return text().toStdString(); }
    void setCaption(const std::string& caption) override {
        setText(QString::fromStdString(caption));
    }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace stowbin::window::qt
