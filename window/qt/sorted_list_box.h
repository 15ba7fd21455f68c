// A list box that keeps its entries in alphabetical order without regard to
// case, with extended selection. The entries fill one column as wide as the
// list and continue in further columns to its right, reached by scrolling
// horizontally.
#pragma once

#include <QListWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "window/form/controls.h"
#include "window/form/sorted_entries.h"
#include "window/qt/control.h"

namespace stowbin::window::qt {

class SortedListBox : public QListWidget, public QtControl<SortedListBox, form::SortedListBox> {
    Q_OBJECT
public:
    explicit SortedListBox(QWidget* parent = nullptr);

    std::int16_t ListCount() const override { return m_entries.count(); }
    // An index outside the list gives the empty text.
    const std::string& List(std::int16_t index) const override { return m_entries.at(index); }
    // True if some entry is exactly the text, bytes and length.
    bool Contains(const std::string& text) const override { return m_entries.contains(text); }
    std::int16_t ListIndex() const override { return static_cast<std::int16_t>(currentRow()); }
    bool Selected(std::int16_t index) const override;

    // Puts the entry at its sorted place. A full list takes no more entries
    // and answers false.
    bool AddItem(const std::string& entry) override;
    // The rows are made again from the entries, in one go.
    void AddItems(const std::vector<std::string>& sorted) override;
    void RemoveItem(std::int16_t index) override;
    // Empties the list; use this rather than clear(), which would leave the
    // entries' bytes behind.
    void Clear();

    // Takes the local files a drag from a file manager carries; others pass.
    void acceptFileDrops();

signals:
    void DblClick();
    // Files or folders dropped on the list, by their native paths.
    void FilesDropped(const std::vector<std::string>& nativePaths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitColumns();

    // The entries' bytes beside the items that show them.
    form::SortedEntries m_entries;
};

}  // namespace stowbin::window::qt
