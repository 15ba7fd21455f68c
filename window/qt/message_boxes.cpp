#include "window/qt/message_boxes.h"

#include <QMessageBox>
#include <QScreen>

namespace stowbin::window::qt {
namespace {

// A box stands over its window, but one raised while the window is still
// being made, before it is shown, would stand over the hidden window's
// corner of the screen: it goes to the middle of the screen instead.
class WindowBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);  // the box takes its size and place here
        const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
        if (owner != nullptr && owner->isVisible()) return;
        const QScreen* on = owner != nullptr ? owner->screen() : screen();
        QRect place = frameGeometry();
        place.moveCenter(on->availableGeometry().center());
        move(place.topLeft());
    }
};

}  // namespace

form::MessageAnswer SystemMessageBoxes::show(QWidget* parent, const QString& prompt,
                                             const QString& title, MessageIcon icon,
                                             form::MessageButtons buttons) {
    QString text = prompt;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    WindowBox box(
        icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::Information, title,
        text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    // A box is a window of its own and would take the desktop's font; it
    // speaks for the window, so it uses the window's face and size.
    if (parent != nullptr) box.setFont(parent->window()->font());
    if (buttons == form::MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
    }
    box.setWindowModality(Qt::ApplicationModal);
    const int pressed = box.exec();
    if (buttons == form::MessageButtons::Ok) return form::MessageAnswer::Ok;
    return pressed == QMessageBox::Yes ? form::MessageAnswer::Yes : form::MessageAnswer::No;
}

}  // namespace stowbin::window::qt
