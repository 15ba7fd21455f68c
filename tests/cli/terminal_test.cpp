// stowbin-cli on a terminal that shows both its log and its progress line,
// as a user's terminal does: what the terminal shows in the end must be the
// log and the messages alone, each line whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace stowbin {
namespace {

// A VT100-style screen of a given size, with the rows scrolled off its top
// kept above it. It knows only what stowbin-cli may write; anything else
// is a fault of the program's.
class Screen {
public:
    Screen(std::size_t columns, std::size_t rows)
        : m_columns(columns), m_rows(rows), m_lines(rows) {}

    void feed(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c == '\033') {
                i = escape(bytes, i + 1);
            } else if (c == '\r') {
                m_x = 0;
            } else if (c == '\n') {
                lineFeed();
            } else if (c == '\t') {
                m_x = std::min(m_columns - 1, (std::min(m_x, m_columns - 1) / 8 + 1) * 8);
            } else if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && m_last != nullptr) {
                m_last->push_back(c);  // the rest of a character's UTF-8 bytes
            } else if (static_cast<unsigned char>(c) < 0x20) {
                m_faults.push_back("control byte " + std::to_string(static_cast<int>(c)));
            } else {
                print(c);
            }
        }
    }

    // Every row, trailing blanks and blank rows at the end left out.
    std::vector<std::string> text() const {
        std::vector<std::string> rows;
        for (const auto& line : m_lines) {
            std::string row;
            for (const std::string& cell : line) row += cell;
            row.erase(row.find_last_not_of(' ') + 1);
            rows.push_back(row);
        }
        while (!rows.empty() && rows.back().empty()) rows.pop_back();
        return rows;
    }
    const std::vector<std::string>& faults() const { return m_faults; }

private:
    // A full row leaves the cursor past its end until the next character,
    // which goes on the next row.
    void print(char c) {
        if (m_x == m_columns) {
            m_x = 0;
            lineFeed();
        }
        auto& line = m_lines[m_y];
        if (line.size() <= m_x) line.resize(m_x + 1, " ");
        line[m_x] = std::string(1, c);
        m_last = &line[m_x];
        ++m_x;
    }

    void lineFeed() {
        if (m_y + 1 == m_top + m_rows) {
            m_lines.emplace_back();
            ++m_top;
        }
        ++m_y;
        m_last = nullptr;
    }

    // Reads the sequence after an ESC; the index of its last byte.
    std::size_t escape(const std::string& bytes, std::size_t at) {
        if (at >= bytes.size()) {
            m_faults.push_back("ESC at the end");
            return at;
        }
        m_last = nullptr;
        switch (bytes[at]) {
            case '7':
                m_savedRow = m_y - m_top;
                m_savedColumn = m_x;
                return at;
            case '8':
                m_y = m_top + m_savedRow;
                m_x = m_savedColumn;
                return at;
            case 'D':
                m_x = std::min(m_x, m_columns - 1);
                lineFeed();
                return at;
            case 'M':
                m_x = std::min(m_x, m_columns - 1);
                if (m_y > m_top) {
                    --m_y;
                } else {
                    m_faults.push_back("reverse index at the top");
                }
                return at;
            case '[': {
                std::size_t end = at + 1;
                while (end < bytes.size() && (std::isdigit(bytes[end]) || bytes[end] == ';')) ++end;
                const std::string sequence = bytes.substr(at + 1, end - at);
                if (sequence == "K" || sequence == "0K") {
                    auto& line = m_lines[m_y];
                    if (line.size() > m_x) line.resize(m_x);
                } else {
                    m_faults.push_back("ESC [" + sequence);
                }
                return end;
            }
            default:
                m_faults.push_back(std::string("ESC ") + bytes[at]);
                return at;
        }
    }

    std::size_t m_columns, m_rows;
    std::vector<std::vector<std::string>> m_lines;  // the screen is the last m_rows
    std::size_t m_top = 0, m_x = 0, m_y = 0;
    std::size_t m_savedRow = 0, m_savedColumn = 0;
    std::string* m_last = nullptr;
    std::vector<std::string> m_faults;
};

// Everything the program writes, standard output and error together, on a
// terminal of that width or, with no width, through one pipe.
std::string RunOn(const std::vector<std::string>& args, const std::string& home,
                  std::size_t columns) {
    std::vector<std::string> env = {"HOME=" + home, "LC_ALL=C", "TERM=xterm"};
    std::vector<char*> argv{const_cast<char*>(STOWBIN_CLI)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    int reader = -1;
    pid_t child = -1;
    if (columns > 0) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = 24;
        child = forkpty(&reader, nullptr, nullptr, &size);
    } else {
        int ends[2];
        if (pipe(ends) != 0) return "pipe failed";
        child = fork();
        if (child == 0) {
            dup2(ends[1], STDOUT_FILENO);
            dup2(ends[1], STDERR_FILENO);
        }
        close(ends[1]);
        reader = ends[0];
    }
    if (child < 0) return "fork failed";
    if (child == 0) {
        execve(STOWBIN_CLI, argv.data(), envp.data());
        _exit(127);
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(reader, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;  // a terminal whose program has gone says EIO
        }
    }
    close(reader);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << bytes.substr(0, 500);
    return bytes;
}

// A terminal writes each line end as CR LF.
std::string AsTheTerminalWrites(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

std::string Join(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

class OnATerminal : public testing::TestWithParam<std::size_t> {
protected:
    // Runs on a big file of that name and a small one; the progress line is
    // drawn while the big one is read, unless it must wait.
    void expectTheLogWhole(const std::string& bigName, bool progressDrawn) {
        const std::size_t columns = GetParam();
        std::string random(6u << 20, '\0');
        std::mt19937 bits(7);
        for (char& c : random) c = static_cast<char>(bits());
        const std::string big = home.write(bigName, random);
        const std::string small = home.write("b.txt", "some text\n");
        const std::vector<std::string> args = {"--dest", out.path(), big, small};

        const std::string shown = RunOn(args, home.path(), columns);
        if (progressDrawn) {
            ASSERT_NE(shown.find("Current file progress: "), std::string::npos) << "none drawn";
        }
        // A progress line as wide as the terminal would wrap, and a cleared
        // row would leave its wrapped piece behind.
        for (std::size_t at = 0;
             (at = shown.find("Current file progress: ", at)) != std::string::npos; ++at) {
            const std::size_t end = shown.find_first_of("\r\n\033", at);
            EXPECT_LT(end - at, columns) << shown.substr(at, end - at);
        }
        Screen terminal(columns, 24);
        terminal.feed(shown);
        EXPECT_EQ(terminal.faults(), std::vector<std::string>{});

        Screen alone(columns, 24);
        alone.feed(AsTheTerminalWrites(RunOn(args, home.path(), 0)));
        EXPECT_EQ(Join(terminal.text()), Join(alone.text()));
        EXPECT_EQ(Join(terminal.text()).find("kBReading"), std::string::npos);
    }

    test::TempDir home;
    test::TempDir out;
};

// A name that runs over more than one row at 40 columns.
TEST_P(OnATerminal, TheProgressLineLeavesTheLogWhole) {
    expectTheLogWhole("a file whose name runs well past the width of a narrow terminal.bin", true);
}

// "Reading 'c:\NAME'... " fills two rows of 40 columns to the last, and one
// of 80: the log's next character must wrap, not replace the row's last.
TEST_P(OnATerminal, ALogLineThatFillsItsRowsEndsThemWhole) {
    const std::string name = std::string(59, 'n') + ".bin";
    ASSERT_EQ(("Reading 'c:\\" + name + "'... ").size(), 80u);
    expectTheLogWhole(name, false);
}

INSTANTIATE_TEST_SUITE_P(Columns, OnATerminal, testing::Values(80, 40),
                         [](const auto& info) { return std::to_string(info.param) + "Columns"; });

}  // namespace
}  // namespace stowbin
