// Where a list of paths is read from: a named file, or standard input.
#pragma once

#include <cstddef>
#include <string>

#include "platform/native_handle.h"

namespace stowbin::platform {

// Whether a line of a list may end in CR LF, as Windows editors save it:
// the CR then belongs to the line end, not to the path. Elsewhere a CR is a
// byte of a name like any other.
extern const bool kListLinesEndInCrLf;

class ListInput {
public:
    // Opens the file named, or standard input for "-". When it cannot be
    // opened, error() holds the system's error number.
    explicit ListInput(const std::string& name);
    ~ListInput();
    ListInput(const ListInput&) = delete;
    ListInput& operator=(const ListInput&) = delete;

    // Reads up to `size` bytes: how many, 0 at the end, or -1 after an error,
    // whose number error() then holds. An interrupted read is resumed.
    std::ptrdiff_t read(char* buffer, std::size_t size);
    int error() const { return m_error; }

private:
    NativeHandle m_handle = kNoHandle;
    bool m_owned = false;
    int m_error = 0;
};

}  // namespace stowbin::platform
