/*
 * Converts between UTF-8 and UTF-16 by way of single code points and builds the path form for the
 * file API. Wide pulls points out with decode and splits the large ones into surrogate pairs;
 * Narrow joins pairs again and writes each point with encode. Neither fails on bad input:
 * malformed UTF-8 turns into replacement characters, while a lone surrogate passes both ways
 * unchanged.
 */
#include "platform/win32/wide_text.h"

#include <algorithm>
#include <cstdint>

namespace stowbin::platform::win32 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One code point from UTF-8, surrogates included; a malformed sequence
// reads as U+FFFD and consumes one byte.
char32_t decode(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // Length 0 marks a byte that cannot start a sequence: 0x80 to 0xBF only continue one, 0xC0 and
    // 0xC1 could only start overlong forms, and 0xF5 upwards would exceed U+10FFFF.
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC2 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 0;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return kReplacement;
    }
    if (length == 1) return text[at++];
    char32_t point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    // Indexed by sequence length, this rejects overlong forms: E0 80 80 yields 0, below the 0x800
    // that three bytes must reach.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < smallest[length] || point > 0x10FFFF) {
        ++at;
        return kReplacement;
    }
    at += length;
    return point;
}

void encode(char32_t point, std::string& out) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::wstring Wide(std::string_view text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char32_t point = decode(text, at);
        if (point < 0x10000) {
            wide += static_cast<wchar_t>(point);
        } else {
            // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower
            // ten, 0x200, give DE00.
            wide += static_cast<wchar_t>(0xD800 + ((point - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        }
    }
    return wide;
}

std::string Narrow(std::wstring_view text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = static_cast<std::uint16_t>(text[i]);
        if (isHighSurrogate(unit) && i + 1 < text.size() &&
            isLowSurrogate(static_cast<std::uint16_t>(text[i + 1]))) {
            const char32_t low = static_cast<std::uint16_t>(text[++i]);
            encode(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), narrow);
        } else {
            encode(unit, narrow);
        }
    }
    return narrow;
}

std::wstring ApiPath(const std::string& nativePath) {
    const bool drivePath = nativePath.size() >= 3 && nativePath[1] == ':' &&
                           (nativePath[2] == '\\' || nativePath[2] == '/');
    std::wstring path = Wide(nativePath);
    if (!drivePath) return path;
    // Behind the prefix the system no longer turns slashes into backslashes itself, so it has to
    // be done here. Relative and network paths were returned above as they are.
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return L"\\\\?\\" + path;
}

}  // namespace stowbin::platform::win32
