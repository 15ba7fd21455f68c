// The console host of an archive run: the pane goes to standard output as
// it grows, messages and the progress bar to standard error.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "engine/host.h"
#include "platform/console_output.h"

namespace stowbin::cli {

struct ConsoleOptions {
    std::string destinationFolder;   // platform path
    std::string destinationAsGiven;  // as the user typed it, for messages
    std::string fileName = "backup.bup";
    std::vector<std::string> files;  // platform paths, in the order given
    bool rawLog = false;             // keep CRs instead of writing them as LFs
    bool progressBar = false;
};

class ConsoleHost : public Host {
public:
    explicit ConsoleHost(ConsoleOptions options);

    std::string destinationFolder() const override { return m_options.destinationFolder; }
    std::string fileName() const override { return m_options.fileName; }
    std::int16_t listCount() const override;
    std::string listItem(std::int16_t index) const override;

    void setStatusText(std::string_view text) override;
    void appendStatusText(std::string_view text) override;
    void setStatusSelStart(std::int32_t) override {}
    void refreshStatus() override;

    void setProgressTotalCaption(std::string_view caption) override;
    void setProgressCaption(std::string_view caption) override;
    void showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) override;
    void processEvents() override;

    // Flushes the log; then the error number of its first failed write, or
    // 0. After a failed write the log stays silent, and the run goes on.
    int finishLog();

private:
    void writeLog(std::string_view text);
    void flushLog();
    void writeText(std::string& to, std::string_view text) const;
    void followCursor(std::string_view text, std::size_t columns);
    void drawProgress();
    void clearProgress();
    std::string errorText(std::string_view description) const;

    // Where the progress line stands: on a row of its own, or, while the
    // log's last line on the same terminal is unfinished, on the row below.
    enum class ProgressPlace { None, OwnRow, BelowLog };

    ConsoleOptions m_options;
    platform::ConsoleOutput m_out{platform::ConsoleOutput::Stream::Output};
    platform::ConsoleOutput m_err{platform::ConsoleOutput::Stream::Error};
    std::string m_log;  // written when the pane is refreshed, or when it fills
    std::string m_totalCaption = "kB out of 0 kB";
    std::string m_progressCaption = "0";
    ProgressPlace m_progressAt = ProgressPlace::None;
    bool m_sharedTerminal = false;  // the log and the progress line show on one terminal
    bool m_logAtLineStart = true;
    std::size_t m_logColumn = 0;  // the log's cursor on the shared terminal
    std::chrono::steady_clock::time_point m_lastDraw{};
};

}  // namespace stowbin::cli
