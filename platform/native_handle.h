// The system's handle of an open file or folder, held as a number: a file
// descriptor on POSIX systems, a HANDLE's value on Windows.
#pragma once

#include <cstdint>

namespace stowbin::platform {

using NativeHandle = std::intptr_t;
inline constexpr NativeHandle kNoHandle = -1;

}  // namespace stowbin::platform
