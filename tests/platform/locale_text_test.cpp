/*
 * Checks two small text conversions: ANSI byte values to UTF-8, and the decimal separator of the
 * current C locale.
 */
#include "platform/locale_text.h"

#include <gtest/gtest.h>

#include <clocale>

namespace stowbin::platform {
namespace {

TEST(LocaleText, AnsiCharactersFollowWindows1252) {
    struct Case {
        unsigned char value;
        const char* utf8;
    };
    // 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no printable Windows-1252 character and come out as the
    // control codes of the same number.
    for (const Case& c :
         {Case{32, " "}, Case{65, "A"}, Case{127, "\x7f"}, Case{0x80, "\xE2\x82\xAC"},
          Case{0x81, "\xC2\x81"}, Case{0x8D, "\xC2\x8D"}, Case{0x8F, "\xC2\x8F"},
          Case{0x90, "\xC2\x90"}, Case{0x9D, "\xC2\x9D"}, Case{0x9F, "\xC5\xB8"},
          Case{0x99, "\xE2\x84\xA2"}, Case{0xA0, "\xC2\xA0"}, Case{0xE9, "\xC3\xA9"},
          Case{0xFF, "\xC3\xBF"}}) {
        EXPECT_EQ(AnsiCharacter(c.value), c.utf8) << int(c.value);
    }
}

TEST(LocaleText, DecimalSeparatorComesFromTheNumericLocale) {
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(DecimalSeparator(), ".");
    // setlocale returns null where the locale is not installed, and the comma goes unchecked.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
        EXPECT_EQ(DecimalSeparator(), ",");
    }
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace stowbin::platform
