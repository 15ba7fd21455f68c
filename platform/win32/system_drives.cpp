#include <windows.h>

#include "platform/drives.h"

namespace stowbin::platform {

// Every letter the system lists, in order, with its root as the system
// writes it ("C:\").
DriveTable DriveTable::fromSystem() {
    std::vector<Drive> table;
    const DWORD letters = GetLogicalDrives();
    for (int bit = 0; bit < 26; ++bit) {
        if ((letters & (DWORD{1} << bit)) == 0) continue;
        const char letter = static_cast<char>('a' + bit);
        table.push_back({letter, std::string(1, static_cast<char>('A' + bit)) + ":\\"});
    }
    return DriveTable(std::move(table));
}

}  // namespace stowbin::platform
