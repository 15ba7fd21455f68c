#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/drives.h"
#include "platform/file_error.h"
#include "platform/folder_listing.h"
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
    std::filesystem::create_directory_symlink(dir.file("Sub"), dir.file("linked"));
    std::filesystem::create_symlink(dir.file("b.txt"), dir.file("to-b"));
    std::filesystem::create_symlink(dir.file("missing"), dir.file("dangling"));
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);

    const FolderListing listing = ListFolder(dir.path());
    EXPECT_EQ(listing.error, 0);
    EXPECT_EQ(listing.files,
              (std::vector<std::string>{".hidden", "A.txt", "b.txt", "c.TXT", "to-b"}));
    EXPECT_EQ(listing.folders, (std::vector<std::string>{"alpha", "linked", "Sub"}));

    EXPECT_EQ(ListFolder(dir.file("nope")).error, kErrorPathNotFound);
    EXPECT_TRUE(DriveAvailable(dir.path()));
    EXPECT_FALSE(DriveAvailable(dir.file("nope")));
}

TEST(RawFile, NamesThatAreNotUtf8RoundTripFromListingToOpening) {
    TempDir dir;
    const std::string name = "caf\xe9 \xff.bin";
    dir.write(name, "payload");
    const DriveTable drives({{'c', dir.path()}});
    const FolderListing listing = ListFolder(dir.path());
    ASSERT_EQ(listing.files, std::vector<std::string>{name});

    const auto platformPath = drives.toPlatform(dir.path() + "/" + listing.files[0]);
    ASSERT_TRUE(platformPath);
    EXPECT_EQ(*platformPath, "c:\\" + name);
    RawFile file = RawFile::openRead(*drives.toNative(*platformPath));
    char buffer[16];
    EXPECT_EQ(file.readAt(buffer, sizeof buffer, 0), 7u);
    EXPECT_EQ(std::string(buffer, 7), "payload");
}

TEST(RawFile, OpensOnlyRegularFilesAndNeverBlocks) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    for (const std::string& path :
         {dir.file("fifo"), dir.file("folder"), std::string("/dev/null"), dir.file("missing")}) {
        EXPECT_THROW(RawFile::openRead(path), FileError) << path;
    }
    std::filesystem::create_symlink(dir.file("missing"), dir.file("dangling"));
    EXPECT_TRUE(EntryExistsNative(dir.file("fifo")));
    EXPECT_TRUE(EntryExistsNative(dir.file("dangling")));
    EXPECT_FALSE(EntryExistsNative(dir.file("folder")));
    EXPECT_FALSE(EntryExistsNative(dir.file("missing")));
}

TEST(RawFile, CreateNewNeverOpensOrFollowsAnExistingEntry) {
    TempDir dir;
    dir.write("target", "keep");
    std::filesystem::create_symlink(dir.file("target"), dir.file("link"));
    std::filesystem::create_symlink(dir.file("nowhere"), dir.file("dangling"));
    for (const char* name : {"target", "link", "dangling"}) {
        try {
            RawFile::createNew(dir.file(name));
            ADD_FAILURE() << name << " was opened";
        } catch (const FileError& error) {
            EXPECT_EQ(error.errnum(), EEXIST) << name;
        }
    }
    EXPECT_EQ(test::ReadFile(dir.file("target")), "keep");
    EXPECT_FALSE(std::filesystem::exists(dir.file("nowhere")));

    RawFile fresh = RawFile::createNew(dir.file("fresh"));
    fresh.writeAll("abc", 3);
    fresh.close();
    EXPECT_EQ(test::ReadFile(dir.file("fresh")), "abc");
}

TEST(RawFile, IdentitySeesHardAndSymbolicLinks) {
    TempDir dir;
    dir.write("a", "1");
    dir.write("b", "1");
    ASSERT_EQ(link(dir.file("a").c_str(), dir.file("hard").c_str()), 0);
    std::filesystem::create_symlink(dir.file("a"), dir.file("soft"));
    EXPECT_EQ(IdentityOf(dir.file("a")), IdentityOf(dir.file("hard")));
    EXPECT_EQ(IdentityOf(dir.file("a")), IdentityOf(dir.file("soft")));
    EXPECT_NE(IdentityOf(dir.file("a")), IdentityOf(dir.file("b")));
    EXPECT_EQ(IdentityOf(dir.file("missing")), std::nullopt);
}

}  // namespace
}  // namespace stowbin::platform
