// What a status pane has yet to show. Appended text and the caret's move
// wait until events are next let through, the pane is refreshed or its caret
// is read: a run adds a line or two per file and moves the caret after them,
// and laying out each piece and scrolling to it cost far more than the lines
// themselves. Text is the toolkit's own string of shown characters.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "engine/host.h"
#include "platform/coarse_clock.h"
#include "window/form/event_pump.h"

namespace stowbin::window::form {

template <class Text>
class PaneBacklog {
public:
    // New text is shown at once, with the caret at its start wherever it was
    // to go.
    void clear() {
        m_text = Text();
        m_caret = Caret::Placed;
    }

    void append(const Text& text) { m_text += text; }
    const Text& text() const { return m_text; }

    // length: the characters in the pane, those waiting included. A caret at
    // the end stays at the end as text is added, until it moves; and the run
    // asks for kStatusCaretAtEnd to show the end of a log of any length.
    void moveCaret(std::int32_t position, std::int64_t length) {
        m_caret = position >= std::min<std::int64_t>(length, kStatusCaretAtEnd)
                      ? Caret::PendingAtEnd
                      : Caret::Pending;
        m_caretPosition = std::max(position, 0);
    }

    // The text to add at the end of the pane; none waits after it.
    Text takeText() { return std::exchange(m_text, Text()); }

    // Where the caret goes, once the text is in, if it is to move. length:
    // the characters in the pane.
    std::optional<std::int64_t> takeCaret(std::int64_t length) {
        if (m_caret == Caret::Placed) return std::nullopt;
        const bool atEnd = m_caret == Caret::PendingAtEnd;
        m_caret = Caret::Placed;
        return atEnd ? length : std::min<std::int64_t>(m_caretPosition, length);
    }

    // Whether a refresh paints now: not if the last one that did was less
    // than a frame ago, since the next pump shows the pane then. A run
    // refreshes after every file, and with a repaint each time a folder of
    // small files spent most of its run painting what no screen showed.
    bool refreshPaints(platform::CoarseClock::time_point now) {
        if (now - m_lastRefresh < EventPump::kInterval) return false;
        m_lastRefresh = now;
        return true;
    }

private:
    Text m_text;
    enum class Caret { Placed, Pending, PendingAtEnd } m_caret = Caret::Placed;
    std::int32_t m_caretPosition = 0;  // while Pending
    platform::CoarseClock::time_point m_lastRefresh{};
};

}  // namespace stowbin::window::form
