/*
 * Draws a stored pixmap at the top-left corner and tells assistive technology what the box
 * currently is. The constructor registers a factory through which Qt obtains the accessible
 * object, and that object looks at the picture each time its role is asked, so a later setPicture
 * changes the answer.
 */
#include "window/qt/picture_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace stowbin::window::qt {
namespace {

// A screen reader finds a box with a picture as an image, and a page as a
// group of the controls on it.
class PictureBoxAccessible : public QAccessibleWidget {
public:
    explicit PictureBoxAccessible(PictureBox* box) : QAccessibleWidget(box) {}

    static QAccessibleInterface* create(const QString& className, QObject* object) {
        auto* box = qobject_cast<PictureBox*>(object);
        // Null lets Qt go on to its other factories, as objects of other classes are offered here
        // too.
        if (box == nullptr || className != QLatin1String(PictureBox::staticMetaObject.className()))
            return nullptr;
        return new PictureBoxAccessible(box);
    }

    QAccessible::Role role() const override {
        return static_cast<const PictureBox*>(widget())->Picture().isNull() ? QAccessible::Grouping
                                                                            : QAccessible::Graphic;
    }
};

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    // The static's initialiser runs once, so the factory is installed a single time however many
    // boxes are made.
    static const bool described = (QAccessible::installFactory(PictureBoxAccessible::create), true);
    (void)described;
    setFocusPolicy(Qt::NoFocus);
}

void PictureBox::setPicture(const QPixmap& picture) {
    m_picture = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    if (m_picture.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

}  // namespace stowbin::window::qt
