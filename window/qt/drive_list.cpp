#include "window/qt/drive_list.h"

#include <cctype>

namespace stowbin::window::qt {

DriveList::DriveList(const platform::DriveTable& drives, QWidget* parent)
    : QComboBox(parent), m_drives(drives) {
    for (const platform::Drive& drive : m_drives.drives()) {
        const std::string text = platform::DriveListText(drive);
        addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    }
    // No drive is selected until the program sets one, so that first setting
    // is a change like any other.
    setCurrentIndex(-1);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) emit Change();
    });
}

std::string DriveList::Drive() const {
    if (currentIndex() < 0) return {};
    return currentData().toByteArray().toStdString();
}

void DriveList::setDrive(const std::string& text) {
    if (text.empty()) return;
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    const auto& all = m_drives.drives();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].letter == letter) {
            setCurrentIndex(static_cast<int>(i));  // raises Change only if it moves
            return;
        }
    }
}

}  // namespace stowbin::window::qt
