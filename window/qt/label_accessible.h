// What a screen reader finds in a label: static text, called by the text it
// shows, which it can also read piece by piece as text. Qt offers labels no
// text of their own to read, so the welcome, the warning and the progress
// counts would otherwise be heard only as a name.
#pragma once

#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QTextLayout>

#include "window/qt/read_only_text.h"

namespace stowbin::window::qt {

class Label;

class LabelAccessible : public QAccessibleWidget, public ReadOnlyText {
public:
    explicit LabelAccessible(Label* label);

    // The factory QAccessible asks for a label's interface.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // The text as the label shows it; it cannot be selected or edited.
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;

private:
    const Label* label() const;
    // The lines of the text, broken as the label breaks them within its
    // contents, with the contents' top left at (0, 0).
    void layOut(QTextLayout& layout) const;
};

}  // namespace stowbin::window::qt
