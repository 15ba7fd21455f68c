// A picture box: a borderless area that draws its picture unscaled from the
// top-left corner, and the container of the page panels. It takes no focus.
#pragma once

#include <QPixmap>
#include <QWidget>

#include "window/form/controls.h"
#include "window/qt/control.h"

namespace stowbin::window::qt {

class PictureBox : public QWidget, public QtControl<PictureBox, form::Control> {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    const QPixmap& Picture() const { return m_picture; }
    void setPicture(const QPixmap& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

}  // namespace stowbin::window::qt
