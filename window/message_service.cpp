#include "window/message_service.h"

#include <QMessageBox>

namespace stowbin::window {

MessageAnswer BoxMessageService::show(QWidget* parent, const QString& prompt, const QString& title,
                                      MessageIcon icon, MessageButtons buttons) {
    QString text = prompt;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    QMessageBox box(
        icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::Information, title,
        text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    // A box is a window of its own and would take the desktop's font; it
    // speaks for the window, so it uses the window's face and size.
    if (parent != nullptr) box.setFont(parent->window()->font());
    if (buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
    }
    box.setWindowModality(Qt::ApplicationModal);
    const int pressed = box.exec();
    if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    return pressed == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

}  // namespace stowbin::window
