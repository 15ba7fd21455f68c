#include "window/controls/label.h"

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

}  // namespace stowbin::window
