/*
 * Fills a list widget with the files of one folder, whose path is first translated to a native one
 * through the drive table. Each row holds its name twice: decoded for display, and as raw bytes
 * under Qt::UserRole, which is what List() gives back.
 */
#include "window/controls/file_list.h"

#include "platform/folder_listing.h"
#include "window/controls/control_error.h"
#include "window/controls/keyboard_selection.h"

namespace stowbin::window {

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
    platform::FolderListing listing;
    // A path with no native form leaves the listing empty, so the earlier folder's rows go and
    // none replace them.
    if (const std::optional<std::string> native = m_drives.toNative(path)) {
        listing = platform::ListFolder(*native);
    }
    // List() and Selected() take a 16-bit index, so a longer list would have rows they cannot
    // reach.
    const std::size_t shownCount = std::min<std::size_t>(listing.files.size(), kMaxListEntries);

    setUpdatesEnabled(false);
    clear();
    for (std::size_t i = 0; i < shownCount; ++i) {
        const std::string& name = listing.files[i];
        auto* item = new QListWidgetItem(
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        // Decoding replaces bytes that are not valid UTF-8, so the shown text could not be turned
        // back into such a name.
        item->setData(Qt::UserRole, QByteArray(name.data(), static_cast<qsizetype>(name.size())));
        addItem(item);
    }
    setCurrentRow(-1);
    setUpdatesEnabled(true);

    // Setting the same large folder twice in a row, as a drive change does,
    // reports it once.
    if (listing.files.size() > shownCount && path != m_reportedPath) {
        m_reportedPath = path;
        emit tooManyEntries();
    } else if (listing.files.size() <= shownCount) {
        m_reportedPath.clear();
    }
}

// item() gives null for a negative index or one past the last row, which yields an empty string
// here.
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

}  // namespace stowbin::window
