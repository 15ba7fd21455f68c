// Drives c and d on temporary folders, and e on a root that does not exist:
// the one drive table of the window tests, the form suite's and the Qt ones.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/drives.h"

namespace stowbin::window::test {

class TempDrives {
public:
    TempDrives() {
        std::random_device seed;
        m_base = std::filesystem::temp_directory_path() /
                 ("stowbin-form-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(m_base / "c");
        std::filesystem::create_directories(m_base / "d");
    }
    ~TempDrives() {
        std::error_code ignored;
        std::filesystem::remove_all(m_base, ignored);
    }
    TempDrives(const TempDrives&) = delete;
    TempDrives& operator=(const TempDrives&) = delete;

    std::filesystem::path root(char letter) const {
        return m_base / (letter == 'e' ? std::string("no-medium") : std::string(1, letter));
    }
    platform::DriveTable table() const {
        std::vector<platform::Drive> drives;
        for (char letter : {'c', 'd', 'e'}) drives.push_back({letter, root(letter).string()});
        return platform::DriveTable(std::move(drives));
    }

    // Writes a file below a drive's root, making its folders.
    std::filesystem::path write(char letter, const std::string& relative,
                                const std::string& bytes) const {
        const std::filesystem::path path = root(letter) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    void mkdir(char letter, const std::string& relative) const {
        std::filesystem::create_directories(root(letter) / relative);
    }

    const std::filesystem::path& base() const { return m_base; }

private:
    std::filesystem::path m_base;
};

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace stowbin::window::test
