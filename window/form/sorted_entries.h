// The entries of a list box kept in alphabetical order without regard to
// case, as bytes, whatever draws them: a name that is not valid UTF-8 is kept
// as it is. The rows that show them follow the places insert() gives.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace stowbin::window::form {

class SortedEntries {
public:
    std::int16_t count() const { return static_cast<std::int16_t>(m_entries.size()); }
    // An index outside the list gives the empty text.
    const std::string& at(std::int16_t index) const {
        static const std::string none;
        if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size()) return none;
        return m_entries[static_cast<std::size_t>(index)];
    }
    // True if some entry is exactly the text, answered from a hash of the
    // entries: adding a large folder asks this once per file, and a scan of
    // the list each time would make that quadratic.
    bool contains(const std::string& text) const { return m_listed.count(text) != 0; }

    // Puts the entry at its sorted place and returns that row; -1, and
    // nothing changed, when the list is full.
    int insert(const std::string& entry);
    // Puts entries already in the list's order, with room for them all, at
    // the places insert() would give them one by one, and returns the row
    // each entry that was there before is at now.
    std::vector<int> insertSorted(const std::vector<std::string>& sorted);
    void remove(std::int16_t index);
    void clear();

private:
    std::vector<std::string> m_entries;  // in list order
    // The same entries again, for contains(); a multiset, since insert()
    // itself does not refuse a text that is listed already.
    std::unordered_multiset<std::string> m_listed;
};

}  // namespace stowbin::window::form
