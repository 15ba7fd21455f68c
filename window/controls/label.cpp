#include "window/controls/label.h"

#include <QEvent>
#include <QPalette>
#include <cmath>

namespace stowbin::window {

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

double channelLuminance(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * channelLuminance(rgb.red()) + 0.7152 * channelLuminance(rgb.green()) +
           0.0722 * channelLuminance(rgb.blue());
}

// 4.5:1 is the least contrast for legible text; the margin covers the unit
// or so that the glyph painter's blending takes off the colour it is given.
constexpr double kLegibleContrast = 4.5;
constexpr double kPaintingMargin = 0.1;

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Steps from the text colour toward the background in 1/256ths and keeps the
// last colour, as stored, that still has the contrast; a text colour that
// has too little of it already is kept as it is.
QColor GreyText(const QPalette& palette) {
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText).toRgb();
    const QColor background = palette.color(QPalette::Active, QPalette::Window).toRgb();
    const auto mix = [](int from, int to, int step) {
        return from + static_cast<int>(std::lround((to - from) * step / 256.0));
    };
    QColor grey = text;
    for (int step = 1; step <= 256; ++step) {
        const QColor next(mix(text.red(), background.red(), step),
                          mix(text.green(), background.green(), step),
                          mix(text.blue(), background.blue(), step));
        if (ContrastRatio(next, background) < kLegibleContrast + kPaintingMargin) break;
        grey = next;
    }
    return grey;
}

Label::Label(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::setCaption(std::string_view caption) {
    m_caption.assign(caption);
    m_pending = false;
    setText(LabelDisplayText(m_caption));
}

void Label::storeCaption(std::string_view caption) {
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

}  // namespace stowbin::window
