/*
 * Checks the platform file code against real folders: listings, raw file handles and output
 * folders are driven through their calls, then compared with what stat, std::filesystem or a fresh
 * read by path reports. Each test makes its own TempDir, so no files pass from one to the next.
 * Several tests put FIFOs, links or renamed entries in the way, to show that a handle stays with
 * what it opened and that a name alone is not enough to open or delete something.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/drives.h"
#include "platform/file_error.h"
#include "platform/folder_listing.h"
#include "platform/output_folder.h"
#include "platform/raw_file.h"
#include "tests/support/temp_dir.h"

namespace stowbin::platform {
namespace {

using test::TempDir;

TEST(FolderListing, ListsRegularFilesAndFoldersSortedWithoutRegardToCase) {
    TempDir dir;
    for (const char* name : {"b.txt", "A.txt", ".hidden", "c.TXT"}) dir.write(name, "x");
    std::filesystem::create_directory(dir.file("Sub"));
    std::filesystem::create_directory(dir.file("alpha"));
    // Links are listed by what they lead to: linked counts as a folder and to-b as a file, while
    // the dangling link and the FIFO appear in neither list.
    std::filesystem::create_directory_symlink(dir.file("Sub"), dir.file("linked"));
    std::filesystem::create_symlink(dir.file("b.txt"), dir.file("to-b"));
    std::filesystem::create_symlink(dir.file("missing"), dir.file("dangling"));
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);

    const FolderListing listing = ListFolder(dir.path());
    EXPECT_EQ(listing.error, 0);
    EXPECT_EQ(listing.files,
              (std::vector<std::string>{".hidden", "A.txt", "b.txt", "c.TXT", "to-b"}));
    // Byte order would put Sub first, as 'S' is 0x53 and 'a' is 0x61; without regard to case it
    // comes after linked.
    EXPECT_EQ(listing.folders, (std::vector<std::string>{"alpha", "linked", "Sub"}));

    // A missing folder is reported in the error field of the result, not by an exception.
    EXPECT_EQ(ListFolder(dir.file("nope")).error, kErrorPathNotFound);
    EXPECT_TRUE(DriveAvailable(dir.path()));
    EXPECT_FALSE(DriveAvailable(dir.file("nope")));
}

TEST(RawFile, NamesThatAreNotUtf8RoundTripFromListingToOpening) {
    TempDir dir;
    // Neither 0xE9 before a blank nor 0xFF is valid UTF-8, so a detour through Unicode text would
    // change the name and the open below would miss the file.
    const std::string name = "caf\xe9 \xff.bin";
    dir.write(name, "payload");
    const DriveTable drives({{'c', dir.path()}});
    const FolderListing listing = ListFolder(dir.path());
    ASSERT_EQ(listing.files, std::vector<std::string>{name});

    const auto platformPath = drives.toPlatform(dir.path() + "/" + listing.files[0]);
    ASSERT_TRUE(platformPath);
    EXPECT_EQ(*platformPath, "c:\\" + name);
    RawFile file = RawFile::openRead(*drives.toNative(*platformPath));
    // Larger than the 7 bytes of the payload, so that the second read asks for 9 bytes the file
    // does not have.
    char buffer[16];
    file.readAt(buffer, 7, 0);
    EXPECT_EQ(std::string(buffer, 7), "payload");
    // Past its end the file reads short: an error, with the bytes it had.
    std::size_t done = 0;
    EXPECT_THROW(file.readAt(buffer, sizeof buffer, 0, &done), FileError);
    EXPECT_EQ(done, 7u);
    EXPECT_EQ(std::string(buffer, 7), "payload");
}

TEST(RawFile, OpensOnlyRegularFilesAndNeverBlocks) {
    TempDir dir;
    // The FIFO has no writer, so an ordinary blocking open for reading would hang the test here
    // instead of failing.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    // The kernel opens a folder or /dev/null for reading without complaint, so their refusal has
    // to come from a check of the file type.
    for (const std::string& path :
         {dir.file("fifo"), dir.file("folder"), std::string("/dev/null"), dir.file("missing")}) {
        EXPECT_THROW(RawFile::openRead(path), FileError) << path;
    }
}

TEST(OutputFolder, CreateNewNeverOpensOrFollowsAnExistingEntry) {
    TempDir dir;
    dir.write("target", "keep");
    std::filesystem::create_symlink(dir.file("target"), dir.file("link"));
    std::filesystem::create_symlink(dir.file("nowhere"), dir.file("dangling"));
    OutputFolder folder = OutputFolder::open(dir.path());
    // With O_CREAT but no O_EXCL, an open would reach target through the first two names and
    // create nowhere through the third.
    for (const char* name : {"target", "link", "dangling"}) {
        try {
            folder.createNew(name, OutputFolder::Access::Public);
            // Reached when createNew returned; the failure is recorded without leaving the loop,
            // so the other names are still tried.
            ADD_FAILURE() << name << " was opened";
        } catch (const FileError& error) {
            EXPECT_EQ(error.errnum(), EEXIST) << name;
        }
    }
    EXPECT_EQ(test::ReadFile(dir.file("target")), "keep");
    EXPECT_FALSE(std::filesystem::exists(dir.file("nowhere")));

    RawFile fresh = folder.createNew("fresh", OutputFolder::Access::Private);
    fresh.writeAll("abc", 3);
    EXPECT_EQ(fresh.length(), 3);
    char back[3];
    fresh.readAt(back, 3, 0);  // a private file reads back through its handle
    EXPECT_EQ(std::string(back, 3), "abc");
    EXPECT_EQ(std::string(back, 3), "abc");
    struct stat status {};
    ASSERT_EQ(::stat(dir.file("fresh").c_str(), &status), 0);
    // The mask drops the file type bits. A umask can take bits away but not add them, so a file
    // asked for as 0666 would show up here as 0644 under a umask of 022.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// A reservation takes the blocks ahead of the writes but leaves the size to
// them: a file written less than was reserved ends where its writes end.
TEST(RawFile, ReserveTakesRoomWithoutChangingTheSize) {
    TempDir dir;
    OutputFolder folder = OutputFolder::open(dir.path());
    RawFile file = folder.createNew("reserved", OutputFolder::Access::Private);
    file.writeAll("head", 4);
    constexpr std::int64_t kRoom = 8 << 20;
    file.reserve(4, kRoom);
    struct stat status {};
    ASSERT_EQ(::stat(dir.file("reserved").c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 4);
    // st_blocks counts units of 512 bytes whatever the file system's block size: 8 MiB is 16384 of
    // them.
    EXPECT_GE(static_cast<std::int64_t>(status.st_blocks) * 512, kRoom)
        << "the temporary folder's file system took no reservation";
    // This has to land at offset 4, right behind "head", so the reservation must not have moved
    // the write position.
    file.writeAll("tail", 4);
    file.close();
    EXPECT_EQ(test::ReadFile(dir.file("reserved")), "headtail");
}

// A released range gives its blocks back and reads as zeros; the size and
// every other byte stay.
TEST(RawFile, ReleaseGivesBackARangeAndKeepsTheRest) {
    TempDir dir;
    OutputFolder folder = OutputFolder::open(dir.path());
    RawFile file = folder.createNew("released", OutputFolder::Access::Private);
    constexpr std::size_t kSize = 8 << 20;
    std::string bytes(kSize, '\0');
    // The pattern runs from 'a' to 'w' and holds no zero byte, so zeros read back later can come
    // from the release alone. Its period of 23 does not divide a block size, so data moved by
    // whole blocks would show too.
    for (std::size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<char>('a' + i % 23);
    file.writeAll(bytes.data(), kSize);
    auto blocks = [&dir] {
        struct stat status {};
        EXPECT_EQ(::stat(dir.file("released").c_str(), &status), 0);
        return static_cast<std::int64_t>(status.st_blocks) * 512;
    };
    const std::int64_t before = blocks();
    file.release(0, kSize / 2);
    // Half of 8 MiB is 4194304 bytes, and at least that much must be gone from the block count.
    EXPECT_LE(blocks(), before - static_cast<std::int64_t>(kSize / 2))
        << "the temporary folder's file system gave nothing back";
    EXPECT_EQ(file.currentSize(), static_cast<std::int64_t>(kSize));
    // 'x' is not in the pattern, so a byte the read left untouched matches neither half.
    std::string back(kSize, 'x');
    file.readAt(back.data(), kSize, 0);
    EXPECT_EQ(back.substr(0, kSize / 2), std::string(kSize / 2, '\0'));
    EXPECT_EQ(back.substr(kSize / 2), bytes.substr(kSize / 2));
}

// The folder stays the one that was opened when its path is renamed or
// replaced by a link, and a file is deleted only while its name names it.
TEST(OutputFolder, WorksOnTheFolderItOpenedAndDeletesOnlyItsOwnFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("out"));
    std::filesystem::create_directory(dir.file("elsewhere"));
    OutputFolder folder = OutputFolder::open(dir.file("out"));
    RawFile mine = folder.createNew("run", OutputFolder::Access::Private);
    // The identity is taken from the open handle, so it stays right whatever the file is called
    // later.
    const FileIdentity mineId = mine.identity();

    std::filesystem::rename(dir.file("out"), dir.file("moved"));
    std::filesystem::create_directory_symlink(dir.file("elsewhere"), dir.file("out"));
    dir.write("elsewhere/old", "keep");
    folder.removeEntry("old");  // not in the folder it opened
    EXPECT_EQ(test::ReadFile(dir.file("elsewhere/old")), "keep");

    // The name run now belongs to a foreign file and the test's own file is called kept;
    // removeFile must compare identities and leave the foreign one alone.
    std::filesystem::rename(dir.file("moved/run"), dir.file("moved/kept"));
    dir.write("moved/run", "someone else's");
    folder.removeFile("run", mineId);
    EXPECT_EQ(test::ReadFile(dir.file("moved/run")), "someone else's");
    folder.removeFile("kept", mineId);
    EXPECT_FALSE(std::filesystem::exists(dir.file("moved/kept")));

    std::filesystem::create_symlink(dir.file("elsewhere/old"), dir.file("moved/link"));
    EXPECT_TRUE(folder.removeEntry("link"));  // the link goes, never its target
    EXPECT_FALSE(std::filesystem::is_symlink(dir.file("moved/link")));
    EXPECT_EQ(test::ReadFile(dir.file("elsewhere/old")), "keep");
}

// Two openings within one process must exclude each other. A lock owned by the process, such as
// fcntl's F_SETLK, would let the second one succeed.
TEST(OutputFolder, LockIsHeldByOneOpeningAtATime) {
    TempDir dir;
    OutputFolder first = OutputFolder::open(dir.path());
    OutputFolder second = OutputFolder::open(dir.path());
    EXPECT_TRUE(first.tryLock());
    EXPECT_FALSE(second.tryLock());
    first = OutputFolder();  // closing drops the lock
    EXPECT_TRUE(second.tryLock());
}

TEST(RawFile, IdentitySeesHardAndSymbolicLinks) {
    TempDir dir;
    dir.write("a", "1");
    // Same content as a, so the difference expected below cannot come from the bytes.
    dir.write("b", "1");
    ASSERT_EQ(link(dir.file("a").c_str(), dir.file("hard").c_str()), 0);
    std::filesystem::create_symlink(dir.file("a"), dir.file("soft"));
    EXPECT_EQ(IdentityOf(dir.file("a")), IdentityOf(dir.file("hard")));
    // The symbolic link has an inode of its own; the two are equal because the link is followed.
    EXPECT_EQ(IdentityOf(dir.file("a")), IdentityOf(dir.file("soft")));
    EXPECT_NE(IdentityOf(dir.file("a")), IdentityOf(dir.file("b")));
    EXPECT_EQ(IdentityOf(dir.file("missing")), std::nullopt);
}

}  // namespace
}  // namespace stowbin::platform
