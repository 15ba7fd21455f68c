// Text conversions that depend on the user's settings or the code page.
#pragma once

#include <string>

namespace stowbin::platform {

// The user's decimal separator: from the C library's numeric locale on
// Linux, from the user's locale on Windows.
std::string DecimalSeparator();

// The UTF-8 text of byte value 32..255 in the system's ANSI code page. On
// Linux, and on a Windows whose code page is UTF-8, that is Windows-1252.
std::string AnsiCharacter(unsigned char value);

// The UTF-8 text of byte value 32..255 in Windows-1252; the five unassigned
// values map to the code points of the same number.
std::string Windows1252Character(unsigned char value);

}  // namespace stowbin::platform
