// A command button. A "&" in its caption marks the access key.
#pragma once

#include <QPushButton>
#include <string>

namespace stowbin::window {

class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(QWidget* parent = nullptr) : QPushButton(parent) {}

    std::string Caption() const { return text().toStdString(); }
    void setCaption(const std::string& caption) { setText(QString::fromStdString(caption)); }
};

}  // namespace stowbin::window
