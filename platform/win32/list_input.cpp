/*
 * Reads a list as raw bytes from a named file, or from standard input for the name "-". A failed
 * open does not throw: the constructor leaves an errno number in m_error, and read() then returns
 * -1.
 */
#include "platform/list_input.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/win32/system_errors.h"
#include "platform/win32/wide_text.h"

namespace stowbin::platform {

const bool kListLinesEndInCrLf = true;

ListInput::ListInput(const std::string& name) {
    if (name == "-") {
        m_handle = reinterpret_cast<NativeHandle>(GetStdHandle(STD_INPUT_HANDLE));
        // GetStdHandle gives null when the process has no standard input; folding that into
        // kNoHandle leaves read() one value to test.
        if (m_handle == 0) m_handle = kNoHandle;
        if (m_handle == kNoHandle) m_error = EBADF;
        return;
    }
    const HANDLE file = CreateFileW(win32::ApiPath(name).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    m_handle = reinterpret_cast<NativeHandle>(file);
    // Only a handle opened here is marked as owned, so the destructor leaves standard input open.
    m_owned = file != INVALID_HANDLE_VALUE;
    if (!m_owned) m_error = win32::ErrnoOf(GetLastError());
}

ListInput::~ListInput() {
    if (m_owned) CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

// A pipe whose writer has gone reports ERROR_BROKEN_PIPE: the list's end.
std::ptrdiff_t ListInput::read(char* buffer, std::size_t size) {
    if (m_handle == kNoHandle) return -1;
    DWORD got = 0;
    // The cap keeps the cast to DWORD from truncating: a request for 3 GiB reads at most 1 GiB, so
    // a short count is not the list's end.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, DWORD{1} << 30));
    if (ReadFile(reinterpret_cast<HANDLE>(m_handle), buffer, want, &got, nullptr)) return got;
    if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
    m_error = win32::ErrnoOf(GetLastError());
    return -1;
}

}  // namespace stowbin::platform
