#include "window/qt/folder_list.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include "platform/paths.h"
#include "window/form/control_error.h"
#include "window/form/folder_chain.h"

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
    const std::string target = entryPath(index.row());
    showFolder(target, form::FoldersOfEntry(m_drives, target));
}

// So that a keyboard alone can walk into a folder: Enter here opens the
// entry, and presses no button.
void FolderList::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        currentIndex().isValid()) {
        openEntry(currentIndex());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void FolderList::showFolder(const std::string& path, const std::vector<std::string>& folders) {
    const std::vector<std::string> chain = form::FolderChain(path);
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);

    auto addEntry = [this](const std::string& entryPath, const std::string& text, int level,
                           const QIcon& icon) {
        auto* item = new QListWidgetItem(icon, shown(text));
        item->setData(kPathRole,
                      QByteArray(entryPath.data(), static_cast<qsizetype>(entryPath.size())));
        item->setData(kLevelRole, level);
        addItem(item);
    };

    setUpdatesEnabled(false);
    clear();
    for (std::size_t i = 0; i < chain.size(); ++i) {
        addEntry(chain[i], form::FolderEntryName(chain[i]), static_cast<int>(i), openIcon);
    }
    const std::size_t shownCount = std::min<std::size_t>(folders.size(), form::kMaxListEntries);
    for (std::size_t i = 0; i < shownCount; ++i) {
        addEntry(platform::FullPath(path, folders[i]), folders[i], static_cast<int>(chain.size()),
                 closedIcon);
    }
    m_chainCount = static_cast<int>(chain.size());
    setCurrentRow(m_chainCount - 1);
    setUpdatesEnabled(true);

    if (folders.size() > shownCount) emit tooManyEntries();
    if (path != m_path) {
        m_path = path;
        emit Change();
    }
}

std::int16_t FolderList::ListIndex() const {
    if (currentRow() < 0) return -1;
    return static_cast<std::int16_t>(currentRow() - m_chainCount);
}

void FolderList::setListIndex(std::int16_t index) {
    setCurrentRow(index + m_chainCount);
}

std::string FolderList::entryPath(int row) const {
    const QListWidgetItem* entry = item(row);
    if (entry == nullptr) return {};
    return entry->data(kPathRole).toByteArray().toStdString();
}

}  // namespace stowbin::window::qt
