#include "window/qt/drive_list.h"

#include <QAccessible>

#include "window/form/folder_chain.h"
#include "window/qt/drive_list_accessible.h"

namespace stowbin::window::qt {

DriveList::DriveList(const platform::DriveTable& drives, QWidget* parent)
    : QComboBox(parent), m_drives(drives) {
    static const bool named = (QAccessible::installFactory(DriveListAccessible::create), true);
    (void)named;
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
    if (const auto row = form::DriveRow(m_drives, text)) {
        setCurrentIndex(static_cast<int>(*row));  // raises Change only if it moves
    }
}

}  // namespace stowbin::window::qt
