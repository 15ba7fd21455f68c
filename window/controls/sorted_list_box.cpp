/*
 * Keeps an entry's bytes, its key and its hash entry beside the row that shows it. AddItem(),
 * RemoveItem() and Clear() change all four together; position n must stay the same entry in
 * m_entries, m_tails and the widget, or lookups and removals by index go wrong.
 */
#include "window/controls/sorted_list_box.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

#include "platform/folder_listing.h"
#include "window/controls/control_error.h"
#include "window/controls/keyboard_selection.h"

namespace stowbin::window {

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

bool SortedListBox::Selected(std::int16_t index) const {
    const QListWidgetItem* entry = item(index);
    return entry != nullptr && entry->isSelected();
}

bool SortedListBox::AddItem(const std::string& entry) {
    if (m_entries.size() >= static_cast<std::size_t>(kMaxListEntries)) return false;
    // upper_bound puts an entry after those that compare equal, so equal names stay in the order
    // they were added.
    const auto place =
        std::upper_bound(m_entries.begin(), m_entries.end(), entry, platform::NameLess);
    // Taken before the insert into m_entries, which may move the vector's storage and leave the
    // iterator invalid.
    const int row = static_cast<int>(place - m_entries.begin());
    m_tails.insert(m_tails.begin() + row, tailKey(entry));
    m_entries.insert(place, entry);
    m_listed.insert(entry);
    insertItem(row, QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size())));
    return true;
}

void SortedListBox::RemoveItem(std::int16_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size()) return;
    // Erasing by iterator removes one copy; erasing by value would drop the duplicates too, and
    // Contains() would then deny one still listed. The entry must still be in m_entries at this
    // point, as it is the key looked up.
    m_listed.erase(m_listed.find(m_entries[static_cast<std::size_t>(index)]));
    m_entries.erase(m_entries.begin() + index);
    m_tails.erase(m_tails.begin() + index);
    // takeItem() only detaches the item and hands over its ownership.
    delete takeItem(index);
}

void SortedListBox::Clear() {
    m_entries.clear();
    m_tails.clear();
    m_listed.clear();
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

}  // namespace stowbin::window
