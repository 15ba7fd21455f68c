#include "cli/console_host.h"

#include <algorithm>

namespace stowbin::cli {

namespace {

constexpr auto kDrawInterval = std::chrono::milliseconds(100);
constexpr std::size_t kLogBufferSize = std::size_t{1} << 16;

}  // namespace

ConsoleHost::ConsoleHost(ConsoleOptions options) : m_options(std::move(options)) {}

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

void ConsoleHost::flushLog() {
    m_out.write(m_log);
    m_log.clear();
}

int ConsoleHost::finishLog() {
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

void ConsoleHost::showMessage(std::string_view prompt, std::string_view title, MessageIcon) {
    clearProgress();
    flushLog();
    std::string message;
    writeText(message, title);
    message.push_back('\n');
    writeText(message, prompt);
    message.push_back('\n');
    m_err.write(message);
}

void ConsoleHost::processEvents() {
    if (!m_options.progressBar) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastDraw < kDrawInterval) return;
    m_lastDraw = now;
    drawProgress();
}

void ConsoleHost::drawProgress() {
    flushLog();
    m_err.write("\r\033[KCurrent file progress: " + m_progressCaption + " " + m_totalCaption);
    m_progressShown = true;
}

void ConsoleHost::clearProgress() {
    if (!m_progressShown) return;
    m_err.write("\r\033[K");
    m_progressShown = false;
}

}  // namespace stowbin::cli
