// A label: a caption broken into lines at word boundaries within its width.
#pragma once

#include <QColor>
#include <QLabel>
#include <string>
#include <string_view>

#include "window/form/controls.h"
#include "window/qt/control.h"

namespace stowbin::window::qt {

class Label : public QLabel, public QtControl<Label, form::Label> {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);

    const std::string& Caption() const { return m_caption; }
    void setCaption(std::string_view caption);

    // Stores the caption at once but leaves the painted text alone until
    // applyCaption(): the progress captions change at every 1024-byte mark,
    // far more often than anyone could see.
    void storeCaption(std::string_view caption) override;
    void applyCaption() override;

    // Draws the caption in the grey of GreyText() instead of the window
    // text colour, kept in step with the palette the label inherits.
    void setGreyText(bool grey);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyGreyText();

    std::string m_caption;
    bool m_pending = false;
    bool m_greyText = false;
};

// What a label shows for a caption: a single "&" marks the access key and is
// not shown, "&&" shows one ampersand.
QString LabelDisplayText(std::string_view caption);

// The WCAG contrast ratio of two colours, from 1 (the same) to 21 (black on
// white), by their relative luminance.
double ContrastRatio(const QColor& a, const QColor& b);

// Secondary text that stays legible: the window text blended toward the
// window background only as far as a contrast of 4.5:1 allows. The palette's
// disabled-text grey is paler than that on most desktops, light and dark.
QColor GreyText(const QPalette& palette);

}  // namespace stowbin::window::qt
