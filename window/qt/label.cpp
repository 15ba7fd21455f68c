/*
 * Keeps a caption in two forms, the raw text with its access-key marks and the painted text made
 * from it, and works out a legible grey for secondary text. setCaption() updates both forms at
 * once, while storeCaption() changes only the raw one and leaves m_pending set until
 * applyCaption() paints it. The grey is recomputed by applyGreyText(), both when it is switched on
 * and on later palette changes.
 */
#include "window/qt/label.h"

#include <QAccessible>
#include <QEvent>
#include <QPalette>

#include "window/form/legible_grey.h"
#include "window/qt/label_accessible.h"

namespace stowbin::window::qt {

// Scans bytes, which is sound for UTF-8 because no multibyte character contains the byte of "&".
// "A&&B &C" becomes "A&B C", and a lone "&" at the end is dropped.
QString LabelDisplayText(std::string_view caption) {
    std::string shown;
    shown.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                shown += '&';
                ++i;
            }
            continue;
        }
        shown += caption[i];
    }
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

namespace {

form::Rgb rgbOf(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return {rgb.red(), rgb.green(), rgb.blue()};
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    return form::ContrastRatio(rgbOf(a), rgbOf(b));
}

QColor GreyText(const QPalette& palette) {
    const form::Rgb grey =
        form::LegibleGrey(rgbOf(palette.color(QPalette::Active, QPalette::WindowText)),
                          rgbOf(palette.color(QPalette::Active, QPalette::Window)));
    return QColor(grey.red, grey.green, grey.blue);
}

Label::Label(QWidget* parent) : QLabel(parent) {
    // The static's initialiser runs once, so the first label installs the factory and later labels
    // do not add it again.
    static const bool readable = (QAccessible::installFactory(LabelAccessible::create), true);
    (void)readable;
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::setCaption(std::string_view caption) {
    m_caption.assign(caption);
    // Nothing is owed after this, so a later applyCaption() does not set the same text twice.
    m_pending = false;
    setText(LabelDisplayText(m_caption));
}

void Label::storeCaption(std::string_view caption) {
    // Compares with the stored caption, not the painted one, and leaves m_pending alone: storing
    // "2" twice over a painted "1" still leaves "2" to be applied.
    if (caption == m_caption) return;
    m_caption.assign(caption);
    m_pending = true;
}

void Label::applyCaption() {
    if (!m_pending) return;
    m_pending = false;
    setText(LabelDisplayText(m_caption));
}

void Label::setGreyText(bool grey) {
    m_greyText = grey;
    applyGreyText();
}

void Label::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyGreyText();
}

// The grey is worked out from the parent's palette, the one the label would
// draw with otherwise; setting it sends one more palette change, which finds
// the grey already in place.
void Label::applyGreyText() {
    if (!m_greyText) return;
    const QPalette inherited = parentWidget() != nullptr ? parentWidget()->palette() : QPalette();
    const QColor grey = GreyText(inherited);
    if (palette().color(QPalette::Active, QPalette::WindowText) == grey &&
        palette().color(QPalette::Inactive, QPalette::WindowText) == grey) {
        return;
    }
    // Only the text colour is the label's own; every other role follows the
    // parent.
    QPalette own;
    own.setColor(QPalette::Active, QPalette::WindowText, grey);
    own.setColor(QPalette::Inactive, QPalette::WindowText, grey);
    setPalette(own);
}

}  // namespace stowbin::window::qt
