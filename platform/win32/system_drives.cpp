#include <windows.h>

#include "platform/drives.h"
#include "platform/paths.h"
#include "platform/win32/wide_text.h"

namespace stowbin::platform {

std::string HomeFolder() {
    wchar_t profile[32768];
    const DWORD length = GetEnvironmentVariableW(L"USERPROFILE", profile, 32768);
    if (length == 0 || length >= 32768) return "C:\\";
    return win32::Narrow(std::wstring_view(profile, length));
}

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
