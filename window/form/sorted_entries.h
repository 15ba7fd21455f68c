// The entries of a list box kept in alphabetical order without regard to
// case, as bytes, whatever draws them: a name that is not valid UTF-8 is kept
// as it is. The rows that show them follow the places insert() gives.
#pragma once

#include <cstdint>
#include <cstring>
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
    // True if entry index is exactly the text: the same length and the same
    // bytes, answered mostly from a word kept beside each entry (its length
    // and its last bytes, where the paths of one folder differ).
    bool equals(std::int16_t index, const std::string& text) const {
        const auto row = static_cast<std::size_t>(index);
        if (index < 0 || row >= m_entries.size()) return false;
        return m_tails[row] == tailKey(text) && m_entries[row] == text;
    }
    // True if some entry is exactly the text, answered from a hash of the
    // entries: adding a large folder asks this once per file, and a scan of
    // the list each time would make that quadratic.
    bool contains(const std::string& text) const { return m_listed.count(text) != 0; }

    // Puts the entry at its sorted place and returns that row; -1, and
    // nothing changed, when the list is full.
    int insert(const std::string& entry);
    void remove(std::int16_t index);
    void clear();

private:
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

    std::vector<std::string> m_entries;  // in list order
    std::vector<std::uint64_t> m_tails;  // the key of each entry, in the same order
    // The same entries again, for contains(); a multiset, since insert()
    // itself does not refuse a text that is listed already.
    std::unordered_multiset<std::string> m_listed;
};

}  // namespace stowbin::window::form
