// Browsing drives and folders, and building the list of files to back up,
// the same on every toolkit: each test drives the toolkit's real window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "temp_drives.h"
#include "wizard_driver.h"

namespace stowbin::window::test {
namespace {

using Strings = std::vector<std::string>;

// Compared with a box's whole prompt, so any other wording fails the tests. The box's title is
// checked on its own where it matters.
const std::string kUnavailable = "The device is unavailable.";

// The result of find is dereferenced unchecked, so the letter must be one the table holds; the
// tests here pass c and d.
std::string DriveText(const TempDrives& drives, char letter) {
    return platform::DriveListText(*drives.table().find(letter));
}

// Prompts come in the order the boxes were shown, so comparing the whole list checks how many
// messages there were as well as what they said.
Strings Prompts(const Wizard& wizard) {
    Strings prompts;
    for (const ShownBox& box : wizard.boxes()) prompts.push_back(box.prompt);
    return prompts;
}

// For the tests whose prompt holds a number: they compare the title exactly and only search the
// prompt for the limit.
Strings Titles(const Wizard& wizard) {
    Strings titles;
    for (const ShownBox& box : wizard.boxes()) titles.push_back(box.title);
    return titles;
}

// Finds a row by its text, so a test need not know how the list is sorted; of equal rows the first
// wins. ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with -1.
int RowOf(const Strings& rows, const std::string& name) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row] == name) return static_cast<int>(row);
    }
    ADD_FAILURE() << "no row " << name;
    return -1;
}

// Adds the named files of the open source folder, each by a double-click.
void AddFiles(Wizard& wizard, const Strings& names) {
    // The row is looked up again for each name, from the list as it stands after the double-click
    // before.
    for (const std::string& name : names) wizard.doubleClickFile(RowOf(wizard.files(), name));
}

// One way to meet the bad drive: which page's drive list is used, and whether that page's folder
// list is then in c:\sub or at the root.
struct DriveFailure {
    const char* name;
    Side side;
    bool inSubfolder;
};

// Named in the test's list by its row's name, not by its bytes.
void PrintTo(const DriveFailure& row, std::ostream* out) {
    *out << row.name;
}

class FormDriveFailure : public testing::TestWithParam<DriveFailure> {};

// A drive that cannot be read is refused, and its lists go back to the root
// of the last good drive; the other page's lists and the list of files to
// back up stay as they were.
TEST_P(FormDriveFailure, ReturnsToTheLastGoodDrive) {
    const DriveFailure& failure = GetParam();
    TempDrives drives;
    drives.write('c', "root.txt", "r");
    drives.write('c', "sub/inner.txt", "i");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    // Page 1 is left in a subfolder with one file listed; a failure on page 2
    // must not touch it.
    wizard.openFolder(Side::Source, "sub");
    AddFiles(wizard, {"inner.txt"});
    // The source list is in c:\sub by now. The row that starts at the root goes back up, while
    // c:\sub\inner.txt stays listed.
    if (failure.side == Side::Source && !failure.inSubfolder)
        wizard.openFolder(Side::Source, "c:\\");
    // The file was added first because the files page does not let go of an empty list: Next would
    // show a box there instead of page 2.
    if (failure.side == Side::Backup) wizard.click(Button::Next);
    if (failure.side == Side::Backup && failure.inSubfolder) wizard.openFolder(Side::Backup, "sub");
    ASSERT_EQ(wizard.folder(failure.side), failure.inSubfolder ? "c:\\sub" : "c:\\");

    wizard.chooseDrive(failure.side, 'e');

    // Exactly one message: going back to drive c succeeds and must not add its own.
    EXPECT_EQ(Prompts(wizard), Strings{kUnavailable});
    // Stops the test here if no box was shown, since front() on an empty vector is undefined.
    ASSERT_FALSE(wizard.boxes().empty());
    EXPECT_EQ(wizard.boxes().front().title, "Error");
    EXPECT_EQ(wizard.boxes().front().icon, MessageIcon::Exclamation);
    EXPECT_EQ(wizard.drive(failure.side), DriveText(drives, 'c'));
    EXPECT_EQ(wizard.folder(failure.side), "c:\\");
    // No subfolder is selected after the return; the first one, sub, would have index 0.
    EXPECT_EQ(wizard.folderIndex(failure.side), -1);
    if (failure.side == Side::Source) {
        // The file list must follow the folder list to the root: in the subfolder row it held
        // inner.txt until the failure.
        EXPECT_EQ(wizard.files(), Strings{"root.txt"});
    } else {
        EXPECT_EQ(wizard.folder(Side::Source), "c:\\sub");
        EXPECT_EQ(wizard.files(), Strings{"inner.txt"});
        EXPECT_EQ(wizard.drive(Side::Source), DriveText(drives, 'c'));
    }
    EXPECT_EQ(wizard.listed(), Strings{"c:\\sub\\inner.txt"});

    // The last good drive is still c: the same attempt again ends the same way.
    wizard.chooseDrive(failure.side, 'e');
    // The boxes add up over the wizard's life, so the second attempt makes two prompts, not one.
    EXPECT_EQ(Prompts(wizard), (Strings{kUnavailable, kUnavailable}));
    EXPECT_EQ(wizard.drive(failure.side), DriveText(drives, 'c'));
}

INSTANTIATE_TEST_SUITE_P(Pages, FormDriveFailure,
                         testing::Values(DriveFailure{"FilesAtTheRoot", Side::Source, false},
                                         DriveFailure{"FilesInASubfolder", Side::Source, true},
                                         DriveFailure{"BackupAtTheRoot", Side::Backup, false},
                                         DriveFailure{"BackupInASubfolder", Side::Backup, true}),
                         [](const testing::TestParamInfo<DriveFailure>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and they must be unique within the suite.
                             return std::string(info.param.name);
                         });

class FormGoodDrive : public testing::TestWithParam<Side> {};

const char* PageOf(Side side) {
    return side == Side::Source ? "Files" : "Backup";
}

// A drive that opens replaces c as the place to return to: the test goes to d, then fails on e,
// and must land on d. It runs once for the source lists and once for the backup lists.
TEST_P(FormGoodDrive, BecomesTheLastGoodDrive) {
    const Side side = GetParam();
    TempDrives drives;
    drives.write('c', "c.txt", "c");
    drives.write('c', "a.txt", "a");
    drives.write('d', "d.txt", "d");
    std::filesystem::create_directories(drives.root('d') / "folder");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    // The backup lists are on page 2, which is reached only with a file listed.
    if (side == Side::Backup) {
        AddFiles(wizard, {"a.txt"});
        wizard.click(Button::Next);
    }

    wizard.chooseDrive(side, 'd');
    EXPECT_TRUE(wizard.boxes().empty());
    EXPECT_EQ(wizard.folder(side), "d:\\");
    // The open root is itself the first row, with its subfolders below it.
    EXPECT_EQ(wizard.folderRows(side), (Strings{"d:\\", "folder"}));
    if (side == Side::Source) {
        EXPECT_EQ(wizard.files(), Strings{"d.txt"});
    }

    wizard.openFolder(side, "folder");
    wizard.chooseDrive(side, 'e');
    EXPECT_EQ(Prompts(wizard), Strings{kUnavailable});
    EXPECT_EQ(wizard.drive(side), DriveText(drives, 'd'));
    EXPECT_EQ(wizard.folder(side), "d:\\");
    if (side == Side::Source) {
        EXPECT_EQ(wizard.files(), Strings{"d.txt"});
    }
    if (side == Side::Backup) {
        // The two sides keep separate last good drives: the source list is still on c although the
        // backup list moved to d.
        EXPECT_EQ(wizard.folder(Side::Source), "c:\\");
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, FormGoodDrive, testing::Values(Side::Source, Side::Backup),
                         [](const testing::TestParamInfo<Side>& info) {
                             return std::string(PageOf(info.param));
                         });

// The same name on two drives makes two entries, since a file is listed under its full path.
// Neither moving to d nor the failure on e may drop one.
TEST(FormDrives, ADriveChangeKeepsTheListedFiles) {
    TempDrives drives;
    drives.write('c', "same.txt", "c");
    drives.write('d', "same.txt", "d");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    AddFiles(wizard, {"same.txt"});
    wizard.chooseDrive(Side::Source, 'd');
    AddFiles(wizard, {"same.txt"});
    wizard.chooseDrive(Side::Source, 'e');
    EXPECT_EQ(wizard.listed(), (Strings{"c:\\same.txt", "d:\\same.txt"}));
}

TEST(FormDrives, WithoutDriveCAtStartEachListFallsBackWithOneMessage) {
    TempDrives drives;
    drives.write('d', "d.txt", "d");
    // Must come before the wizard is made, because the drive has to be missing when the window
    // first fills its lists.
    std::filesystem::remove_all(drives.root('c'));
    Wizard wizard(drives.table());
    // Two prompts, one for the source list and one for the backup list, as each meets the missing
    // drive on its own.
    EXPECT_EQ(Prompts(wizard), (Strings{kUnavailable, kUnavailable}));
    EXPECT_EQ(wizard.drive(Side::Source), DriveText(drives, 'd'));
    EXPECT_EQ(wizard.folder(Side::Source), "d:\\");
    EXPECT_EQ(wizard.files(), Strings{"d.txt"});
    EXPECT_EQ(wizard.drive(Side::Backup), DriveText(drives, 'd'));
    EXPECT_EQ(wizard.folder(Side::Backup), "d:\\");

    // d is now the last good drive of both lists.
    wizard.click(Button::Next);
    wizard.chooseDrive(Side::Source, 'e');
    // Two boxes from the start and one for e; the return to d is silent.
    EXPECT_EQ(wizard.boxes().size(), 3u);
    EXPECT_EQ(wizard.drive(Side::Source), DriveText(drives, 'd'));
}

// The recovery tries the last good drive once. If that fails as well it must stop there, not go on
// trying with a message each time.
TEST(FormDrives, ALastGoodDriveThatFailsTooEndsTheRecovery) {
    TempDrives drives;
    drives.write('c', "sub/a.txt", "a");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    wizard.openFolder(Side::Source, "sub");
    // Appending to the path's text gives a sibling of the drive's folder, so the rename takes the
    // whole root away and can be undone at the end.
    const std::filesystem::path gone = drives.root('c').string() + ".gone";
    std::filesystem::rename(drives.root('c'), gone);

    wizard.chooseDrive(Side::Source, 'e');

    // Once for e, once for c that failed meanwhile; c stays shown.
    EXPECT_EQ(Prompts(wizard), (Strings{kUnavailable, kUnavailable}));
    EXPECT_EQ(wizard.drive(Side::Source), DriveText(drives, 'c'));
    // Since c could not be opened again, the folder list is not sent to the root but keeps the
    // folder it had.
    EXPECT_EQ(wizard.folder(Side::Source), "c:\\sub");
    std::filesystem::rename(gone, drives.root('c'));
}

TEST(FormFolders, AFolderThatCannotBeListedShowsNoFiles) {
    TempDrives drives;
    drives.write('c', "gone/a.txt", "a");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    // Removed only after the window was made, so the folder list still has a row for it to open.
    std::filesystem::remove_all(drives.root('c') / "gone");
    wizard.openFolder(Side::Source, "gone");
    EXPECT_EQ(wizard.folder(Side::Source), "c:\\gone");
    EXPECT_TRUE(wizard.files().empty());
    // Unlike a drive that fails, a folder that fails is opened without a message and simply looks
    // empty.
    EXPECT_TRUE(wizard.boxes().empty());
    // The window goes on working.
    drives.write('c', "b.txt", "b");
    wizard.openFolder(Side::Source, "c:\\");
    EXPECT_EQ(wizard.folder(Side::Source), "c:\\");
    EXPECT_EQ(wizard.files(), Strings{"b.txt"});
}

TEST(FormFolders, AClickSelectsAFolderAndADoubleClickOpensIt) {
    TempDrives drives;
    drives.write('c', "top.txt", "t");
    drives.write('c', "data/inner.txt", "i");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    wizard.clickFolder(Side::Source, "data");
    // The index counts subfolders, not rows: data is the second row, below c:\, yet has index 0.
    // Only the index changes on a click; the open folder and its files stay.
    EXPECT_EQ(wizard.folderIndex(Side::Source), 0);
    EXPECT_EQ(wizard.folder(Side::Source), "c:\\");
    EXPECT_EQ(wizard.files(), Strings{"top.txt"});
    wizard.openFolder(Side::Source, "data");
    EXPECT_EQ(wizard.folder(Side::Source), "c:\\data");
    EXPECT_EQ(wizard.files(), Strings{"inner.txt"});
}

class FormAddingTwice : public testing::TestWithParam<bool> {};  // by the add button

TEST_P(FormAddingTwice, ListsOnce) {
    const bool byButton = GetParam();
    TempDrives drives;
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) drives.write('c', name, "x");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    // The second round picks the same two files again and must add nothing. The file three.txt is
    // there to show that files not picked stay out.
    for (int round = 0; round < 2; ++round) {
        if (byButton) {
            wizard.clickFile(RowOf(wizard.files(), "one.txt"), Held::None);
            wizard.clickFile(RowOf(wizard.files(), "two.txt"), Held::Ctrl);
            wizard.click(Button::Add);
        } else {
            AddFiles(wizard, {"one.txt", "two.txt"});
        }
    }
    EXPECT_EQ(wizard.listed(), (Strings{"c:\\one.txt", "c:\\two.txt"}));
    EXPECT_TRUE(wizard.boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, FormAddingTwice, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AddButton" : "DoubleClick");
                         });

struct FullPath {
    const char* name;
    const char* folder;  // empty: the root
    bool byButton;
    const char* entry;
};

// Named in the test's list by its row's name, not by its bytes.
void PrintTo(const FullPath& row, std::ostream* out) {
    *out << row.name;
}

class FormFullPath : public testing::TestWithParam<FullPath> {};

// The root already ends in a backslash and a folder does not, so joining must give c:\a.txt in one
// case and c:\data\a.txt in the other, without a doubled or missing separator.
TEST_P(FormFullPath, ListsTheFilesFullPath) {
    const FullPath& rule = GetParam();
    const std::string folder = rule.folder;
    TempDrives drives;
    drives.write('c', folder.empty() ? "a.txt" : folder + "/a.txt", "a");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    if (!folder.empty()) wizard.openFolder(Side::Source, folder);
    if (rule.byButton) {
        wizard.clickFile(RowOf(wizard.files(), "a.txt"), Held::None);
        wizard.click(Button::Add);
    } else {
        AddFiles(wizard, {"a.txt"});
    }
    EXPECT_EQ(wizard.listed(), Strings{rule.entry});
}

INSTANTIATE_TEST_SUITE_P(
    Places, FormFullPath,
    testing::Values(FullPath{"RootByButton", "", true, "c:\\a.txt"},
                    FullPath{"RootByDoubleClick", "", false, "c:\\a.txt"},
                    FullPath{"FolderByButton", "data", true, "c:\\data\\a.txt"},
                    FullPath{"FolderByDoubleClick", "data", false, "c:\\data\\a.txt"}),
    [](const testing::TestParamInfo<FullPath>& info) { return std::string(info.param.name); });

// Entries may be taken as equal only if their case matches too; a comparison that ignores case
// would lose one of data and Data.
TEST(FormFileList, TheSameNameInFoldersThatDifferInCaseIsListedForEach) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows' file names ignore case: data and Data are one folder there";
#endif
    TempDrives drives;
    drives.write('c', "data/a.txt", "1");
    drives.write('c', "Data/a.txt", "2");
    drives.write('c', "other/a.txt", "3");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    for (const char* folder : {"data", "Data", "other"}) {
        wizard.openFolder(Side::Source, folder);
        AddFiles(wizard, {"a.txt"});
        wizard.openFolder(Side::Source, "c:\\");
    }
    Strings listed = wizard.listed();
    // Sorted here so the test does not depend on how the window orders entries that differ only in
    // case. By bytes, D comes before d.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (Strings{"c:\\Data\\a.txt", "c:\\data\\a.txt", "c:\\other\\a.txt"}));
}

struct Removal {
    const char* name;
    // Played in order: a plain click starts the selection, Ctrl adds one entry and Shift extends
    // to the entry. Clicking b, then d with Shift, selects b, c and d, which leaves a and e.
    std::vector<std::pair<const char*, Held>> clicks;  // entries clicked, with the key held
    Strings left;
};

// Named in the test's list by its row's name, not by its bytes.
void PrintTo(const Removal& row, std::ostream* out) {
    *out << row.name;
}

class FormRemove : public testing::TestWithParam<Removal> {};

TEST_P(FormRemove, RemovesTheSelectedEntries) {
    const Removal& removal = GetParam();
    TempDrives drives;
    for (const char* name : {"e", "d", "c", "b", "a"}) drives.write('c', name, "x");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    // Added from e to a, yet expected from a to e: the list sorts its entries, and a removal must
    // keep that order.
    AddFiles(wizard, {"e", "d", "c", "b", "a"});
    for (const auto& [entry, held] : removal.clicks)
        wizard.clickListed(RowOf(wizard.listed(), std::string("c:\\") + entry), held);
    wizard.click(Button::Remove);
    Strings expected;
    for (const std::string& name : removal.left) expected.push_back("c:\\" + name);
    EXPECT_EQ(wizard.listed(), expected);
    EXPECT_EQ(wizard.listedAsShown(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, FormRemove,
    testing::Values(Removal{"RunOfThree", {{"b", Held::None}, {"d", Held::Shift}}, {"a", "e"}},
                    Removal{
                        "FirstAndLast", {{"a", Held::None}, {"e", Held::Ctrl}}, {"b", "c", "d"}},
                    Removal{"Everything", {{"a", Held::None}, {"e", Held::Shift}}, {}},
                    Removal{"One", {{"c", Held::None}}, {"a", "b", "d", "e"}}),
    [](const testing::TestParamInfo<Removal>& info) { return std::string(info.param.name); });

TEST(FormFileList, ADoubleClickRemovesExactlyThatEntry) {
    TempDrives drives;
    for (const char* name : {"a", "b", "c"}) drives.write('c', name, "x");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    AddFiles(wizard, {"a", "b", "c"});
    wizard.clickListed(0, Held::None);
    wizard.clickListed(2, Held::Ctrl);
    // The first and last entries were selected beforehand; removing the selection instead of the
    // entry under the pointer would take them too.
    wizard.doubleClickListed(1);
    EXPECT_EQ(wizard.listed(), (Strings{"c:\\a", "c:\\c"}));
}

TEST(FormFileList, AddsEveryFileSelectedHiddenOnesIncluded) {
    TempDrives drives;
    for (const char* name : {"zeta.txt", ".hidden", "Alpha.txt", "beta.txt"})
        drives.write('c', name, "x");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    // One of the four is listed already, so adding all four must bring in only the other three.
    AddFiles(wizard, {"beta.txt"});
    ASSERT_EQ(wizard.files().size(), 4u);
    wizard.clickFile(0, Held::None);
    wizard.clickFile(3, Held::Shift);
    wizard.click(Button::Add);
    EXPECT_EQ(wizard.listed(),
              (Strings{"c:\\.hidden", "c:\\Alpha.txt", "c:\\beta.txt", "c:\\zeta.txt"}));
    // The selection in the file list stays as it was.
    EXPECT_EQ(wizard.selectedFiles(), 4);
}

TEST(FormFileList, NothingSelectedChangesNothing) {
    TempDrives drives;
    drives.write('c', "a.txt", "x");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    wizard.click(Button::Add);
    EXPECT_TRUE(wizard.listed().empty());
    wizard.click(Button::Remove);
    EXPECT_TRUE(wizard.listed().empty());
    wizard.doubleClickListedCorner();
    EXPECT_TRUE(wizard.listed().empty());
    AddFiles(wizard, {"a.txt"});
    // Now the list has an entry but no selection, which is a different case from the empty list
    // above.
    wizard.deselectListed();
    wizard.click(Button::Remove);
    EXPECT_EQ(wizard.listed(), Strings{"c:\\a.txt"});
    EXPECT_TRUE(wizard.boxes().empty());
}

// A full list takes what it has room for and says so once.
TEST(FormFileList, AFullListRefusesWithAMessage) {
    TempDrives drives;
    drives.write('c', "a.txt", "1");
    drives.write('c', "b.txt", "2");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    Strings filling;
    // Makes 32766 entries, d:\100001 to d:\132766, one short of the limit of 32767. Of the two
    // files selected next, a.txt takes the last place and b.txt finds none.
    for (int i = 1; i < 32767; ++i) filling.push_back("d:\\" + std::to_string(100000 + i));
    wizard.fillListed(filling);
    wizard.clickFile(0, Held::None);
    wizard.clickFile(1, Held::Shift);
    wizard.click(Button::Add);
    const Strings listed = wizard.listed();
    EXPECT_EQ(listed.size(), 32767u);
    EXPECT_NE(std::find(listed.begin(), listed.end(), "c:\\a.txt"), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), "c:\\b.txt"), listed.end());
    EXPECT_EQ(Titles(wizard), Strings{"Too many files"});
    ASSERT_FALSE(wizard.boxes().empty());
    EXPECT_NE(wizard.boxes().front().prompt.find("32767"), std::string::npos);
}

TEST(FormFolders, AFolderWithTooManyFilesShowsTheFirst) {
#if defined(_WIN32)
    GTEST_SKIP() << "under Wine, making 100000 files takes minutes; the limit is the form's own, "
                    "the same on both windows";
#endif
    TempDrives drives;
    const std::filesystem::path many = drives.root('c') / "many";
    std::filesystem::create_directories(many);
    // The temporary stream creates an empty file and closes it at once. All names have six digits,
    // so their order as text is their order as numbers.
    for (int i = 0; i < 100000; ++i) std::ofstream(many / std::to_string(100000 + i));
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    wizard.openFolder(Side::Source, "many");
    const Strings files = wizard.files();
    ASSERT_EQ(files.size(), 32767u);
    // The names start at 100000, so the 32767th is 100000 + 32766 = 132766: the list keeps the
    // first files in order, not an arbitrary part of them.
    EXPECT_EQ(files.back(), "132766");
    EXPECT_EQ(Titles(wizard), Strings{"Too many files"});
    ASSERT_FALSE(wizard.boxes().empty());
    EXPECT_NE(wizard.boxes().front().prompt.find("32767"), std::string::npos);
}

}  // namespace
}  // namespace stowbin::window::test
