/*
 * Checks how drive-letter paths and native paths turn into each other, and how a folder and a file
 * name are joined. The mapping tests share a fixed table, so their results don't depend on the
 * machine; one further test reads the system's own table.
 */
#include "platform/drives.h"

#include <gtest/gtest.h>

#include "platform/paths.h"

namespace stowbin::platform {
namespace {

// The root of z contains the other two, so a path under c or d has two candidate drives.
DriveTable sampleTable() {
    return DriveTable({{'c', "/home/ann"}, {'d', "/media/ann/stick"}, {'z', "/"}});
}

TEST(Drives, PlatformPathsMapOntoTheirDrivesRoot) {
    const DriveTable drives = sampleTable();
    struct Case {
        const char* platform;
        const char* native;
    };
    // In c:\a\..\..\..\etc the first ".." undoes a and the other two stay at the drive's root,
    // giving /home/ann/etc.
    for (const Case& c :
         {Case{"c:\\", "/home/ann"}, Case{"c:\\docs\\a.txt", "/home/ann/docs/a.txt"},
          Case{"C:\\Docs", "/home/ann/Docs"}, Case{"z:\\etc\\hosts", "/etc/hosts"},
          Case{"z:\\", "/"}, Case{"d:\\x", "/media/ann/stick/x"},
          Case{"c:\\a\\..\\..\\..\\etc", "/home/ann/etc"}, Case{"c:\\.\\a\\\\b\\", "/home/ann/a/b"},
          Case{"c:\\a/b", "/home/ann/a/b"}}) {
        EXPECT_EQ(drives.toNative(c.platform), c.native) << c.platform;
    }
    for (const char* unmapped : {"q:\\a", "", "c", "\\a", "cc:\\"})
        EXPECT_EQ(drives.toNative(unmapped), std::nullopt) << unmapped;
}

TEST(Drives, NativePathsTakeTheLongestContainingRoot) {
    const DriveTable drives = sampleTable();
    struct Case {
        const char* native;
        const char* platform;
    };
    // Roots match by whole names: /home/annie/x starts with the characters of /home/ann, yet falls
    // to z.
    for (const Case& c :
         {Case{"/home/ann", "c:\\"}, Case{"/home/ann/docs/a.txt", "c:\\docs\\a.txt"},
          Case{"/home/annie/x", "z:\\home\\annie\\x"}, Case{"/", "z:\\"},
          Case{"/media/ann/stick/a b", "d:\\a b"}, Case{"/media/ann", "z:\\media\\ann"},
          Case{"/home/ann/\xff\xfe.bin", "c:\\\xff\xfe.bin"}}) {
        EXPECT_EQ(drives.toPlatform(c.native), c.platform) << c.native;
        EXPECT_EQ(drives.toNative(c.platform), std::string(c.native)) << c.platform;
    }
    EXPECT_EQ(drives.toPlatform("relative/path"), std::nullopt);
}

TEST(Drives, SystemTableHasHomeAsCAndRootAsZ) {
    const DriveTable drives = DriveTable::fromSystem();
    // Asserted, not expected: a null from find must end the test before the dereference below.
    ASSERT_NE(drives.find('c'), nullptr);
    ASSERT_NE(drives.find('Z'), nullptr);
    EXPECT_EQ(drives.find('z')->root, "/");
    EXPECT_EQ(drives.drives().front().letter, 'c');
    EXPECT_EQ(drives.drives().back().letter, 'z');
    EXPECT_EQ(DriveListText({'c', "/home/ann"}), "c: [/home/ann]");
    EXPECT_EQ(DriveRoot('C'), "c:\\");
}

TEST(Paths, FullPathAddsOneBackslashExceptAfterADriveRoot) {
    EXPECT_EQ(FullPath("c:\\", "a.txt"), "c:\\a.txt");
    EXPECT_EQ(FullPath("c:\\data", "a.txt"), "c:\\data\\a.txt");
    EXPECT_EQ(FullPath("C:\\Data\\Backups", "backup.bup"), "C:\\Data\\Backups\\backup.bup");
    // An empty name still gets its backslash.
    EXPECT_EQ(FullPath("c:\\d", ""), "c:\\d\\");
}

}  // namespace
}  // namespace stowbin::platform
