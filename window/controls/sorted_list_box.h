// A list box that keeps its entries in alphabetical order without regard to
// case, with extended selection. The entries fill one column as wide as the
// list and continue in further columns to its right, reached by scrolling
// horizontally.
#pragma once

#include <QListWidget>
#include <cstdint>
#include <string>
#include <vector>

namespace stowbin::window {

class SortedListBox : public QListWidget {
    Q_OBJECT
public:
    explicit SortedListBox(QWidget* parent = nullptr);

    std::int16_t ListCount() const { return static_cast<std::int16_t>(m_entries.size()); }
    const std::string& List(std::int16_t index) const;
    std::int16_t ListIndex() const { return static_cast<std::int16_t>(currentRow()); }
    void setListIndex(std::int16_t index) { setCurrentRow(index); }
    bool Selected(std::int16_t index) const;

    // Puts the entry at its sorted place. A full list takes no more entries
    // and answers false.
    bool AddItem(const std::string& entry);
    void RemoveItem(std::int16_t index);

signals:
    void DblClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitColumns();

    // The entries' bytes in list order, beside the items that show them, so
    // that a name which is not valid UTF-8 is kept as it is.
    std::vector<std::string> m_entries;
};

}  // namespace stowbin::window
