// A list box that keeps its entries in alphabetical order without regard to
// case, with extended selection. The entries fill one column as wide as the
// list and continue in further columns to its right, reached by scrolling
// horizontally.
#pragma once

#include <QListWidget>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "window/controls/qt_control.h"
#include "window/form/controls.h"

namespace stowbin::window {

class SortedListBox : public QListWidget, public QtControl<SortedListBox, form::SortedListBox> {
    Q_OBJECT
public:
    explicit SortedListBox(QWidget* parent = nullptr);

    std::int16_t ListCount() const override { return static_cast<std::int16_t>(m_entries.size()); }
    // An index outside the list gives the empty text.
    const std::string& List(std::int16_t index) const override {
        static const std::string none;
        if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size()) return none;
        return m_entries[static_cast<std::size_t>(index)];
    }
    // True if entry index is exactly the text: the same length and the same
    // bytes. The duplicate test asks this of every entry in turn, so it is
    // answered mostly from a word kept beside each entry (its length and its
    // last bytes, where the paths of one folder differ) without reading the
    // entry itself.
    bool ListEquals(std::int16_t index, const std::string& text) const {
        const auto at = static_cast<std::size_t>(index);
        if (index < 0 || at >= m_entries.size()) return false;
        return m_tails[at] == tailKey(text) && m_entries[at] == text;
    }
    // True if some entry is exactly the text, bytes and length, answered
    // from a hash of the entries: adding a large folder asks this once per
    // file, and a scan of the list each time would make that quadratic.
    bool Contains(const std::string& text) const override { return m_listed.count(text) != 0; }
    std::int16_t ListIndex() const override { return static_cast<std::int16_t>(currentRow()); }
    void setListIndex(std::int16_t index) { setCurrentRow(index); }
    bool Selected(std::int16_t index) const override;

    // Puts the entry at its sorted place. A full list takes no more entries
    // and answers false.
    bool AddItem(const std::string& entry) override;
    void RemoveItem(std::int16_t index) override;
    // Empties the list; use this rather than clear(), which would leave the
    // entries' bytes behind.
    void Clear();

signals:
    void DblClick();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitColumns();

    // The last eight bytes mixed with the length: equal texts have equal
    // keys. One load for all but the shortest texts.
    static std::uint64_t tailKey(const std::string& text) {
        std::uint64_t tail = 0;
        if (text.size() >= sizeof tail) {
            std::memcpy(&tail, text.data() + text.size() - sizeof tail, sizeof tail);
        } else {
            std::memcpy(&tail, text.data(), text.size());
        }
        return tail ^ (static_cast<std::uint64_t>(text.size()) * 0x9E3779B97F4A7C15ULL);
    }

    // The entries' bytes in list order, beside the items that show them, so
    // that a name which is not valid UTF-8 is kept as it is; and the key of
    // each entry, in the same order.
    std::vector<std::string> m_entries;
    std::vector<std::uint64_t> m_tails;
    // The same entries again, for Contains(); a multiset, since AddItem()
    // itself does not refuse a text that is listed already.
    std::unordered_multiset<std::string> m_listed;
};

}  // namespace stowbin::window
