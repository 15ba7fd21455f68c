// "Archiving complete" means the archive is on the disk: its data is
// flushed before it gets its name and the folder after, once per run, so
// that a crash at any moment leaves at the archive's name the earlier
// archive or the whole new one. Held three ways: the order of the calls the
// run makes, a flush that fails, and a real crash of a file system of its
// own, shut down without writing its log, as a power cut leaves it.
#include <fcntl.h>
#include <linux/types.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/faults/fault_support.h"

namespace stowbin::test {
namespace {

namespace fs = std::filesystem;

// The file systems' own shutdown request, as xfs_io's "shutdown" sends it;
// without a log flush, what was not committed is lost as in a crash.
constexpr unsigned long kShutDown = _IOR('X', 125, __u32);
constexpr __u32 kShutDownWithoutLogFlush = 2;

std::string identityOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return "missing";
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class Durability : public CliFixture {
protected:
    void SetUp() override {
        fs::create_directory(home.file("out"));
        older = SampleBytes(300'000, 21);
        newer = SampleBytes(400'000, 22);
    }

    // Runs into `folder` with `contents` as the one source; returns the run.
    ProgramResult runInto(const std::string& folder, const std::string& contents,
                          std::vector<std::string> environment = {}, const Fault* fault = nullptr) {
        const std::string source = put("source.bin", contents);
        return startCli({"--dest", folder, source}, fault, {}, {}, std::move(environment))->wait();
    }

    std::string older, newer;
};

// The archive's data is flushed before any name of it exists, the folder
// after its final name, and only then is the run called complete: with a
// file that has no name until the end, and on a file system without such
// files, where the archive is written at the staging name.
TEST_F(Durability, ArchiveIsOnTheDiskBeforeTheRunIsCalledComplete) {
    const std::string folder = home.file("out");
    for (const bool unnamedFiles : {true, false}) {
        SCOPED_TRACE(unnamedFiles ? "with unnamed files" : "without unnamed files");
        ASSERT_EQ(runInto(folder, older).status, 0);
        const std::string log = scratch.file("calls.log");
        fs::remove(log);
        std::vector<std::string> environment{"STOWBIN_RECORD_LOG=" + log};
        if (unnamedFiles) {
            environment.push_back(std::string("LD_PRELOAD=") + STOWBIN_CALL_RECORDER);
        } else {
            environment.push_back(std::string("LD_PRELOAD=") + STOWBIN_CALL_RECORDER + ":" +
                                  STOWBIN_FAULTS);
            environment.push_back("STOWBIN_FAULT_NO_TMPFILE=1");
        }
        environment.push_back("ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0");
        const auto result = runInto(folder, newer, environment);
        ASSERT_EQ(result.status, 0) << result.err;
        ASSERT_TRUE(SameBytes(ReadFile(home.file("out/backup.bup")), referenceArchive({newer})));

        const std::vector<std::string> calls = linesOf(ReadFile(log));
        const auto at = [&](const std::string& line) {
            return std::find(calls.begin(), calls.end(), line) - calls.begin();
        };
        const auto count = [&](const std::string& start) {
            return std::count_if(calls.begin(), calls.end(),
                                 [&](const std::string& line) { return line.starts_with(start); });
        };
        const auto data = at("fdatasync " + identityOf(home.file("out/backup.bup")));
        const auto named = at("renameat backup.bup_tmp backup.bup");
        const auto names = at("fsync " + identityOf(folder));
        const auto complete = at("err Archiving complete");
        const auto end = static_cast<std::ptrdiff_t>(calls.size());
        EXPECT_LT(complete, end) << ReadFile(log);
        EXPECT_LT(data, named) << ReadFile(log);
        EXPECT_LT(named, names) << ReadFile(log);
        EXPECT_LT(names, complete) << ReadFile(log);
        if (unnamedFiles) {
            const auto linked = at("linkat backup.bup_tmp");
            EXPECT_LT(data, linked) << ReadFile(log);
            EXPECT_LT(linked, named) << ReadFile(log);
        }
        // Once a run, not once a chunk.
        EXPECT_EQ(count("fdatasync "), 1) << ReadFile(log);
        EXPECT_EQ(count("fsync "), 1) << ReadFile(log);
        EXPECT_EQ(Entries(folder), std::set<std::string>{"backup.bup"});
    }
}

// A flush the disk fails is an error, never a success. Before the archive
// has its name, the earlier archive stays; once it has replaced the earlier
// one, the new archive stays too, since deleting it would leave neither.
TEST_F(Durability, FlushThatFailsIsNeverCalledComplete) {
    const std::string folder = home.file("out");
    struct Case {
        const char* what;
        Fault fault;
        bool newArchiveStays;
    };
    const std::vector<Case> cases{
        {"the archive's data", {NewArchive(folder), "fdatasync", -1, 1}, false},
        {"the folder's names", {folder, "fsync", -1, 1}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ASSERT_EQ(runInto(folder, older).status, 0);
        const std::string earlier = ReadFile(home.file("out/backup.bup"));
        const auto result = runInto(folder, newer, {}, &test.fault);
        EXPECT_EQ(faultsInjected(), 1);
        fs::remove(scratch.file("fault.log"));
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.out.find("Error: couldn't write 'c:\\out\\backup.bup': Input/output "
                                  "error\n"),
                  std::string::npos)
            << result.out;
        EXPECT_EQ(result.err.find("Archiving complete"), std::string::npos) << result.err;
        const std::string expected = test.newArchiveStays ? referenceArchive({newer}) : earlier;
        EXPECT_TRUE(SameBytes(ReadFile(home.file("out/backup.bup")), expected));
        EXPECT_EQ(Entries(folder), std::set<std::string>{"backup.bup"});
    }
}

// A file system in a file of its own, mounted through a loop device, which
// only root may do; a test skips where it cannot be had.
class CrashedFileSystem {
public:
    CrashedFileSystem(const std::string& type, const TempDir& scratch)
        : m_type(type), m_image(scratch.file(type + ".img")), m_mountPoint(scratch.file(type)) {}
    ~CrashedFileSystem() {
        if (m_mounted) RunProgram("/usr/bin/umount", {m_mountPoint}, {});
    }

    // Empty when mounted, else why not. The mount is made in a mount
    // namespace of the test's own, which the programs it starts share: a
    // namespace another process makes meanwhile would copy it, keep it
    // alive past its unmounting, and hand it back, crashed, at the next
    // mount.
    std::string make() {
        if (::geteuid() != 0) return "mounting needs root";
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("no mount namespace of its own: ") + std::strerror(errno);
        const std::string maker = "/usr/sbin/mkfs." + m_type;
        if (::access(maker.c_str(), X_OK) != 0) return maker + " is not installed";
        fs::create_directory(m_mountPoint);
        {
            const int fd = ::open(m_image.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || ::ftruncate(fd, 320 << 20) != 0) return "no room for the image";
            ::close(fd);
        }
        // ext4 would otherwise zero its inode tables from a kernel thread
        // after mounting, which a crash then cuts short.
        std::vector<std::string> args{"-q", m_image};
        if (m_type == "ext4")
            args.insert(args.begin(), {"-E", "lazy_itable_init=0,lazy_journal_init=0"});
        const auto made = RunProgram(maker, args, {});
        if (made.status != 0) return maker + " failed: " + made.err;
        return mount();
    }

    std::string mount() {
        const auto mounted =
            RunProgram("/usr/bin/mount", {"-o", "loop", m_image, m_mountPoint}, {});
        if (mounted.status != 0) return "the loop mount failed: " + mounted.err;
        m_mounted = true;
        return "";
    }

    // Everything up to now is on the disk, as after a clean sync.
    void sync() const {
        const int fd = ::open(m_mountPoint.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::syncfs(fd), 0);
        ::close(fd);
    }

    // The file system stops at once, with nothing more written, as at a
    // power cut; mounted again, it holds what was on the disk then.
    void crashAndMountAgain() {
        const int fd = ::open(m_mountPoint.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        __u32 flags = kShutDownWithoutLogFlush;
        ASSERT_EQ(::ioctl(fd, kShutDown, &flags), 0) << std::strerror(errno);
        ::close(fd);
        ASSERT_EQ(RunProgram("/usr/bin/umount", {m_mountPoint}, {}).status, 0);
        m_mounted = false;
        ASSERT_EQ(mount(), "");
    }

    const std::string& path() const { return m_mountPoint; }

private:
    std::string m_type;
    std::string m_image;
    std::string m_mountPoint;
    bool m_mounted = false;
};

class CrashAfterCompletion : public Durability, public testing::WithParamInterface<const char*> {};

// Right after a run has said "Archiving complete" the file system crashes:
// mounted again, it holds the new archive, whole, and no staging file. On
// ext4 and XFS with their default options, a run that did not flush left
// the earlier archive, or an empty file with neither.
TEST_P(CrashAfterCompletion, ArchiveSurvivesACrashRightAfterCompletion) {
    CrashedFileSystem disk(GetParam(), scratch);
    if (const std::string why = disk.make(); !why.empty()) GTEST_SKIP() << why;
    const std::string folder = disk.path() + "/out";
    fs::create_directory(folder);
    ASSERT_EQ(runInto(folder, older).status, 0);
    disk.sync();

    const auto result = runInto(folder, newer);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    disk.crashAndMountAgain();
    const int fd = ::open((folder + "/backup.bup").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ::close(fd);
    EXPECT_TRUE(SameBytes(ReadFile(folder + "/backup.bup"), referenceArchive({newer})));
    EXPECT_EQ(Entries(folder), std::set<std::string>{"backup.bup"});
}

// Named by the file system alone: the parameter as printed carries its quotes.
INSTANTIATE_TEST_SUITE_P(FileSystems, CrashAfterCompletion, testing::Values("ext4", "xfs"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
}  // namespace stowbin::test
