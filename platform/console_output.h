// Standard output or standard error, written straight to its descriptor
// rather than through a stdio buffer, so that a caught interrupt frees a
// write that waits on a pipe nobody reads.
#pragma once

#include <string_view>

namespace stowbin::platform {

class ConsoleOutput {
public:
    enum class Stream { Output, Error };
    explicit ConsoleOutput(Stream stream);

    // Writes all of the text, resuming short writes. After the first failure
    // the stream stays silent and keeps its error number; a write that an
    // interrupt ends while a run is asked to stop fails with EINTR.
    void write(std::string_view text);
    int error() const { return m_error; }

    bool isTerminal() const;
    // Whether both streams show on one terminal, where a line drawn on one
    // lands among the lines of the other.
    bool sharesTerminalWith(const ConsoleOutput& other) const;
    // The terminal's width in columns; 0 when it is no terminal or does
    // not say.
    int columns() const;

private:
    int m_fd;
    int m_error = 0;
};

}  // namespace stowbin::platform
