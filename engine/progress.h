// The progress labels of both passes.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/host.h"

namespace stowbin {

inline constexpr std::int64_t kProgressStep = 1024;

// Plain decimal text of a count.
inline std::string DecimalText(std::int64_t value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// "kB out of N kB" for a length in bytes.
inline std::string TotalCaption(std::int64_t length) {
    return "kB out of " + DecimalText(length / 1024) + " kB";
}

// Counts positions from 0. After the byte at each position 1024 beyond the
// last mark, the mark moves there, the label shows mark / 1024 and pending
// events are let through.
class ProgressMarks {
public:
    explicit ProgressMarks(Host& host) : m_host(host) {}

    // The bytes before position `end` have all been handled.
    void passed(std::int64_t end) {
        while (m_mark + kProgressStep < end) {
            m_mark += kProgressStep;
            char text[24];
            const auto result = std::to_chars(text, text + sizeof text, m_mark / kProgressStep);
            m_host.setProgressCaption(std::string_view(text, result.ptr - text));
            m_host.processEvents();
        }
    }

private:
    Host& m_host;
    std::int64_t m_mark = 0;
};

}  // namespace stowbin
