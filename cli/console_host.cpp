#include "cli/console_host.h"

#include <algorithm>
#include <cerrno>

namespace stowbin::cli {

namespace {

constexpr auto kDrawInterval = std::chrono::milliseconds(100);

}  // namespace

ConsoleHost::ConsoleHost(ConsoleOptions options, std::FILE* out, std::FILE* err)
    : m_options(std::move(options)), m_out(out), m_err(err) {}

std::int16_t ConsoleHost::listCount() const {
    return static_cast<std::int16_t>(std::min<std::size_t>(m_options.files.size(), 32767));
}

std::string ConsoleHost::listItem(std::int16_t index) const {
    return m_options.files.at(static_cast<std::size_t>(index));
}

void ConsoleHost::writeText(std::FILE* stream, std::string_view text) const {
    if (m_options.rawLog) {
        std::fwrite(text.data(), 1, text.size(), stream);
        return;
    }
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t cr = std::min(text.find('\r', start), text.size());
        std::fwrite(text.data() + start, 1, cr - start, stream);
        if (cr < text.size()) std::fputc('\n', stream);
        start = cr + 1;
    }
}

void ConsoleHost::writeLog(std::string_view text) {
    if (m_logError != 0) return;
    writeText(m_out, text);
    if (std::ferror(m_out)) m_logError = errno != 0 ? errno : EIO;
}

void ConsoleHost::flushLog() {
    if (m_logError == 0 && std::fflush(m_out) != 0) m_logError = errno != 0 ? errno : EIO;
}

int ConsoleHost::finishLog() {
    flushLog();
    return m_logError;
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
    writeText(m_err, title);
    std::fputc('\n', m_err);
    writeText(m_err, prompt);
    std::fputc('\n', m_err);
    std::fflush(m_err);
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
    std::fprintf(m_err, "\r\033[KCurrent file progress: %s %s", m_progressCaption.c_str(),
                 m_totalCaption.c_str());
    std::fflush(m_err);
    m_progressShown = true;
}

void ConsoleHost::clearProgress() {
    if (!m_progressShown) return;
    std::fputs("\r\033[K", m_err);
    m_progressShown = false;
}

}  // namespace stowbin::cli
