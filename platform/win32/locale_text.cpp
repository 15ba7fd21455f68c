#include "platform/locale_text.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace stowbin::platform {

namespace {

// The system's ANSI code page, not the process's, which a UTF-8 manifest
// would change: from the system's settings, else GetACP.
UINT systemCodePage() {
    wchar_t value[16] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage",
                     L"ACP", RRF_RT_REG_SZ, nullptr, value, &size) == ERROR_SUCCESS) {
        const UINT page = static_cast<UINT>(wcstoul(value, nullptr, 10));
        if (page != 0) return page;
    }
    return GetACP();
}

}  // namespace

std::string DecimalSeparator() {
    wchar_t separator[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) <= 1) return ".";
    return win32::Narrow(separator);
}

// A byte that is no character on its own in the code page (a lead byte of
// a double-byte page) shows as in Windows-1252.
std::string AnsiCharacter(unsigned char value) {
    static const UINT codePage = systemCodePage();
    if (codePage == 1252 || codePage == CP_UTF8) return Windows1252Character(value);
    const char byte = static_cast<char>(value);
    wchar_t text[2] = {};
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &byte, 1, text, 2);
    if (length <= 0) return Windows1252Character(value);
    return win32::Narrow(std::wstring_view(text, static_cast<std::size_t>(length)));
}

}  // namespace stowbin::platform
