// A label: a caption broken into lines at word boundaries within its width.
#pragma once

#include <QLabel>
#include <string>
#include <string_view>

namespace stowbin::window {

class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);

    const std::string& Caption() const { return m_caption; }
    void setCaption(std::string_view caption);

    // Stores the caption at once but leaves the painted text alone until
    // applyCaption(): the progress captions change at every 1024-byte mark,
    // far more often than anyone could see.
    void storeCaption(std::string_view caption);
    void applyCaption();

private:
    std::string m_caption;
    bool m_pending = false;
};

// What a label shows for a caption: a single "&" marks the access key and is
// not shown, "&&" shows one ampersand.
QString LabelDisplayText(std::string_view caption);

}  // namespace stowbin::window
