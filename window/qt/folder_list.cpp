/*
 * Shows the folders from the drive root down to the open one, then the folders inside it. setPath
 * and openEntry both obtain the listing before they call showFolder, which alone rebuilds the
 * rows, so a listing that throws leaves the list and the open folder untouched. The length of the
 * chain, m_chainCount, converts between Qt's rows and the form's ListIndex.
 */
#include "window/qt/folder_list.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>

namespace stowbin::window::qt {
namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
constexpr int kIndent = 8;

// Indents every entry by its depth below the drive root, as a tree would.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented(option);
        // Only the left edge moves: an entry at level 3 starts 24 pixels further in and still ends
        // where the others do.
        indented.rect.adjust(index.data(kLevelRole).toInt() * kIndent, 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += index.data(kLevelRole).toInt() * kIndent;
        return size;
    }
};

QString shown(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

FolderList::FolderList(const platform::DriveTable& drives, QWidget* parent)
    : QListWidget(parent), m_drives(drives) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new IndentDelegate(this));
    setUniformItemSizes(true);
    connect(this, &QAbstractItemView::doubleClicked, this, &FolderList::openEntry);
}

void FolderList::setPath(const std::string& path) {
    const std::string target = form::NormalisedFolder(path);
    showFolder(target, form::FoldersToOpen(m_drives, target));
}

void FolderList::openEntry(const QModelIndex& index) {
    if (!index.isValid()) return;
    // A copy, since showFolder deletes the item that the path is read from.
    const std::string target = entryPath(index.row());
    showFolder(target, form::FoldersOfEntry(m_drives, target));
}

// So that a keyboard alone can walk into a folder: Enter here opens the
// entry, and presses no button.
void FolderList::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that one is masked out; Enter with Ctrl, Shift
    // or Alt goes to the base class. Accepting the event keeps it from the parent window, which
    // would click a button.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        currentIndex().isValid()) {
        openEntry(currentIndex());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void FolderList::showFolder(const std::string& path, const std::vector<std::string>& folders) {
    const form::FolderRows shownRows = form::FolderListRows(path, folders);
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);

    setUpdatesEnabled(false);
    clear();
    for (std::size_t i = 0; i < shownRows.rows.size(); ++i) {
        const form::FolderRow& row = shownRows.rows[i];
        auto* item = new QListWidgetItem(
            static_cast<int>(i) < shownRows.chainCount ? openIcon : closedIcon, shown(row.name));
        item->setData(kPathRole,
                      QByteArray(row.path.data(), static_cast<qsizetype>(row.path.size())));
        item->setData(kLevelRole, row.level);
        addItem(item);
    }
    m_chainCount = shownRows.chainCount;
    // The open folder is the last row of the chain: with 3 chain rows, row 2 becomes current and
    // ListIndex gives 2 - 3 = -1.
    setCurrentRow(m_chainCount - 1);
    setUpdatesEnabled(true);

    // Both signals wait until rows, chain count and current row agree, because a directly
    // connected slot runs inside the emit and may read them.
    if (shownRows.truncated) emit tooManyEntries();
    if (m_open.moveTo(path)) emit Change();
}

std::int16_t FolderList::ListIndex() const {
    // Without this test, no current row under a chain of 3 would come out as -4, which stands for
    // a folder above the open one.
    if (currentRow() < 0) return -1;
    return static_cast<std::int16_t>(currentRow() - m_chainCount);
}

void FolderList::setListIndex(std::int16_t index) {
    // The reverse of ListIndex: with a chain of 3, -1 selects row 2 and 0 selects row 3, the first
    // folder inside.
    setCurrentRow(index + m_chainCount);
}

std::string FolderList::entryPath(int row) const {
    const QListWidgetItem* entry = item(row);
    if (entry == nullptr) return {};
    return entry->data(kPathRole).toByteArray().toStdString();
}

}  // namespace stowbin::window::qt
