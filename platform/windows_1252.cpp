/*
 * Gives the UTF-8 text of one Windows-1252 byte. Bytes 0x80 to 0x9F take their code point from the
 * table; the others already equal theirs, as in Latin-1, so 0xE9 goes to utf8 as U+00E9 and comes
 * out as C3 A9.
 */
#include <cstdint>

#include "platform/locale_text.h"

namespace stowbin::platform {

namespace {

// Code points of Windows-1252 bytes 0x80..0x9F; the unassigned five keep
// their own number.
constexpr std::uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Stops at three bytes because the table holds 16-bit values; a code point above 0xFFFF would come
// out wrong.
std::string utf8(std::uint32_t codePoint) {
    std::string text;
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return text;
}

}  // namespace

std::string Windows1252Character(unsigned char value) {
    if (value >= 0x80 && value <= 0x9F) return utf8(kHighControls[value - 0x80]);
    return utf8(value);
}

}  // namespace stowbin::platform
