#include "window/form/sorted_entries.h"

#include <algorithm>

#include "platform/folder_listing.h"
#include "window/form/control_error.h"

namespace stowbin::window::form {

int SortedEntries::insert(const std::string& entry) {
    if (m_entries.size() >= static_cast<std::size_t>(kMaxListEntries)) return -1;
    const auto place =
        std::upper_bound(m_entries.begin(), m_entries.end(), entry, platform::NameLess);
    const auto row = place - m_entries.begin();
    m_entries.insert(place, entry);
    m_listed.insert(entry);
    return static_cast<int>(row);
}

void SortedEntries::remove(std::int16_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size()) return;
    m_listed.erase(m_listed.find(m_entries[static_cast<std::size_t>(index)]));
    m_entries.erase(m_entries.begin() + index);
}

void SortedEntries::clear() {
    m_entries.clear();
    m_listed.clear();
}

}  // namespace stowbin::window::form
