// Text conversions that depend on the user's settings or the code page.
#pragma once

#include <string>

namespace stowbin::platform {

// The user's decimal separator (from the C library's numeric locale).
std::string DecimalSeparator();

// The UTF-8 text of byte value 32..255 in Windows-1252; the five unassigned
// values map to the code points of the same number.
std::string AnsiCharacter(unsigned char value);

}  // namespace stowbin::platform
