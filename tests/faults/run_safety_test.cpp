// What no second process, swapped path, closed descriptor, resource limit or
// signal may do to a run: make it write a wrong archive, harm a source,
// leave its files behind, or report success that is not. Each case makes
// the real fault: the run pauses itself at a chosen byte (SIGSTOP from the
// fault library), the test changes the world, and the run goes on.
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/code_tree.h"
#include "tests/faults/fault_support.h"
#include "tests/support/decoder.h"

namespace stowbin::test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBigSize = 1'200'000;  // several chunks of both passes
constexpr long long kInPass1 = 700'000;      // a staging byte in the middle of pass 1
constexpr long long kInPass2 = 100'000;      // an archive byte in the middle of pass 2

const std::vector<std::string> kNoHang{"/usr/bin/timeout", "-s", "KILL", "120"};

class RunSafety : public CliFixture {
protected:
    void SetUp() override {
        big = SampleBytes(kBigSize, 11);
        small = SampleBytes(30'000, 12);
        fs::create_directory(home.file("src"));
        bigPath = put("src/big.bin", big);
        smallPath = put("src/small.bin", small);
        fs::create_directory(home.file("out"));
        reference = referenceArchive({big, small});
    }

    // The run's files when the destination is home/out.
    std::string outFile(const std::string& name) const { return home.file("out/" + name); }
    std::string newArchive() const { return NewArchive(home.file("out")); }

    // A run into home/out that has paused itself where the fault strikes.
    std::unique_ptr<RunningProgram> pausedRun(const Fault& where,
                                              std::vector<std::string> extraSources = {}) {
        Fault pause = where;
        pause.signal = SIGSTOP;
        std::vector<std::string> args{"--dest", home.file("out"), bigPath, smallPath};
        args.insert(args.end(), extraSources.begin(), extraSources.end());
        auto run = startCli(args, &pause);
        EXPECT_TRUE(run->waitUntilStopped()) << "the run did not pause";
        return run;
    }

    // The run completed, and its archive of big and small is all there is
    // in home/out; the archive goes, for the next case.
    void expectCompletedAlone(const ProgramResult& result) {
        EXPECT_EQ(result.signal, 0) << "killed by signal " << result.signal;
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        EXPECT_TRUE(SameBytes(ReadFile(outFile("backup.bup")), reference));
        EXPECT_EQ(Entries(home.file("out")), std::set<std::string>{"backup.bup"});
        fs::remove(outFile("backup.bup"));
    }

    // A run that failed left nothing in home/out, or, where it failed only
    // once the archive had its name, the whole archive alone, which goes.
    void expectNothingOrTheWholeArchive(const std::string& archive, const std::string& expected) {
        const std::set<std::string> entries = Entries(home.file("out"));
        if (entries.empty()) return;
        EXPECT_EQ(entries, std::set<std::string>{fs::path(archive).filename().string()});
        if (fs::exists(archive)) {
            EXPECT_TRUE(SameBytes(ReadFile(archive), expected));
        }
        fs::remove(archive);
    }

    std::string big, small, bigPath, smallPath, reference;
};

// Descriptors 0 to 2 closed at start are made /dev/null before anything is
// opened, so the staging file can never be standard output and take in the
// log.
TEST_F(RunSafety, ClosedStandardDescriptorsNeverBecomeRunFiles) {
    for (const ProgramSetUp setUp :
         {ProgramSetUp{Output::Closed, false, false}, ProgramSetUp{Output::Closed, true, true}}) {
        SCOPED_TRACE(setUp.closeStandardInput ? "0, 1 and 2 closed" : "1 closed");
        const auto result =
            startCli({"--dest", home.file("out"), bigPath, smallPath}, nullptr, kNoHang, setUp)
                ->wait();
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(SameBytes(ReadFile(outFile("backup.bup")), reference));
        EXPECT_EQ(Entries(home.file("out")), std::set<std::string>{"backup.bup"});
        fs::remove(outFile("backup.bup"));
    }
    expectSourcesUnchanged();
}

// A log that cannot be written (a full device, a reader that went away)
// stops the log; the run completes, and the exit status says that part of
// the job failed.
TEST_F(RunSafety, LogThatCannotBeWrittenFailsTheExitStatusButNotTheArchive) {
    const auto full =
        startCli({"--dest", home.file("out"), bigPath, smallPath}, nullptr, kNoHang, {Output::Full})
            ->wait();
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("stowbin-cli: the log could not be written: " +
                            std::string(std::strerror(ENOSPC)) + "\n"),
              std::string::npos)
        << full.err;
    EXPECT_TRUE(SameBytes(ReadFile(outFile("backup.bup")), reference));
    fs::remove(outFile("backup.bup"));

    // As `stowbin-cli ... | head -c 100`: the reader goes while pass 2 runs.
    Fault pause{newArchive(), "write", kInPass2};
    pause.signal = SIGSTOP;
    auto piped =
        startCli({"--dest", home.file("out"), bigPath, smallPath}, &pause, {}, {Output::Pipe});
    char head[100];
    std::size_t got = 0;
    while (got < sizeof head) {
        const ssize_t n = ::read(piped->pipe(), head + got, sizeof head - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(got, sizeof head);
    ASSERT_TRUE(piped->waitUntilStopped());
    piped->closePipe();
    piped->resume();
    const auto result = piped->wait();
    EXPECT_EQ(result.signal, 0) << "killed by signal " << result.signal;
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("stowbin-cli: the log could not be written: " +
                              std::string(std::strerror(EPIPE)) + "\n"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(SameBytes(ReadFile(outFile("backup.bup")), reference));
    EXPECT_EQ(Entries(home.file("out")), std::set<std::string>{"backup.bup"});
    expectSourcesUnchanged();
}

// A second run into a folder that a run is writing ends at set-up and
// touches nothing; the first completes as if alone, and the folder is free
// again once it has ended.
TEST_F(RunSafety, SecondRunIntoTheSameFolderIsRefusedAndTouchesNothing) {
    auto first = pausedRun({outFile("backup.bup_tmp"), "write", kInPass1});
    const FileSnapshot staged = FileSnapshot::of(outFile("backup.bup_tmp"));
    for (const std::string name : {"backup.bup", "other.bup"}) {
        SCOPED_TRACE(name);
        const auto second =
            cli({"--dest", home.file("out"), "--name", name, smallPath}, nullptr, kNoHang);
        const std::string description = "couldn't write 'c:\\out\\" + name +
                                        "': another run is writing a backup file in this folder";
        EXPECT_EQ(second.status, 1);
        EXPECT_TRUE(second.out.ends_with("Error: " + description + "\n")) << second.out;
        EXPECT_EQ(second.err, "stowbin-cli: " + description + "\n");
        EXPECT_EQ(Entries(home.file("out")), std::set<std::string>{"backup.bup_tmp"});
        EXPECT_TRUE(FileSnapshot::of(outFile("backup.bup_tmp")) == staged);
    }
    first->resume();
    const auto result = first->wait();
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_TRUE(SameBytes(ReadFile(outFile("backup.bup")), reference));

    const auto next = cli({"--dest", home.file("out"), "--name", "other.bup", bigPath, smallPath});
    EXPECT_EQ(next.status, 0) << next.out;
    EXPECT_TRUE(SameBytes(ReadFile(outFile("other.bup")), reference));
    expectSourcesUnchanged();
}

// Whatever is done to the folder or to the staging file's name while a run
// goes on, the run writes the archive of its sources into the folder it
// opened, deletes only its own staging file, and harms nothing else.
TEST_F(RunSafety, ChangesToTheFolderMidRunCannotRedirectTheRun) {
    // A file named like the archive, in the sources' folder: a run that
    // followed a swapped folder would delete it as "the old archive".
    const std::string lookalike = put("src/backup.bup", "not an archive");
    const std::string decoy = put("decoy", "the link's target");
    struct Case {
        const char* what;
        Fault pause;
        std::function<void()> change;
        std::string finalFolder;  // where the archive must be
    };
    const std::vector<Case> cases{
        {"link planted at the staging name in pass 1",
         {outFile("backup.bup_tmp"), "write", kInPass1},
         [&] {
             fs::remove(outFile("backup.bup_tmp"));
             fs::create_symlink(decoy, outFile("backup.bup_tmp"));
         },
         "out"},
        {"link planted at the staging name in pass 2",
         {newArchive(), "write", kInPass2},
         [&] {
             fs::remove(outFile("backup.bup_tmp"));
             fs::create_symlink(decoy, outFile("backup.bup_tmp"));
         },
         "out"},
        {"folder replaced by a link to the sources' folder",
         {outFile("backup.bup_tmp"), "write", kInPass1},
         [&] {
             fs::rename(home.file("out"), home.file("out.old"));
             fs::create_directory_symlink(home.file("src"), home.file("out"));
         },
         "out.old"},
        {"folder renamed",
         {outFile("backup.bup_tmp"), "write", kInPass1},
         [&] { fs::rename(home.file("out"), home.file("renamed")); },
         "renamed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = pausedRun(c.pause);
        c.change();
        run->resume();
        const auto result = run->wait();
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        const std::string folder = home.file(c.finalFolder);
        EXPECT_TRUE(SameBytes(ReadFile(folder + "/backup.bup"), reference));
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/backup.bup_tmp")) &&
                     !fs::is_symlink(fs::symlink_status(folder + "/backup.bup_tmp")))
            << "the staging file was left";
        expectSourcesUnchanged();

        for (const std::string name : {"out", "out.old", "renamed"})
            fs::remove_all(home.file(name));  // a link goes, never its target
        fs::create_directory(home.file("out"));
    }
    EXPECT_EQ(ReadFile(lookalike), "not an archive");
}

// Pass 2 reads exactly what pass 1 wrote; a staging file that another
// program wrote into meanwhile is an error, not a different archive.
TEST_F(RunSafety, StagingFileChangedByAnotherProgramIsAnError) {
    // Paused before its last byte, which the run then writes at its place.
    const auto last = static_cast<long long>(big.size() + small.size() - 1);
    auto paused = pausedRun({outFile("backup.bup_tmp"), "write", last});
    std::ofstream(outFile("backup.bup_tmp"), std::ios::app) << "more bytes";
    paused->resume();
    const auto result = paused->wait();
    const std::string description =
        "couldn't read 'c:\\out\\backup.bup_tmp': " + std::string(std::strerror(ESTALE));
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.out.ends_with("Error: " + description + "\n")) << result.out;
    EXPECT_TRUE(Entries(home.file("out")).empty());
    expectSourcesUnchanged();
}

// A listed path that is the archive's or the staging file's is refused
// even while nothing is there; one that reaches the staging file through
// another name is skipped when the run sees that it is its own file.
TEST_F(RunSafety, RunNeverReadsItsOwnStagingFile) {
    for (const std::string name : {"backup.bup_tmp", "backup.bup"}) {
        SCOPED_TRACE(name);
        const auto refused = cli({"--dest", home.file("out"), outFile(name), smallPath});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err,
                  "stowbin-cli: The backup file would overwrite one of the files to back up. "
                  "Please choose "
                  "another name or folder.\n");
        EXPECT_TRUE(Entries(home.file("out")).empty());
    }

    fs::create_symlink(outFile("backup.bup_tmp"), home.file("link"));
    const auto result = cli({"--dest", home.file("out"), home.file("link"), smallPath});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(
        result.out.find("\n\nCouldn't open 'c:\\link'\nReading 'c:\\src\\small.bin'... done\n"),
        std::string::npos)
        << result.out;
    EXPECT_TRUE(SameBytes(ReadFile(outFile("backup.bup")), referenceArchive({small})));
    expectSourcesUnchanged();
}

// A FIFO among the sources is never opened, so a writer waiting on it stays
// waiting and its data is not thrown away.
TEST_F(RunSafety, FifoWithAWaitingWriterStaysUntouched) {
    const std::string fifo = home.file("src/fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        const int fd = ::open(fifo.c_str(), O_WRONLY);  // blocks until a reader comes
        ::_exit(fd >= 0 && ::write(fd, "data", 4) == 4 ? 0 : 1);
    }
    const auto result = cli({"--dest", home.file("out"), fifo, smallPath}, nullptr, kNoHang);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("\n\nCouldn't open 'c:\\src\\fifo'\n"), std::string::npos)
        << result.out;
    EXPECT_TRUE(SameBytes(ReadFile(outFile("backup.bup")), referenceArchive({small})));

    int status = 0;
    if (::waitpid(writer, &status, WNOHANG) != 0) {
        ADD_FAILURE() << "the writer was released";
        return;
    }
    // Now the writer gets its reader and hands over its data.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    pollfd ready{reader, POLLIN, 0};
    EXPECT_EQ(::poll(&ready, 1, 10'000), 1);
    char data[8] = {};
    EXPECT_EQ(::read(reader, data, sizeof data), 4);
    EXPECT_EQ(std::string(data), "data");
    ::close(reader);
    ::waitpid(writer, &status, 0);
}

// SIGINT, SIGTERM and SIGHUP in either pass end the run cleanly: its files
// are deleted, the log says why, and the exit status is 128 + the signal.
// One that comes once the archive is complete keeps it. So do the signals
// of a CPU-time limit and of a timer, which would otherwise kill the run
// and leave its staging file behind.
TEST_F(RunSafety, InterruptsEndTheRunCleanly) {
    struct Place {
        const char* what;
        Fault fault;
        bool completed;
    };
    const std::vector<Place> places{
        {"pass 1", {outFile("backup.bup_tmp"), "write", kInPass1}, false},
        {"pass 2", {newArchive(), "write", kInPass2}, false},
        {"after the archive was closed", {outFile("backup.bup_tmp"), "close", -1, 1}, true},
    };
    for (const Place& place : places) {
        for (const auto& [signal, name] :
             std::vector<std::pair<int, std::string>>{{SIGINT, "SIGINT"},
                                                      {SIGTERM, "SIGTERM"},
                                                      {SIGHUP, "SIGHUP"},
                                                      {SIGXCPU, "SIGXCPU"},
                                                      {SIGALRM, "SIGALRM"}}) {
            SCOPED_TRACE(std::string(place.what) + ", " + name);
            Fault fault = place.fault;
            fault.signal = signal;
            const auto result =
                cli({"--dest", home.file("out"), bigPath, smallPath}, &fault, kNoHang);
            EXPECT_EQ(result.signal, 0);
            EXPECT_EQ(result.status, 128 + signal);
            if (place.completed) {
                EXPECT_TRUE(SameBytes(ReadFile(outFile("backup.bup")), reference));
                EXPECT_EQ(Entries(home.file("out")), std::set<std::string>{"backup.bup"});
                fs::remove(outFile("backup.bup"));
            } else {
                EXPECT_TRUE(result.out.ends_with("Error: the run was stopped by " + name +
                                                 ", so no backup file was written.\n"))
                    << result.out.substr(result.out.size() - 200);
                EXPECT_TRUE(Entries(home.file("out")).empty());
            }
        }
    }
    expectSourcesUnchanged();
}

// A file-size limit makes writing the staging file fail instead of killing
// the run: the file being read gets its "Couldn't open" line, as for a full
// disk, and the run goes on.
TEST_F(RunSafety, FileSizeLimitIsAWriteError) {
    constexpr long long kLimit = 500'000;
    std::vector<std::string> wrapper = kNoHang;
    wrapper.insert(wrapper.end(), {"/usr/bin/prlimit", "--fsize=" + std::to_string(kLimit), "--"});
    const auto result =
        cli({"--dest", home.file("out"), smallPath, bigPath, smallPath}, nullptr, wrapper);
    EXPECT_EQ(result.signal, 0) << "killed by signal " << result.signal;
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(
        result.out.find("Reading 'c:\\src\\small.bin'... done\n"
                        "Reading 'c:\\src\\big.bin'... Couldn't open 'c:\\src\\big.bin'\n"
                        "Reading 'c:\\src\\small.bin'... Couldn't open 'c:\\src\\small.bin'\n"),
        std::string::npos)
        << result.out;
    // As with any failing write, the byte whose write failed was counted.
    const auto cut = static_cast<std::size_t>(kLimit) - small.size();
    const std::string staged = small + big.substr(0, cut);
    const std::string counted = staged + big[cut] + small[0];
    ByteCountTable counts{};
    for (const char c : counted) ++counts[static_cast<unsigned char>(c)];
    CodeTree tree;
    BuildCodeTree(tree, counts);
    EXPECT_EQ(DecodeArchive(tree, ReadFile(outFile("backup.bup")),
                            static_cast<std::int64_t>(staged.size())),
              std::optional<std::string>(staged));
    EXPECT_EQ(Entries(home.file("out")), std::set<std::string>{"backup.bup"});
    expectSourcesUnchanged();
}

// Under a descriptor limit that leaves room for one source at a time, and
// under one that leaves room for some opened ahead but not all, every listed
// file is still read, in order, into the same archive.
TEST_F(RunSafety, DescriptorLimitStillReadsEveryFile) {
#if defined(STOWBIN_SANITIZED)
    GTEST_SKIP() << "the type checks of the sanitizers open files of their own, and report "
                    "an error when no descriptor is left";
#endif
    std::vector<std::string> contents;
    std::vector<std::string> args{"--dest", home.file("out")};
    fs::create_directory(home.file("many"));
    for (int i = 0; i < 100; ++i) {
        contents.push_back(SampleBytes(1000 + static_cast<std::size_t>(i), 100 + i));
        args.push_back(put("many/f" + std::to_string(i), contents.back()));
    }
    const std::string expected = referenceArchive(contents);
    for (const int descriptors : {8, 20}) {
        SCOPED_TRACE(std::to_string(descriptors) + " descriptors");
        std::vector<std::string> wrapper = kNoHang;
        wrapper.insert(wrapper.end(),
                       {"/usr/bin/prlimit", "--nofile=" + std::to_string(descriptors), "--"});
        const auto result = cli(args, nullptr, wrapper);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out.find("Couldn't"), std::string::npos) << result.out;
        EXPECT_TRUE(SameBytes(ReadFile(outFile("backup.bup")), expected));
        fs::remove(outFile("backup.bup"));
    }
    expectSourcesUnchanged();
}

// Under a process limit that leaves no room, or little, for threads, the
// run goes on with the threads it could make and writes the same archive.
// The limit binds only an unprivileged user, so the run is made as one.
TEST_F(RunSafety, ThreadLimitLeavesTheRunWithTheThreadsItHas) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
    constexpr int kUser = 54'321;  // a user that runs no other process
    // The build tree may lie in a folder only its owner can enter.
    cliProgram = home.file("stowbin-cli");
    fs::copy_file(STOWBIN_CLI, cliProgram);
    for (const auto& entry : fs::recursive_directory_iterator(home.path()))
        ASSERT_EQ(::lchown(entry.path().c_str(), kUser, kUser), 0);
    ASSERT_EQ(::chown(home.path().c_str(), kUser, kUser), 0);
    for (const int processes : {1, 2, 3, 5}) {
        SCOPED_TRACE(std::to_string(processes) + " processes");
        std::vector<std::string> wrapper = kNoHang;
        wrapper.insert(wrapper.end(),
                       {"/usr/bin/setpriv", "--reuid=" + std::to_string(kUser),
                        "--regid=" + std::to_string(kUser), "--clear-groups", "/usr/bin/prlimit",
                        "--nproc=" + std::to_string(processes), "--"});
        // The leak checker would need a thread of its own at exit.
        const auto result = startCli({"--dest", home.file("out"), bigPath, smallPath}, nullptr,
                                     wrapper, {}, {"ASAN_OPTIONS=detect_leaks=0"})
                                ->wait();
        expectCompletedAlone(result);
    }
    expectSourcesUnchanged();
}

// An allocation that fails anywhere in either pass ends the run with an
// error and leaves nothing behind, or, where the run could do without it,
// lets it complete with the right archive; it never crashes the run. One
// that fails once the archive has its name, in the report, leaves the
// archive whole: it has replaced any earlier one.
TEST_F(RunSafety, AllocationFailingAnywhereEndsTheRunCleanly) {
#if defined(STOWBIN_SANITIZED)
    GTEST_SKIP() << "the sanitizer's allocator cannot be replaced";
#endif
    // The allocations a run makes once it has created its staging file.
    const auto withMalloc = [&](long long nth) {
        std::vector<std::string> environment{std::string("LD_PRELOAD=") + STOWBIN_MALLOC_FAULTS,
                                             "STOWBIN_FAULT_PATH=" + outFile("backup.bup_tmp"),
                                             "STOWBIN_FAULT_LOG=" + scratch.file("fault.log"),
                                             "STOWBIN_FAULT_TALLY=" + scratch.file("tally"),
                                             "STOWBIN_FAULT_NTH=" + std::to_string(nth)};
        return startCli({"--dest", home.file("out"), bigPath, smallPath}, nullptr, kNoHang, {},
                        environment)
            ->wait();
    };
    ASSERT_EQ(withMalloc(-1).status, 0);
    const long long total = std::stoll(ReadFile(scratch.file("tally")));
    ASSERT_GT(total, 20);
    fs::remove(outFile("backup.bup"));

    int failedRuns = 0;
    const long long step = std::max(1LL, total / 150);
    for (long long nth = 1; nth <= total; nth += nth < 40 ? 1 : step) {
        SCOPED_TRACE("allocation " + std::to_string(nth) + " of " + std::to_string(total));
        const int before = faultsInjected();
        const auto result = withMalloc(nth);
        EXPECT_EQ(result.signal, 0) << "killed by signal " << result.signal;
        EXPECT_EQ(faultsInjected(), before + 1);
        if (result.status == 0) {
            EXPECT_TRUE(SameBytes(ReadFile(outFile("backup.bup")), reference));
            EXPECT_EQ(Entries(home.file("out")), std::set<std::string>{"backup.bup"});
            fs::remove(outFile("backup.bup"));
        } else {
            EXPECT_EQ(result.status, 1) << result.out << result.err;
            expectNothingOrTheWholeArchive(outFile("backup.bup"), reference);
            ++failedRuns;
        }
    }
    EXPECT_GT(failedRuns, 0);
    expectSourcesUnchanged();
}

// A signal that was ignored when the run started stays ignored, as nohup
// and a shell's background jobs expect: the run completes as if it had not
// come.
TEST_F(RunSafety, SignalsIgnoredAtStartStayIgnored) {
    struct Case {
        const char* what;
        std::vector<std::string> wrapper;
        int signal;
    };
    const std::vector<Case> cases{
        {"nohup, SIGHUP", {"/usr/bin/nohup"}, SIGHUP},
        {"background job, SIGINT", {"/bin/sh", "-c", "trap '' INT; exec \"$@\"", "sh"}, SIGINT},
        {"SIGTERM ignored", {"/bin/sh", "-c", "trap '' TERM; exec \"$@\"", "sh"}, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fault pause{outFile("backup.bup_tmp"), "write", kInPass1};
        pause.signal = SIGSTOP;
        auto run = startCli({"--dest", home.file("out"), bigPath, smallPath}, &pause, c.wrapper);
        ASSERT_TRUE(run->waitUntilStopped()) << "the run did not pause";
        ::kill(run->pid(), c.signal);
        run->resume();
        const auto result = run->wait();
        expectCompletedAlone(result);
    }
    expectSourcesUnchanged();
}

// A log written into a pipe that nobody reads blocks the run; SIGINT,
// SIGTERM and SIGHUP still end it within moments, with its clean-up and
// the status of the signal.
TEST_F(RunSafety, SignalsEndARunWhoseLogNobodyReads) {
    // Enough "Couldn't open" lines to fill the pipe several times over.
    std::vector<std::string> args{"--dest", home.file("out"), bigPath};
    for (int i = 0; i < 4000; ++i)
        args.push_back(home.file("missing/a-file-that-is-not-there-" + std::to_string(i)));
    args.push_back(smallPath);
    for (const auto& [signal, name] : std::vector<std::pair<int, std::string>>{
             {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}}) {
        SCOPED_TRACE(name);
        auto run = startCli(args, nullptr, {}, {Output::Pipe});
        // Blocked once the pipe holds much and stays as it is.
        int queued = 0;
        int waiting = 0;
        for (int tries = 0; tries < 1000 && waiting < 20; ++tries) {
            ::usleep(10'000);
            const int before = queued;
            ASSERT_EQ(::ioctl(run->pipe(), FIONREAD, &queued), 0);
            waiting = queued == before && queued > 32'768 ? waiting + 1 : 0;
        }
        ASSERT_EQ(waiting, 20) << "the log never filled the pipe";
        ASSERT_TRUE(fs::exists(outFile("backup.bup_tmp")));
        ::kill(run->pid(), signal);
        ASSERT_TRUE(run->endsWithin(std::chrono::seconds(10))) << "the run did not end";
        const auto result = run->wait();
        EXPECT_EQ(result.signal, 0) << "killed by signal " << result.signal;
        EXPECT_EQ(result.status, 128 + signal);
        EXPECT_TRUE(Entries(home.file("out")).empty());
    }
    expectSourcesUnchanged();
}

// The run says it is complete only when the archive's name in its folder
// names the file it wrote, with all it wrote. A folder deleted, a folder
// or file put where the archive goes, or the new archive taken from its
// name while pass 2 writes it is an error, and an earlier archive stays.
TEST_F(RunSafety, ArchiveTakenAwayDuringPass2IsNeverCalledComplete) {
    const std::string previous = "the previous archive";
    const std::string description = "couldn't write 'c:\\out\\backup.bup': ";
    struct Case {
        const char* what;
        Fault pause;
        std::function<void()> change;
        std::string cause;
        std::set<std::string> left;  // in the folder at home/out afterwards
    };
    Fault atStagingName{outFile("backup.bup_tmp"), "close", -1, 1};
    atStagingName.noUnnamedFiles = true;
    const std::vector<Case> cases{
        {"folder deleted",
         {newArchive(), "write", kInPass2},
         [&] { fs::remove_all(home.file("out")); },
         std::strerror(ENOENT),
         {}},
        {"folder deleted and made anew",
         {newArchive(), "write", kInPass2},
         [&] {
             fs::remove_all(home.file("out"));
             fs::create_directory(home.file("out"));
         },
         std::strerror(ENOENT),
         {}},
        {"folder put at the archive's name",
         {newArchive(), "write", kInPass2},
         [&] {
             fs::remove(outFile("backup.bup"));
             fs::create_directory(outFile("backup.bup"));
         },
         std::strerror(EISDIR),
         {"backup.bup"}},
        {"archive at the staging name deleted",
         atStagingName,
         [&] { fs::remove(outFile("backup.bup_tmp")); },
         "it was moved, replaced or deleted while it was written",
         {"backup.bup"}},
        {"archive at the staging name replaced",
         atStagingName,
         [&] {
             fs::remove(outFile("backup.bup_tmp"));
             std::ofstream(outFile("backup.bup_tmp")) << "another file";
         },
         "it was moved, replaced or deleted while it was written",
         {"backup.bup", "backup.bup_tmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(home.file("out"));
        std::ofstream(outFile("backup.bup")) << previous;
        auto run = pausedRun(c.pause);
        c.change();
        run->resume();
        const auto result = run->wait();
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_TRUE(result.out.ends_with("Error: " + description + c.cause + "\n")) << result.out;
        EXPECT_EQ(result.err, "stowbin-cli: " + description + c.cause + "\n");
        EXPECT_EQ(result.out.find("Original size"), std::string::npos);
        if (fs::exists(home.file("out"))) {
            EXPECT_EQ(Entries(home.file("out")), c.left);
            if (fs::is_regular_file(outFile("backup.bup"))) {
                EXPECT_EQ(ReadFile(outFile("backup.bup")), previous);
            }
        }
        fs::remove_all(home.file("out"));
    }
    expectSourcesUnchanged();
}

// A folder its owner can no longer search: the run cannot delete its
// staging file or name its archive there, and says so rather than report
// a backup. Permissions count for root too once the override is dropped.
TEST_F(RunSafety, FolderClosedMidRunIsAnErrorNotASuccess) {
    std::vector<std::string> wrapper;
    if (::geteuid() == 0) {
        if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is needed as root";
        wrapper = {"/usr/bin/setpriv", "--inh-caps=-all", "--ambient-caps=-all",
                   "--bounding-set=-dac_override,-dac_read_search", "--"};
    }
    const auto last = static_cast<long long>(big.size() + small.size() - 1);
    const std::string denied = std::strerror(EACCES);
    struct Case {
        const char* what;
        Fault pause;
        std::string description;
        std::set<std::string> left;
    };
    const std::vector<Case> cases{
        {"at the end of pass 1",
         {outFile("backup.bup_tmp"), "write", last},
         "couldn't delete 'c:\\out\\backup.bup_tmp': " + denied,
         {"backup.bup_tmp"}},
        {"in pass 2",
         {newArchive(), "write", kInPass2},
         "couldn't write 'c:\\out\\backup.bup': " + denied,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fault pause = c.pause;
        pause.signal = SIGSTOP;
        auto run = startCli({"--dest", home.file("out"), bigPath, smallPath}, &pause, wrapper);
        ASSERT_TRUE(run->waitUntilStopped()) << "the run did not pause";
        ASSERT_EQ(::chmod(home.file("out").c_str(), 0600), 0);
        run->resume();
        const auto result = run->wait();
        ASSERT_EQ(::chmod(home.file("out").c_str(), 0755), 0);
        EXPECT_EQ(result.status, 1) << result.out << result.err;
        EXPECT_TRUE(result.out.ends_with("Error: " + c.description + "\n")) << result.out;
        EXPECT_EQ(result.out.find("Original size"), std::string::npos);
        EXPECT_EQ(Entries(home.file("out")), c.left);
        fs::remove_all(home.file("out"));
        fs::create_directory(home.file("out"));
    }
    expectSourcesUnchanged();
}

// A file the run has just made is known to its clean-up at once: when its
// identity cannot be read, it is deleted again before the run ends.
TEST_F(RunSafety, FileWhoseIdentityCannotBeReadIsNotLeft) {
    Fault unnamedArchive{newArchive(), "fstat", -1, 1};
    // Without unnamed files the archive is the third look at the staging
    // name's files: the staging file is looked at once made and once pass 1
    // is over.
    Fault namedArchive{outFile("backup.bup_tmp"), "fstat", -1, 3};
    namedArchive.noUnnamedFiles = true;
    const std::string io = std::strerror(EIO);
    const std::vector<std::pair<Fault, std::string>> cases{
        {{outFile("backup.bup_tmp"), "fstat", -1, 1},
         "couldn't create 'c:\\out\\backup.bup_tmp': " + io},
        {unnamedArchive, "couldn't create 'c:\\out\\backup.bup': " + io},
        {namedArchive, "couldn't create 'c:\\out\\backup.bup': " + io},
    };
    for (const auto& [fault, description] : cases) {
        SCOPED_TRACE(description + (fault.noUnnamedFiles ? ", no unnamed files" : ""));
        const int before = faultsInjected();
        const auto result = cli({"--dest", home.file("out"), bigPath, smallPath}, &fault);
        EXPECT_EQ(faultsInjected(), before + 1);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.out.ends_with("Error: " + description + "\n")) << result.out;
        EXPECT_TRUE(Entries(home.file("out")).empty());
    }
    expectSourcesUnchanged();
}

// A device, a named pipe, a socket or a folder where the archive or the
// staging file goes is refused before anything is touched; only a file (or
// a link, itself) is ever replaced.
TEST_F(RunSafety, OnlyAFileIsReplaced) {
    const std::string folder = home.file("out");
    // The socket needs a short path; bind it there and move it in.
    TempDir shortDir;
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, shortDir.file("s").c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(sock);
    fs::rename(shortDir.file("s"), outFile("socket"));
    ASSERT_EQ(::mkfifo(outFile("fifo").c_str(), 0600), 0);
    fs::create_directory(outFile("folder"));
    std::vector<std::pair<std::string, std::string>> specials{
        {"socket", "a socket"}, {"fifo", "a named pipe"}, {"folder", "a folder"}};
    // The null device, made anew here rather than the system's own.
    if (::mknod(outFile("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0)
        specials.emplace_back("null", "a device");
    for (const auto& [name, what] : specials) {
        for (const bool asStaging : {false, true}) {
            const std::string atName = asStaging ? name + "_tmp" : name;
            SCOPED_TRACE(atName);
            if (asStaging) fs::rename(outFile(name), outFile(atName));
            const std::set<std::string> before = Entries(folder);
            const FileSnapshot special = FileSnapshot::of(outFile(atName));
            const auto result =
                cli({"--dest", folder, "--name", name, smallPath}, nullptr, kNoHang);
            const std::string description = "couldn't create 'c:\\out\\" + atName + "': it is " +
                                            what + ", and only a file is replaced";
            EXPECT_EQ(result.status, 1);
            EXPECT_TRUE(result.out.ends_with("Error: " + description + "\n")) << result.out;
            EXPECT_EQ(Entries(folder), before);
            EXPECT_TRUE(FileSnapshot::of(outFile(atName)) == special);
        }
    }
    expectSourcesUnchanged();
}

// Nothing large lives on a stack: a run under a stack limit of 64 KiB, its
// threads' stacks as small, writes the same archive.
TEST_F(RunSafety, SmallStackIsEnough) {
#if defined(STOWBIN_SANITIZED)
    GTEST_SKIP() << "the sanitizers' own stack frames need more";
#endif
    std::vector<std::string> wrapper = kNoHang;
    wrapper.insert(wrapper.end(), {"/usr/bin/prlimit", "--stack=65536", "--"});
    expectCompletedAlone(cli({"--dest", home.file("out"), bigPath, smallPath}, nullptr, wrapper));
    expectSourcesUnchanged();
}

// From the first line of main: the options, the lists, the drive table and
// the run itself. Every allocation is failed in turn.
TEST_F(RunSafety, AllocationFailingFromTheStartEndsTheRunCleanly) {
#if defined(STOWBIN_SANITIZED)
    GTEST_SKIP() << "the sanitizer's allocator cannot be replaced";
#endif
    const std::string tiny = "abracadabra";
    const std::string tinyPath = put("src/tiny.txt", tiny);
    const std::string list = scratch.write("list", smallPath + "\n" + tinyPath + "\n");
    const std::vector<std::string> args{"--dest",  home.file("out"),         "--name",
                                        "[x].bup", "--files-from",           list,
                                        tinyPath,  home.file("src/missing"), smallPath};
    const std::string expected = referenceArchive({tiny, small, small, tiny});
    const auto withMalloc = [&](long long nth) {
        // No STOWBIN_FAULT_PATH: counting starts as main is called.
        std::vector<std::string> environment{std::string("LD_PRELOAD=") + STOWBIN_MALLOC_FAULTS,
                                             "STOWBIN_FAULT_LOG=" + scratch.file("fault.log"),
                                             "STOWBIN_FAULT_TALLY=" + scratch.file("tally"),
                                             "STOWBIN_FAULT_NTH=" + std::to_string(nth),
                                             "STOWBIN_FAULT_PROGRAM=" + cliProgram};
        return startCli(args, nullptr, kNoHang, {}, environment)->wait();
    };
    ASSERT_EQ(withMalloc(-1).status, 0);
    ASSERT_TRUE(SameBytes(ReadFile(outFile("[x].bup")), expected));
    const long long total = std::stoll(ReadFile(scratch.file("tally")));
    ASSERT_GT(total, 20);
    fs::remove(outFile("[x].bup"));

    int outOfMemory = 0;
    for (long long nth = 1; nth <= total; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth) + " of " + std::to_string(total));
        const int before = faultsInjected();
        const auto result = withMalloc(nth);
        ASSERT_EQ(result.signal, 0) << "killed by signal " << result.signal << "\n" << result.err;
        EXPECT_EQ(faultsInjected(), before + 1);
        if (result.status == 0) {
            EXPECT_TRUE(SameBytes(ReadFile(outFile("[x].bup")), expected));
            EXPECT_EQ(Entries(home.file("out")), std::set<std::string>{"[x].bup"});
            fs::remove(outFile("[x].bup"));
        } else {
            EXPECT_EQ(result.status, 1) << result.out << result.err;
            expectNothingOrTheWholeArchive(outFile("[x].bup"), expected);
            if (result.err == "Error: out of memory\n") ++outOfMemory;
        }
    }
    // Most allocations before the run are the program's, not the engine's.
    EXPECT_GT(outOfMemory, 0);
    expectSourcesUnchanged();
}

#if defined(STOWBIN_WINDOW)
// The window's first allocation is QApplication's own. Qt does not unwind
// cleanly from every allocation it makes while it sets itself up, so this
// is the one checked.
TEST_F(RunSafety, TheWindowOutOfMemoryAtStartExitsWithAnError) {
#if defined(STOWBIN_SANITIZED)
    GTEST_SKIP() << "the sanitizer's allocator cannot be replaced";
#endif
    // Qt wants a runtime folder only its user can enter.
    fs::create_directory(scratch.file("runtime"));
    fs::permissions(scratch.file("runtime"), fs::perms::owner_all);
    const auto result =
        RunProgram("/usr/bin/timeout", {"-s", "KILL", "60", STOWBIN_WINDOW},
                   {"HOME=" + home.path(), "QT_QPA_PLATFORM=offscreen",
                    "XDG_RUNTIME_DIR=" + scratch.file("runtime"),
                    std::string("LD_PRELOAD=") + STOWBIN_MALLOC_FAULTS,
                    "STOWBIN_FAULT_LOG=" + scratch.file("fault.log"), "STOWBIN_FAULT_NTH=1",
                    "STOWBIN_FAULT_PROGRAM=" STOWBIN_WINDOW});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("Error: out of memory\n"), std::string::npos) << result.err;
    EXPECT_EQ(faultsInjected(), 1);
}
#endif

}  // namespace
}  // namespace stowbin::test
