// What the fault and hostile-input tests share: running stowbin-cli with a
// home folder of its own (drive c), with or without injected faults, and
// proving afterwards that the sources are untouched and nothing was left.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace stowbin::test {

// A file's bytes and identity, to prove that a run did not change, replace
// or move it.
struct FileSnapshot {
    std::string content;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;

    static FileSnapshot of(const std::string& path) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) return {};
        FileSnapshot snapshot{"", status.st_dev, status.st_ino, status.st_mode};
        if (S_ISREG(status.st_mode) && (status.st_mode & 0444) != 0)
            snapshot.content = ReadFile(path);
        return snapshot;
    }
    bool operator==(const FileSnapshot&) const = default;
};

// Reproducible bytes with a skewed distribution, so that codes of many
// lengths occur.
inline std::string SampleBytes(std::size_t size, std::uint32_t seed) {
    std::string bytes(size, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        const std::uint32_t r = state >> 8;
        c = static_cast<char>((r & 0xFF) % (1 + ((r >> 8) & 0x3F)));
    }
    return bytes;
}

// The names in a folder, links and special files included.
inline std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Archives compared byte for byte, reporting sizes and the first difference
// rather than the bytes.
inline testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return testing::AssertionSuccess();
    const auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    return testing::AssertionFailure()
           << actual.size() << " bytes where " << expected.size()
           << " were expected, first difference at byte " << (diff.first - actual.begin());
}

struct Fault {
    std::string path;  // native path, as the program opens it
    std::string call;  // read, pread, write, close or open
    long long at = -1;
    long long nth = -1;
    int error = 0;
    bool kill = false;
    long long shortest = 0;
    bool once = false;
    int signal = 0;               // sent where the fault strikes, instead of failing the call
    bool noUnnamedFiles = false;  // the file system has no files without a name
};

// The new archive while pass 2 writes it, as the fault library knows it: a
// file with no name yet, opened in its folder.
inline std::string NewArchive(const std::string& folder) {
    return folder + "/.";
}

class CliFixture : public testing::Test {
protected:
    // Starts stowbin-cli with `home` as drive c, optionally under a fault and
    // optionally through a wrapper program such as timeout or setpriv.
    std::unique_ptr<RunningProgram> startCli(std::vector<std::string> args,
                                             const Fault* fault = nullptr,
                                             std::vector<std::string> wrapper = {},
                                             ProgramSetUp setUp = {},
                                             std::vector<std::string> environment = {}) {
        environment.push_back("HOME=" + home.path());
        environment.push_back("LC_ALL=C");
        if (fault != nullptr) {
            environment.push_back(std::string("LD_PRELOAD=") + STOWBIN_FAULTS);
            environment.push_back("STOWBIN_FAULT_PATH=" + fault->path);
            environment.push_back("STOWBIN_FAULT_CALL=" + fault->call);
            environment.push_back("STOWBIN_FAULT_LOG=" + scratch.file("fault.log"));
            if (fault->at >= 0)
                environment.push_back("STOWBIN_FAULT_AT=" + std::to_string(fault->at));
            if (fault->nth >= 0)
                environment.push_back("STOWBIN_FAULT_NTH=" + std::to_string(fault->nth));
            if (fault->error != 0)
                environment.push_back("STOWBIN_FAULT_ERRNO=" + std::to_string(fault->error));
            if (fault->once) environment.push_back("STOWBIN_FAULT_ONCE=1");
            if (fault->kill) environment.push_back("STOWBIN_FAULT_KILL=1");
            if (fault->signal != 0)
                environment.push_back("STOWBIN_FAULT_SIGNAL=" + std::to_string(fault->signal));
            if (fault->noUnnamedFiles) environment.push_back("STOWBIN_FAULT_NO_TMPFILE=1");
            if (fault->shortest > 0)
                environment.push_back("STOWBIN_FAULT_SHORT=" + std::to_string(fault->shortest));
            // The sanitizer runtime insists on being loaded first otherwise.
            environment.push_back("ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0");
        }
        args.insert(args.begin(), "--quiet");
        std::string program = cliProgram;
        if (!wrapper.empty()) {
            program = wrapper.front();
            args.insert(args.begin(), cliProgram);
            args.insert(args.begin(), wrapper.begin() + 1, wrapper.end());
        }
        return std::make_unique<RunningProgram>(program, args, environment, setUp);
    }

    ProgramResult cli(std::vector<std::string> args, const Fault* fault = nullptr,
                      std::vector<std::string> wrapper = {}) {
        return startCli(std::move(args), fault, std::move(wrapper))->wait();
    }

    // How many faults the library injected in the last runs.
    int faultsInjected() const {
        if (!scratch.exists("fault.log")) return 0;
        const std::string log = ReadFile(scratch.file("fault.log"));
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }

    std::string put(const std::string& name, const std::string& bytes) {
        home.write(name, bytes);
        sources[home.file(name)] = FileSnapshot::of(home.file(name));
        return home.file(name);
    }

    void expectSourcesUnchanged() const {
        for (const auto& [path, before] : sources)
            EXPECT_TRUE(FileSnapshot::of(path) == before) << path << " was changed";
    }

    // The archive a fault-free run makes of these contents, in this order.
    std::string referenceArchive(const std::vector<std::string>& contents) {
        TempDir other;
        std::vector<std::string> args{"--quiet"};
        for (std::size_t i = 0; i < contents.size(); ++i)
            args.push_back(other.write("f" + std::to_string(i), contents[i]));
        const ProgramResult result =
            RunProgram(STOWBIN_CLI, args, {"HOME=" + other.path(), "LC_ALL=C"});
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        return other.exists("backup.bup") ? ReadFile(other.file("backup.bup")) : std::string();
    }

    TempDir home;
    TempDir scratch;
    std::string cliProgram = STOWBIN_CLI;  // a test may run a copy of it
    std::map<std::string, FileSnapshot> sources;
};

}  // namespace stowbin::test
