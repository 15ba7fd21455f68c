/*
 * Keeps names in NameLess order in m_entries and the same names in m_listed. Every change is made
 * to both, so they hold the same entries. Insertions report rows: insert() the new entry's,
 * insertSorted() where each old entry went.
 */
#include "window/form/sorted_entries.h"

#include <algorithm>
#include <utility>

#include "platform/folder_listing.h"
#include "window/form/control_error.h"

namespace stowbin::window::form {

int SortedEntries::insert(const std::string& entry) {
    if (m_entries.size() >= static_cast<std::size_t>(kMaxListEntries)) return -1;
    const auto place =
        std::upper_bound(m_entries.begin(), m_entries.end(), entry, platform::NameLess);
    // Taken before the insertion, which invalidates the iterator.
    const auto row = place - m_entries.begin();
    m_entries.insert(place, entry);
    m_listed.insert(entry);
    return static_cast<int>(row);
}

// One merge rather than a search and a move per entry: the list's own
// entries go before new ones they equal, as insert() places them.
std::vector<int> SortedEntries::insertSorted(const std::vector<std::string>& sorted) {
    // The input must already be in NameLess order. Merging a and c into b and d gives a, b, c, d
    // and returns 1 and 3, the new rows of b and d.
    std::vector<std::string> merged;
    merged.reserve(m_entries.size() + sorted.size());
    std::vector<int> moved;
    moved.reserve(m_entries.size());
    auto next = sorted.begin();
    for (std::string& entry : m_entries) {
        while (next != sorted.end() && platform::NameLess(*next, entry)) merged.push_back(*next++);
        moved.push_back(static_cast<int>(merged.size()));
        merged.push_back(std::move(entry));
    }
    merged.insert(merged.end(), next, sorted.end());
    m_listed.insert(sorted.begin(), sorted.end());
    m_entries = std::move(merged);
    return moved;
}

void SortedEntries::remove(std::int16_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size()) return;
    // Erasing through the iterator takes out one copy and leaves equal names listed. It must come
    // first, since the name is read from m_entries.
    m_listed.erase(m_listed.find(m_entries[static_cast<std::size_t>(index)]));
    m_entries.erase(m_entries.begin() + index);
}

void SortedEntries::clear() {
    m_entries.clear();
    m_listed.clear();
}

}  // namespace stowbin::window::form
