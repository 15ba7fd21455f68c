// Hostile names and special files among the sources and at the paths the
// run writes: nothing blocks, nothing is followed, no source is touched.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/folder_listing.h"
#include "tests/faults/fault_support.h"

namespace stowbin::test {
namespace {

namespace fs = std::filesystem;

// Every run here goes through timeout, so a run that blocks fails the test
// instead of hanging it.
const std::vector<std::string> kNoHang{"/usr/bin/timeout", "-s", "KILL", "60"};

const std::string kRefusal =
    "stowbin-cli: The backup file would overwrite one of the files to back up. Please choose "
    "another name "
    "or folder.\n";

class HostileNames : public CliFixture {
protected:
    ProgramResult run(std::vector<std::string> args) {
        return cli(std::move(args), nullptr, kNoHang);
    }
};

TEST_F(HostileNames, OddBytesInNamesAreReadAndLoggedAsTheyAre) {
    const std::vector<std::string> names{"with space.txt",         "it's \"quoted\".txt",
                                         "new\nline.txt",          "tab\there",
                                         "\xff\xfe\x80.bin",       "-looks-like-an-option",
                                         " leading and trailing ", std::string(255, 'n'),
                                         "\xc3\xa9t\xc3\xa9.txt",  "*?<>|:.txt"};
    std::vector<std::string> args{"--raw-log", "--"};
    std::vector<std::string> contents;
    for (std::size_t i = 0; i < names.size(); ++i) {
        contents.push_back(SampleBytes(100 + i * 37, static_cast<std::uint32_t>(i)));
        args.push_back(put(names[i], contents.back()));
    }
    const auto result = run(args);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    for (const std::string& name : names)
        EXPECT_NE(result.out.find("Reading 'c:\\" + name + "'... done\n"), std::string::npos)
            << name;
    EXPECT_TRUE(SameBytes(ReadFile(home.file("backup.bup")), referenceArchive(contents)));
    expectSourcesUnchanged();
}

// A ".." after a link to a folder is the target's parent, as for cat and ls;
// elsewhere the log shows the path as it is given, as it always has.
TEST_F(HostileNames, DotDotAfterALinkGoesWhereTheKernelGoes) {
    ASSERT_EQ(fs::canonical(home.path()).string(), home.path()) << "drive c must be a real path";
    fs::create_directories(home.file("real/dir"));
    fs::create_directory(home.file("sub"));
    fs::create_directory(home.file("out"));
    const std::string realK = put("real/k", "the file in real");
    const std::string homeK = put("k", "the file in the home folder, another");
    put("real/dir/in-dir", "x");
    fs::create_directory_symlink(home.file("real/dir"), home.file("L"));
    // Each case: the arguments, the file the kernel reads for the FILE, the
    // log's line for it and the folder the archive must land in.
    struct LinkCase {
        std::vector<std::string> args;
        std::string read;
        std::string logged;
        std::string folder;
    };
    const std::vector<LinkCase> cases = {
        {{home.file("L/../k")}, realK, "c:\\real\\k", ""},
        {{home.file("L/./../k")}, realK, "c:\\real\\k", ""},
        {{home.file("sub/../k")}, homeK, "c:\\k", ""},
        {{"--dest", home.file("L/.."), home.file("k")}, homeK, "c:\\k", "real"},
        {{"--dest", home.file("L/../"), home.file("L/../k")}, realK, "c:\\real\\k", "real"},
        {{"--dest", home.file("sub/.."), home.file("k")}, homeK, "c:\\k", ""},
        {{"--dest", home.file("L/../../out"), home.file("k")}, homeK, "c:\\k", "out"},
    };
    for (const LinkCase& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) line += " [" + arg + "]";
        SCOPED_TRACE("arguments:" + line);
        const std::string folder = c.folder.empty() ? home.path() : home.file(c.folder);
        // What cat and ls show for the same text.
        EXPECT_EQ(ReadFile(c.args.back()), ReadFile(c.read));
        if (c.args.front() == "--dest") {
            EXPECT_TRUE(fs::equivalent(c.args[1], folder));
        }

        const auto result = run(c.args);
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        EXPECT_NE(result.out.find("Reading '" + c.logged + "'... done\n"), std::string::npos)
            << result.out;
        ASSERT_TRUE(fs::exists(folder + "/backup.bup"));
        EXPECT_TRUE(
            SameBytes(ReadFile(folder + "/backup.bup"), referenceArchive({ReadFile(c.read)})));
        fs::remove(folder + "/backup.bup");
        for (const std::string& other : {std::string(), std::string("real"), std::string("out")})
            EXPECT_FALSE(fs::exists(home.file(other + "/backup.bup"))) << other;
    }
    expectSourcesUnchanged();
}

// A ".." the kernel cannot take, after a missing folder or a file, fails the
// run's reading or writing as it fails cat and ls.
TEST_F(HostileNames, DotDotTheKernelRefusesFailsTheSameWay) {
    const std::string a = put("a.txt", "a");
    put("k", "k");
    const auto source = run({home.file("missing/../k"), home.file("a.txt/../k"), a});
    EXPECT_EQ(source.status, 0) << source.err;
    EXPECT_NE(source.out.find("Couldn't open 'c:\\missing\\k'\n"), std::string::npos) << source.out;
    EXPECT_NE(source.out.find("Couldn't open 'c:\\a.txt\\k'\n"), std::string::npos) << source.out;
    EXPECT_TRUE(SameBytes(ReadFile(home.file("backup.bup")), referenceArchive({"a"})));
    fs::remove(home.file("backup.bup"));

    for (const std::string& dest : {home.file("a.txt/.."), home.file("missing/..")}) {
        SCOPED_TRACE(dest);
        const auto result = run({"--dest", dest, a});
        EXPECT_EQ(result.status, 1) << result.out << result.err;
        EXPECT_EQ(Entries(home.path()), (std::set<std::string>{"a.txt", "k"}));
    }
    expectSourcesUnchanged();
}

// A link to a folder whose real path is longer than PATH_MAX, made of short
// links: the kernel opens LINK/../x in that folder's parent, which no path
// can name, so the run refuses it rather than read the x beside LINK, and
// writes no archive beside LINK for --dest LINK/.. either.
TEST_F(HostileNames, DotDotAfterALinkPastPathMaxIsRefusedNotTakenByItsText) {
    // deep/ holds 45 folders of 100-byte names, reached as L1 (the first
    // 20) and L1/L2 (the rest); each path made here stays below PATH_MAX.
    std::vector<std::string> names;
    for (int i = 0; i < 45; ++i) names.push_back(std::string(100, static_cast<char>('a' + i % 26)));
    const auto joined = [&](int from, int to) {
        std::string path;
        for (int i = from; i < to; ++i) path += (i > from ? "/" : "") + names[i];
        return path;
    };
    fs::create_directories(home.file("deep/" + joined(0, 20)));
    fs::create_directory_symlink("deep/" + joined(0, 20), home.file("L1"));
    fs::create_directories(home.file("L1/" + joined(20, 45)));
    fs::create_directory_symlink(joined(20, 45), home.file("L1/L2"));
    fs::create_directory_symlink("L1/L2", home.file("LINK"));
    const std::string realParent = home.file("deep/" + joined(0, 44));
    ASSERT_GT(realParent.size(), static_cast<std::size_t>(PATH_MAX));
    // What cat reads for LINK/../x: the file in the deep folder's parent.
    put("L1/" + joined(20, 44) + "/x", "the file the kernel opens");
    put("x", "the file beside LINK");
    ASSERT_EQ(ReadFile(home.file("LINK/../x")), "the file the kernel opens");
    const auto before = Entries(home.path());

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{home.file("LINK/../x")},
          {"--dest", home.file("LINK/.."), home.file("x")},
          {"--verify", home.file("LINK/../backup.bup"), home.file("x")}}) {
        SCOPED_TRACE(args.front());
        const auto result = run(args);
        EXPECT_EQ(result.status, 2) << result.out << result.err;
        EXPECT_NE(result.err.find("leads through a folder whose path is too long to open"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(Entries(home.path()), before);
    }
    expectSourcesUnchanged();
}

// A backslash inside a Linux name cannot be told apart from a separator in a
// drive path (c:\a\b would be a/b), so such a file is refused rather than
// let the run read a different file.
TEST_F(HostileNames, BackslashInANameIsRefusedNotMistakenForAFolder) {
    fs::create_directory(home.file("a"));
    put("a/b", "the wrong file");
    const std::string odd = put("a\\b", "the named file");
    const auto before = Entries(home.path());
    const auto result = run({odd});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("backslash"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Entries(home.path()), before);
    expectSourcesUnchanged();

    const platform::DriveTable drives({{'c', home.path()}});
    EXPECT_EQ(drives.toPlatform(odd), std::nullopt);
    EXPECT_EQ(drives.toPlatform(home.file("a") + "/b"), "c:\\a\\b");
    // The file list never offers a name it could not put into a path.
    const platform::FolderListing listing = platform::ListFolder(home.path());
    EXPECT_EQ(std::count(listing.files.begin(), listing.files.end(), "a\\b"), 0);
}

TEST_F(HostileNames, StagingNameBeyondTheNameLimitIsACleanError) {
    const std::string source = put("a.txt", "abracadabra");
    const auto before = Entries(home.path());
    const std::string longest(NAME_MAX, 'x');  // the archive name fits, "_tmp" does not
    const auto result = run({"--name", longest, source});
    EXPECT_EQ(result.status, 1);
    const std::string description =
        "couldn't create 'c:\\" + longest + "_tmp': " + std::strerror(ENAMETOOLONG);
    EXPECT_TRUE(result.out.ends_with("Error: " + description + "\n")) << result.out;
    EXPECT_EQ(result.err, "stowbin-cli: " + description + "\n");
    EXPECT_EQ(Entries(home.path()), before);

    const std::string fits(NAME_MAX - 4, 'y');
    const auto ok = run({"--name", fits, source});
    EXPECT_EQ(ok.status, 0) << ok.out << ok.err;
    EXPECT_TRUE(SameBytes(ReadFile(home.file(fits)), referenceArchive({"abracadabra"})));
    expectSourcesUnchanged();
}

TEST_F(HostileNames, PathsNearPathMax) {
    // A folder whose archive path fits in PATH_MAX but whose staging path
    // does not, and a source whose path is just below the limit. The run's
    // files are made relative to the folder it opened, so the staging
    // file's full path is never needed.
    std::string folder = home.path();
    const std::size_t archiveLength = PATH_MAX - 2;  // with its terminator, one byte to spare
    const std::string name = "backup.bup";
    while (folder.size() + 1 + name.size() < archiveLength) {
        const std::size_t room = archiveLength - (folder.size() + 1 + name.size());
        const std::size_t part = std::min<std::size_t>(200, room > 1 ? room - 1 : 1);
        folder += "/" + std::string(part, 'd');
        ASSERT_TRUE(fs::create_directory(folder) || fs::is_directory(folder));
    }
    ASSERT_EQ(folder.size() + 1 + name.size(), archiveLength);
    const std::string deepSource = folder + "/s";
    put(deepSource.substr(home.path().size() + 1), "deep bytes");

    const auto result = run({"--dest", folder, deepSource});
    EXPECT_EQ(result.status, 0) << result.out.substr(result.out.size() - 200);
    EXPECT_EQ(Entries(folder), (std::set<std::string>{"backup.bup", "s"}));
    EXPECT_TRUE(SameBytes(ReadFile(folder + "/backup.bup"), referenceArchive({"deep bytes"})));

    const auto ok = run({deepSource});
    EXPECT_EQ(ok.status, 0) << ok.out << ok.err;
    EXPECT_NE(ok.out.find("\\s'... done\n"), std::string::npos);
    EXPECT_TRUE(SameBytes(ReadFile(home.file("backup.bup")), referenceArchive({"deep bytes"})));
    expectSourcesUnchanged();
}

TEST_F(HostileNames, ArchiveThatWouldBeASourceIsRefused) {
    const std::string precious = put("precious.txt", "precious bytes");
    fs::create_directory(home.file("out"));
    struct Case {
        const char* what;
        std::string plant;  // what is made at the archive's or staging file's path
        bool hardLink;
        std::string name;
    };
    for (const Case& c : {Case{"archive is the source", "", false, "precious.txt"},
                          Case{"archive is a hard link", "out/backup.bup", true, "backup.bup"},
                          Case{"archive is a symlink", "out/backup.bup", false, "backup.bup"},
                          Case{"staging file is a hard link", "out/x_tmp", true, "x"},
                          Case{"staging file is a symlink", "out/x_tmp", false, "x"}}) {
        SCOPED_TRACE(c.what);
        if (!c.plant.empty()) {
            fs::remove(home.file(c.plant));
            if (c.hardLink)
                fs::create_hard_link(precious, home.file(c.plant));
            else
                fs::create_symlink(precious, home.file(c.plant));
        }
        const std::string dest = c.plant.empty() ? home.path() : home.file("out");
        const auto outBefore = Entries(home.file("out"));
        const auto result = run({"--dest", dest, "--name", c.name, precious});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, kRefusal);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(Entries(home.file("out")), outBefore);
        expectSourcesUnchanged();
    }
}

TEST_F(HostileNames, DestinationThatIsASymlinkIsFollowed) {
    const std::string source = put("a.txt", "abracadabra");
    fs::create_directory(home.file("real"));
    fs::create_directory_symlink(home.file("real"), home.file("link"));
    const auto result = run({"--dest", home.file("link"), source});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_TRUE(fs::is_symlink(home.file("link")));
    EXPECT_EQ(Entries(home.file("real")), std::set<std::string>{"backup.bup"});
    EXPECT_TRUE(
        SameBytes(ReadFile(home.file("real/backup.bup")), referenceArchive({"abracadabra"})));
    expectSourcesUnchanged();
}

// A link planted where the staging file or the archive goes is removed, not
// followed: its target is never opened, and the run writes a file of its own.
TEST_F(HostileNames, LinkPlantedAtAnOutputPathIsNeverFollowed) {
    const std::string source = put("a.txt", "abracadabra");
    TempDir elsewhere;
    const std::string victim = elsewhere.write("victim", "do not touch");
    const FileSnapshot victimBefore = FileSnapshot::of(victim);
    const std::string reference = referenceArchive({"abracadabra"});
    for (const char* planted : {"backup.bup_tmp", "backup.bup"}) {
        for (const std::string& target : {victim, elsewhere.file("missing")}) {
            SCOPED_TRACE(std::string(planted) + " -> " + target);
            fs::remove(home.file(planted));
            fs::create_symlink(target, home.file(planted));
            const auto result = run({source});
            EXPECT_EQ(result.status, 0) << result.out << result.err;
            EXPECT_FALSE(home.exists("backup.bup_tmp"));
            EXPECT_FALSE(fs::is_symlink(home.file("backup.bup")));
            EXPECT_TRUE(SameBytes(ReadFile(home.file("backup.bup")), reference));
            EXPECT_TRUE(FileSnapshot::of(victim) == victimBefore);
            EXPECT_FALSE(fs::exists(elsewhere.file("missing")));
        }
    }
    expectSourcesUnchanged();
}

TEST_F(HostileNames, SpecialFilesAmongTheSourcesNeverBlock) {
    const std::string first = put("first.txt", "first");
    const std::string last = put("last.txt", "last");
    ASSERT_EQ(::mkfifo(home.file("fifo").c_str(), 0644), 0);
    // The socket needs a short path; bind it there and link it in.
    TempDir shortDir;
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = shortDir.file("s");
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink(socketPath, home.file("socket-link"));
    fs::create_symlink(home.file("fifo"), home.file("fifo-link"));
    fs::create_symlink("/dev/zero", home.file("zero-link"));
    fs::create_symlink("loop-b", home.file("loop-a"));
    fs::create_symlink("loop-a", home.file("loop-b"));
    fs::create_directory(home.file("folder"));

    const std::vector<std::string> specials{"fifo",      "fifo-link", "socket-link",
                                            "zero-link", "loop-a",    "folder"};
    std::vector<std::string> args{first};
    for (const std::string& name : specials) args.push_back(home.file(name));
    args.push_back(socketPath);
    args.push_back("/dev/null");
    args.push_back(last);
    const auto result = run(args);
    ::close(sock);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    std::string platformSocket = "z:";
    for (char ch : socketPath) platformSocket += ch == '/' ? '\\' : ch;
    std::string expected = "Reading 'c:\\first.txt'... done\n";
    for (const std::string& name : specials) expected += "Couldn't open 'c:\\" + name + "'\n";
    expected += "Couldn't open '" + platformSocket + "'\nCouldn't open 'z:\\dev\\null'\n";
    expected += "Reading 'c:\\last.txt'... done\n";
    EXPECT_NE(result.out.find("\n\n" + expected + "\nCoding scheme:"), std::string::npos)
        << result.out;
    EXPECT_TRUE(SameBytes(ReadFile(home.file("backup.bup")), referenceArchive({"first", "last"})));
    expectSourcesUnchanged();
}

// With the override capabilities dropped, permissions count even for root.
TEST_F(HostileNames, UnreadableSourceAndUnwritableFolder) {
    std::vector<std::string> wrapper = kNoHang;
    if (::geteuid() == 0) {
        if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is needed as root";
        for (const char* arg : {"/usr/bin/setpriv", "--inh-caps=-all", "--ambient-caps=-all",
                                "--bounding-set=-dac_override,-dac_read_search", "--"})
            wrapper.push_back(arg);
    }
    const std::string first = put("first.txt", "first");
    const std::string locked = put("locked.txt", "locked");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    fs::create_directory(home.file("closed"));
    const std::string hidden = put("closed/inside.txt", "inside");
    ASSERT_EQ(::chmod(home.file("closed").c_str(), 0600), 0);
    const std::string last = put("last.txt", "last");

    const auto result = cli({first, locked, hidden, last}, nullptr, wrapper);
    ::chmod(home.file("closed").c_str(), 0755);
    ::chmod(locked.c_str(), 0644);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(
        result.out.find("Reading 'c:\\first.txt'... done\nCouldn't open 'c:\\locked.txt'\n"
                        "Couldn't open 'c:\\closed\\inside.txt'\nReading 'c:\\last.txt'... done\n"),
        std::string::npos)
        << result.out;
    EXPECT_TRUE(SameBytes(ReadFile(home.file("backup.bup")), referenceArchive({"first", "last"})));

    fs::create_directory(home.file("readonly"));
    ASSERT_EQ(::chmod(home.file("readonly").c_str(), 0555), 0);
    const auto refused = cli({"--dest", home.file("readonly"), first}, nullptr, wrapper);
    ::chmod(home.file("readonly").c_str(), 0755);
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.out.ends_with("Error: couldn't create 'c:\\readonly\\backup.bup_tmp': " +
                                      std::string(std::strerror(EACCES)) + "\n"))
        << refused.out;
    EXPECT_TRUE(Entries(home.file("readonly")).empty());
    expectSourcesUnchanged();
}

}  // namespace
}  // namespace stowbin::test
