#include "window/qt/sorted_list_box.h"

#include <QDropEvent>
#include <QItemSelection>
#include <QMimeData>
#include <QResizeEvent>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "window/qt/keyboard_selection.h"

namespace stowbin::window::qt {

SortedListBox::SortedListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    fitColumns();
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit DblClick();
    });
}

void SortedListBox::acceptFileDrops() {
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

namespace {

// The native path of a file: URI on this machine, as the bytes its path
// stands for once percent-decoded; empty for anything else. The bytes are
// never read as text, which would turn a name that is not UTF-8 into the
// name of another file. A host other than this one would make "//host/..."
// here, which names a local path it does not mean.
std::string localPath(const QUrl& url) {
    if (!url.isLocalFile()) return {};
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return {};
    const QByteArray native =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // A NUL would end the path early in the system call and name another file.
    if (native.contains('\0')) return {};
    return native.toStdString();
}

// The native paths of the local files a drag carries, in its order.
std::vector<std::string> localFiles(const QMimeData* data) {
    std::vector<std::string> paths;
    if (data == nullptr || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        std::string native = localPath(url);
        if (!native.empty()) paths.push_back(std::move(native));
    }
    return paths;
}

}  // namespace

// An enter is a move onto the list, and is answered the same way.
void SortedListBox::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void SortedListBox::dragMoveEvent(QDragMoveEvent* event) {
    if (localFiles(event->mimeData()).empty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void SortedListBox::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths = localFiles(event->mimeData());
    if (paths.empty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit FilesDropped(paths);
}

bool SortedListBox::Selected(std::int16_t index) const {
    const QListWidgetItem* entry = item(index);
    return entry != nullptr && entry->isSelected();
}

bool SortedListBox::AddItem(const std::string& entry) {
    const int row = m_entries.insert(entry);
    if (row < 0) return false;
    insertItem(row, QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size())));
    return true;
}

void SortedListBox::AddItems(const std::vector<std::string>& sorted) {
    if (sorted.empty()) return;
    const std::int16_t before = m_entries.count();
    std::vector<int> selected;
    for (int row = 0; row < before; ++row) {
        if (item(row)->isSelected()) selected.push_back(row);
    }
    const int caret = currentRow();
    const std::vector<int> moved = m_entries.insertSorted(sorted);
    QStringList rows;
    rows.reserve(m_entries.count());
    for (std::int16_t row = 0; row < m_entries.count(); ++row) {
        const std::string& entry = m_entries.at(row);
        rows << QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()));
    }
    clear();
    addItems(rows);
    QItemSelection kept;
    for (const int row : selected) {
        const QModelIndex at = model()->index(moved[static_cast<std::size_t>(row)], 0);
        kept.select(at, at);
    }
    selectionModel()->select(kept, QItemSelectionModel::Select);
    if (caret >= 0) {
        selectionModel()->setCurrentIndex(model()->index(moved[static_cast<std::size_t>(caret)], 0),
                                          QItemSelectionModel::NoUpdate);
    }
}

void SortedListBox::RemoveItem(std::int16_t index) {
    if (index < 0 || index >= m_entries.count()) return;
    m_entries.remove(index);
    delete takeItem(index);
}

void SortedListBox::Clear() {
    m_entries.clear();
    clear();
}

void SortedListBox::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    fitColumns();
}

// Every column is as wide as the visible list, so one column shows at a time
// and the horizontal scroll bar moves a whole column.
void SortedListBox::fitColumns() {
    const int rowHeight = fontMetrics().height() + 2;
    setGridSize(QSize(std::max(1, viewport()->width()), rowHeight));
    horizontalScrollBar()->setSingleStep(std::max(1, viewport()->width()));
}

void SortedListBox::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    SelectMarkedRowOnKeyboardEntry(this, event);
}

}  // namespace stowbin::window::qt
