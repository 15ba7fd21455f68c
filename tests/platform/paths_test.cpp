#include "platform/paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace stowbin::platform {
namespace {

namespace fs = std::filesystem;

// What the kernel opens for a path: the file's identity, or the error.
std::string Opened(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string("error: ") + std::strerror(errno);
    struct stat status {};
    ::fstat(fd, &status);
    ::close(fd);
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

// Each case: a path below the test folder, and the path it must become,
// either below the test folder as given or below the folder's real path.
struct KernelCase {
    const char* given;
    const char* result;
    bool throughRealPath;
};

TEST(Paths, KernelPathOpensWhatTheKernelOpensForTheSameText) {
    const test::TempDir dir;
    fs::create_directories(dir.file("real/dir/deeper"));
    dir.write("real/k", "real k");
    dir.write("real/dir/k", "dir k");
    dir.write("k", "top k");
    dir.write("a.txt", "a");
    fs::create_directory(dir.file("sub"));
    fs::create_directory_symlink(dir.file("real/dir"), dir.file("L"));
    fs::create_directory_symlink("real/dir/deeper", dir.file("relative"));
    fs::create_symlink(dir.file("a.txt"), dir.file("Lf"));
    fs::create_symlink(dir.file("missing"), dir.file("dangling"));
    const std::string real = fs::canonical(dir.path()).string();

    const std::vector<KernelCase> cases = {
        // A ".." after a link to a folder goes to the target's parent.
        {"L/../k", "real/k", true},
        {"L/..", "real", true},
        {"L/../../k", "k", true},
        {"relative/../k", "real/dir/k", true},
        {"relative/../../k", "real/k", true},
        {"L/deeper/../k", "L/k", false},
        // Without a link before it, ".." keeps the text as given.
        {"sub/../k", "k", false},
        {"sub/./../sub/../a.txt", "a.txt", false},
        {"real/dir/../k", "real/k", false},
        // Links with no ".." after them stay as they are.
        {"L/k", "L/k", false},
        {"Lf", "Lf", false},
        {"L//./k", "L/k", false},
        // Where the kernel fails at a "..", the result fails the same way.
        {"missing/../k", "missing/k", false},
        {"missing/..", "missing/..", false},
        {"a.txt/../k", "a.txt/k", false},
        {"a.txt/..", "a.txt/..", false},
        {"a.txt/../..", "a.txt/..", false},
        {"Lf/../k", "Lf/k", false},
        {"dangling/../k", "dangling/k", false},
        {"missing/../../k", "missing/k", false},
    };
    for (const KernelCase& c : cases) {
        SCOPED_TRACE(c.given);
        const std::string given = dir.file(c.given);
        const std::string result = KernelPath(given).value_or("none");
        EXPECT_EQ(result, (c.throughRealPath ? real : dir.path()) + "/" + c.result);
        EXPECT_EQ(Opened(result), Opened(given));
    }
    for (const char* root : {"/", "/..", "//../.", "/../../"}) EXPECT_EQ(KernelPath(root), "/");
    EXPECT_EQ(KernelPath("/../etc/./hosts"), "/etc/hosts");
    EXPECT_EQ(KernelPath("relative/../x"), "relative/../x");
}

}  // namespace
}  // namespace stowbin::platform
