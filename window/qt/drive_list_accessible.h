// What a screen reader finds in a drive list: a combo box called by what it
// is for ("Source drive"), the drive it shows as its value and as the text
// read in it, and the drop-down's entries as its child. Qt's own combo box
// on Linux gives its current text as its name, so both drive lists would be
// heard only as the drive they show.
#pragma once

#include <QAccessibleInterface>
#include <QAccessibleWidget>

#include "window/qt/read_only_text.h"

namespace stowbin::window::qt {

class DriveList;

class DriveListAccessible : public QAccessibleWidget, public ReadOnlyText {
public:
    explicit DriveListAccessible(DriveList* list);

    // The factory QAccessible asks for a drive list's interface.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType t) override;
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    // Opening the drop-down, as Alt+Down does.
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    // The drive shown, on one line in the box's edit field; it cannot be
    // selected or edited.
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;

private:
    DriveList* list() const;
    // The edit field's left edge on the screen, and its rectangle.
    QRect field() const;
};

}  // namespace stowbin::window::qt
