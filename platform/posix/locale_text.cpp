/*
 * Supplies the decimal separator of the current C locale, or "." where it names none, and the text
 * of single bytes read as Windows-1252.
 */
#include "platform/locale_text.h"

#include <clocale>

namespace stowbin::platform {

std::string DecimalSeparator() {
    const std::lconv* conventions = std::localeconv();
    if (conventions == nullptr || conventions->decimal_point == nullptr ||
        conventions->decimal_point[0] == '\0')
        return ".";
    return conventions->decimal_point;
}

std::string AnsiCharacter(unsigned char value) {
    return Windows1252Character(value);
}

}  // namespace stowbin::platform
