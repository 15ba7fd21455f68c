/*
 * Refills the list from form::FilesOf whenever a path is set, and answers the form's questions
 * about names and selection by row. An index without a row, such as -1, gives an empty name and
 * counts as not selected.
 */
#include "window/qt/file_list.h"

#include "window/form/folder_chain.h"
#include "window/qt/keyboard_selection.h"

namespace stowbin::window::qt {

FileList::FileList(const platform::DriveTable& drives, QWidget* parent)
    : QListWidget(parent), m_drives(drives) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit DblClick();
    });
}

void FileList::setPath(const std::string& path) {
    m_path = path;
    const form::FilesToShow files = form::FilesOf(m_drives, path);

    setUpdatesEnabled(false);
    clear();
    for (const std::string& name : files.names) {
        auto* item = new QListWidgetItem(
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        // The name's bytes are kept beside the shown text, because decoding replaces bytes that
        // are not valid UTF-8 and List must return the name unchanged.
        item->setData(Qt::UserRole, QByteArray(name.data(), static_cast<qsizetype>(name.size())));
        addItem(item);
    }
    setCurrentRow(-1);
    setUpdatesEnabled(true);

    // Raised last, so a slot that runs inside the emit finds the new rows in place.
    if (m_tooMany.report(path, files.truncated)) emit tooManyEntries();
}

std::string FileList::List(std::int16_t index) const {
    const QListWidgetItem* entry = item(index);
    if (entry == nullptr) return {};
    return entry->data(Qt::UserRole).toByteArray().toStdString();
}

bool FileList::Selected(std::int16_t index) const {
    const QListWidgetItem* entry = item(index);
    return entry != nullptr && entry->isSelected();
}

void FileList::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    SelectMarkedRowOnKeyboardEntry(this, event);
}

}  // namespace stowbin::window::qt
