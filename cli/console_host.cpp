#include "cli/console_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/file_error.h"
#include "platform/paths.h"

namespace stowbin::cli {

namespace {

constexpr auto kDrawInterval = std::chrono::milliseconds(100);
constexpr std::size_t kLogBufferSize = std::size_t{1} << 16;

// The terminal's own width, else the one the shell exports, else the
// classic one.
std::size_t terminalColumns(const platform::ConsoleOutput& terminal) {
    if (const int columns = terminal.columns(); columns > 0)
        return static_cast<std::size_t>(columns);
    if (const char* exported = std::getenv("COLUMNS")) {
        const long columns = std::strtol(exported, nullptr, 10);
        if (columns > 0) return static_cast<std::size_t>(columns);
    }
    return 80;
}

// Index and reverse index keep the column and scroll when they must, so
// the row below the cursor exists before the cursor is saved; a saved
// position is a place on the screen, which a scroll would move.
constexpr std::string_view kMakeRowBelow = "\033D\033M";
constexpr std::string_view kToRowBelow = "\0337\033D\r\033[K";
constexpr std::string_view kBack = "\0338";
constexpr std::string_view kClearRow = "\r\033[K";

}  // namespace

ConsoleHost::ConsoleHost(ConsoleOptions options)
    : m_options(std::move(options)),
      m_sharedTerminal(m_options.progressBar && m_out.sharesTerminalWith(m_err)) {}

std::int16_t ConsoleHost::listCount() const {
    return static_cast<std::int16_t>(std::min<std::size_t>(m_options.files.size(), 32767));
}

std::string ConsoleHost::listItem(std::int16_t index) const {
    return m_options.files.at(static_cast<std::size_t>(index));
}

void ConsoleHost::writeText(std::string& to, std::string_view text) const {
    if (m_options.rawLog) {
        to.append(text);
        return;
    }
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t cr = std::min(text.find('\r', start), text.size());
        to.append(text.substr(start, cr - start));
        if (cr < text.size()) to.push_back('\n');
        start = cr + 1;
    }
}

void ConsoleHost::writeLog(std::string_view text) {
    if (m_out.error() != 0) return;
    writeText(m_log, text);
    if (m_log.size() >= kLogBufferSize) flushLog();
}

// On a terminal that shows the progress line too, the line makes way for
// the log and comes back below it.
void ConsoleHost::flushLog() {
    if (m_log.empty()) return;
    const bool redraw = m_sharedTerminal && m_progressAt != ProgressPlace::None;
    if (redraw) clearProgress();
    m_out.write(m_log);
    if (m_sharedTerminal) followCursor(m_log, terminalColumns(m_err));
    m_log.clear();
    if (redraw) drawProgress();
}

// Where the log leaves the terminal's cursor, counting a character as one
// column: a terminal writes a line end as CR LF, and leaves a full row's
// cursor past its end until the next character wraps.
void ConsoleHost::followCursor(std::string_view text, std::size_t columns) {
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            m_logColumn = 0;
            m_logAtLineStart = c == '\n';
            continue;
        }
        m_logAtLineStart = false;
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;  // within a character
        if (m_logColumn >= columns) m_logColumn = 0;
        m_logColumn =
            c == '\t' ? std::min(columns - 1, (m_logColumn / 8 + 1) * 8) : m_logColumn + 1;
    }
}

int ConsoleHost::finishLog() {
    clearProgress();
    flushLog();
    return m_out.error();
}

// The pane starts empty, so replacing its text writes the whole new text.
void ConsoleHost::setStatusText(std::string_view text) {
    writeLog(text);
}

void ConsoleHost::appendStatusText(std::string_view text) {
    writeLog(text);
}

void ConsoleHost::refreshStatus() {
    flushLog();
}

void ConsoleHost::setProgressTotalCaption(std::string_view caption) {
    m_totalCaption = caption;
}

void ConsoleHost::setProgressCaption(std::string_view caption) {
    m_progressCaption = caption;
}

void ConsoleHost::showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) {
    clearProgress();
    flushLog();
    std::string message;
    if (icon == MessageIcon::Exclamation) {
        message = "stowbin-cli: ";
        writeText(message, errorText(prompt));
    } else {
        writeText(message, title);
        message.push_back('\n');
        writeText(message, prompt);
    }
    message.push_back('\n');
    m_err.write(message);
}

// A staging file that cannot be made for want of its folder, or of the
// right to write in it, is the folder's fault: the user knows the folder
// by the name typed, not by the file the run would have made in it.
std::string ConsoleHost::errorText(std::string_view description) const {
    const std::string staging =
        "couldn't create '" + platform::FullPath(m_options.destinationFolder, m_options.fileName) +
        "_tmp': ";
    if (!description.starts_with(staging)) return std::string(description);
    const std::string_view reason = description.substr(staging.size());
    for (const int folderFault : {ENOENT, ENOTDIR, EACCES, EPERM, EROFS}) {
        if (reason != platform::ErrorText(folderFault)) continue;
        const std::string folder = m_options.destinationAsGiven.empty()
                                       ? m_options.destinationFolder
                                       : m_options.destinationAsGiven;
        return "couldn't write to the destination folder '" + folder + "': " + std::string(reason);
    }
    return std::string(description);
}

void ConsoleHost::processEvents() {
    if (!m_options.progressBar) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastDraw < kDrawInterval) return;
    m_lastDraw = now;
    flushLog();
    drawProgress();
}

// The line is cut to one column short of the width: a full row would wrap
// on some terminals, and a wrapped piece stays behind when the row is
// cleared.
void ConsoleHost::drawProgress() {
    std::string line = "Current file progress: " + m_progressCaption + " " + m_totalCaption;
    line.resize(std::min(line.size(), terminalColumns(m_err) - 1));
    const ProgressPlace place =
        m_sharedTerminal && !m_logAtLineStart ? ProgressPlace::BelowLog : ProgressPlace::OwnRow;
    if (m_progressAt != place) clearProgress();
    // A cursor past the end of a full row loses that state when it moves,
    // and the log's next character would overwrite the row's last one; the
    // line waits for the log to go on.
    if (place == ProgressPlace::BelowLog && m_logColumn >= terminalColumns(m_err)) return;
    std::string text;
    if (place == ProgressPlace::BelowLog) {
        if (m_progressAt == ProgressPlace::None) text = kMakeRowBelow;
        text.append(kToRowBelow).append(line).append(kBack);
    } else {
        text.append(kClearRow).append(line);
    }
    m_err.write(text);
    m_progressAt = place;
}

void ConsoleHost::clearProgress() {
    if (m_progressAt == ProgressPlace::None) return;
    std::string text(m_progressAt == ProgressPlace::BelowLog ? kToRowBelow : kClearRow);
    if (m_progressAt == ProgressPlace::BelowLog) text.append(kBack);
    m_err.write(text);
    m_progressAt = ProgressPlace::None;
}

}  // namespace stowbin::cli
