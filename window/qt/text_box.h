// A one-line text box. A text longer than the box scrolls within it.
#pragma once

#include <QLineEdit>
#include <string>

#include "window/form/controls.h"
#include "window/qt/control.h"

namespace stowbin::window::qt {

class TextBox : public QLineEdit, public QtControl<TextBox, form::TextBox> {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr) : QLineEdit(parent) {}

    std::string Text() const override { return text().toStdString(); }
    void setText(const std::string& value) { QLineEdit::setText(QString::fromStdString(value)); }
};

}  // namespace stowbin::window::qt
