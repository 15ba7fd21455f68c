// Text at the boundary with the wide (UTF-16) Windows API. Paths are UTF-8
// inside the program; a name that is not valid UTF-16 (a lone surrogate)
// keeps its code unit as a 3-byte sequence, so that it still opens.
#pragma once

#include <string>
#include <string_view>

namespace stowbin::platform::win32 {

std::wstring Wide(std::string_view text);
std::string Narrow(std::wstring_view text);

// A native path as the wide file API takes it. An absolute drive path gets
// the "\\?\" prefix, which lifts the length limit and keeps names such as
// "NUL" or "a." the files they name rather than devices or other files.
std::wstring ApiPath(const std::string& nativePath);

}  // namespace stowbin::platform::win32
