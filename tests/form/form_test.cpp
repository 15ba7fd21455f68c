// The wizard's behaviour, the same on every toolkit: each test drives the
// toolkit's real window.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "engine/mod_main.h"
#include "temp_drives.h"
#include "wizard_driver.h"

namespace stowbin::window::test {
namespace {

using Strings = std::vector<std::string>;

// The folders below the drive root of a platform path: "c:\a\b" -> a, b.
Strings FoldersBelowRoot(const std::string& path) {
    Strings names;
    for (std::size_t at = 3; at < path.size();) {
        std::size_t end = path.find('\\', at);
        if (end == std::string::npos) end = path.size();
        names.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

TEST(FormPages, StartOnTheWelcomeAndMoveThroughThePages) {
    TempDrives drives;
    drives.write('c', "a.txt", "a");
    Wizard wizard(drives.table());
    EXPECT_EQ(wizard.module().CurrentPage, 0);
    EXPECT_EQ(wizard.windowCaption(), "Varnek & Dorsk's Stowbin");
    EXPECT_FALSE(wizard.enabled(Button::Back));
    EXPECT_EQ(wizard.caption(Button::Next), "&Next >");
    EXPECT_EQ(wizard.drive(Side::Source).substr(0, 2), "c:");
    EXPECT_EQ(wizard.folder(Side::Source), "c:\\");
    EXPECT_EQ(wizard.folder(Side::Backup), "c:\\");
    EXPECT_EQ(wizard.files(), Strings{"a.txt"});

    wizard.click(Button::Next);
    EXPECT_EQ(wizard.module().CurrentPage, 1);
    EXPECT_EQ(wizard.windowCaption(), "Varnek & Dorsk's Stowbin - Step 1 of 2");
    EXPECT_TRUE(wizard.enabled(Button::Back));

    // With nothing listed, the next page is refused.
    wizard.click(Button::Next);
    EXPECT_EQ(wizard.module().CurrentPage, 1);
    ASSERT_EQ(wizard.boxes().size(), 1u);
    EXPECT_EQ(wizard.boxes()[0].prompt, "You have not selected any files for backup.");
    EXPECT_EQ(wizard.boxes()[0].title, "No files");
    EXPECT_EQ(wizard.boxes()[0].icon, MessageIcon::Exclamation);

    wizard.doubleClickFile(0);
    wizard.click(Button::Next);
    EXPECT_EQ(wizard.module().CurrentPage, 2);
    EXPECT_EQ(wizard.windowCaption(), "Varnek & Dorsk's Stowbin - Step 2 of 2");
    EXPECT_EQ(wizard.caption(Button::Next), "&Start!");

    wizard.click(Button::Back);
    EXPECT_EQ(wizard.module().CurrentPage, 1);
    EXPECT_EQ(wizard.caption(Button::Next), "&Next >");
    wizard.click(Button::Back);
    EXPECT_EQ(wizard.module().CurrentPage, 0);
    EXPECT_FALSE(wizard.enabled(Button::Back));
    EXPECT_EQ(wizard.windowCaption(), "Varnek & Dorsk's Stowbin");
    EXPECT_EQ(wizard.endings(), 0);
}

// Tab until the control has the focus, as a user does; false if it never
// comes.
bool TabTo(Wizard& wizard, const std::string& control) {
    for (int i = 0; i < 20 && wizard.focused() != control; ++i) wizard.pressTab();
    return wizard.focused() == control;
}

// Tab walks the controls in their order, passing over those out of sight or
// out of use; an access key presses its button; Enter presses the add button
// from the file list.
TEST(FormKeyboard, TabOrderAccessKeysAndTheDefaultButton) {
    TempDrives drives;
    drives.write('c', "a.txt", "a");
    drives.write('c', "b.txt", "b");
    Wizard wizard(drives.table());
    EXPECT_EQ(wizard.focused(), "cmdNext");
    wizard.pressTab();
    EXPECT_EQ(wizard.focused(), "cmdExit");

    wizard.pressAlt('n');
    EXPECT_EQ(wizard.module().CurrentPage, 1);
    ASSERT_TRUE(TabTo(wizard, "cmdNext"));
    Strings order;
    for (int i = 0; i < 9; ++i) {
        order.push_back(wizard.focused());
        wizard.pressTab();
    }
    EXPECT_EQ(order, (Strings{"cmdNext", "cmdBack", "cmdExit", "drvDrives", "fleFiles",
                              "dirDirectories", "cmdAdd", "cmdRemove", "lstFiles"}));

    ASSERT_TRUE(TabTo(wizard, "fleFiles"));
    wizard.selectFiles({1});
    wizard.pressEnter();
    EXPECT_EQ(wizard.listed(), Strings{"c:\\b.txt"});
    EXPECT_EQ(wizard.module().CurrentPage, 1);

    wizard.pressAlt('n');
    EXPECT_EQ(wizard.module().CurrentPage, 2);
    EXPECT_EQ(wizard.focused(), "txtFileName");
    wizard.pressAlt('b');
    EXPECT_EQ(wizard.module().CurrentPage, 1);
}

TEST(FormFileList, AddsFullPathsOnceInOrderAndRemovesThem) {
    TempDrives drives;
    for (const char* name : {"b.txt", "A.txt", "c.txt"}) drives.write('c', name, name);
    drives.write('c', "sub/deep.txt", "deep");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    ASSERT_EQ(wizard.files(), (Strings{"A.txt", "b.txt", "c.txt"}));

    wizard.selectFiles({0, 2});
    wizard.click(Button::Add);
    EXPECT_EQ(wizard.listed(), (Strings{"c:\\A.txt", "c:\\c.txt"}));
    // A second add of the same files, and a double-click on one of them,
    // list nothing twice.
    wizard.click(Button::Add);
    wizard.doubleClickFile(0);
    wizard.doubleClickFile(1);
    EXPECT_EQ(wizard.listed(), (Strings{"c:\\A.txt", "c:\\b.txt", "c:\\c.txt"}));

    // The file list follows the folder opened.
    wizard.openFolder(Side::Source, "sub");
    EXPECT_EQ(wizard.folder(Side::Source), "c:\\sub");
    ASSERT_EQ(wizard.files(), Strings{"deep.txt"});
    wizard.doubleClickFile(0);
    EXPECT_EQ(wizard.listed(),
              (Strings{"c:\\A.txt", "c:\\b.txt", "c:\\c.txt", "c:\\sub\\deep.txt"}));

    wizard.selectListed({1, 3});
    wizard.click(Button::Remove);
    EXPECT_EQ(wizard.listed(), (Strings{"c:\\A.txt", "c:\\c.txt"}));
    wizard.doubleClickListed(0);
    EXPECT_EQ(wizard.listed(), Strings{"c:\\c.txt"});
    EXPECT_TRUE(wizard.boxes().empty());
}

// A drop from a file manager lists its files as the add button lists them:
// full paths in drive form, once each, in sorted order; a folder gives every
// regular file under it. What is no file, or on no drive, is passed over.
TEST(FormDesktop, DroppedFilesAndFoldersAreListedAsAddListsThem) {
    TempDrives drives;
    const std::string loose = drives.write('c', "loose.txt", "l").string();
    for (const char* name : {"docs/b.txt", "docs/A.txt", "docs/sub/c.txt", "docs/sub/D.txt"})
        drives.write('c', name, name);
    const std::string docs = (drives.root('c') / "docs").string();

    Wizard adding(drives.table());
    adding.click(Button::Next);
    adding.selectFiles({0});
    adding.click(Button::Add);
    adding.openFolder(Side::Source, "docs");
    adding.selectFiles({0, 1});
    adding.click(Button::Add);
    adding.openFolder(Side::Source, "sub");
    adding.selectFiles({0, 1});
    adding.click(Button::Add);
    const Strings added = adding.listed();
    ASSERT_EQ(added.size(), 5u);

    Wizard dropping(drives.table());
    dropping.click(Button::Next);
    const std::string missing = (drives.root('c') / "missing.txt").string();
    const std::string noDrive = (drives.base() / "outside.txt").string();
    drives.write('d', "../outside.txt", "outside");
    dropping.dropOnListed({docs, missing, noDrive, loose});
    EXPECT_EQ(dropping.listed(), added);
    // The same drop again lists nothing twice.
    dropping.dropOnListed({loose, docs});
    EXPECT_EQ(dropping.listed(), added);
    EXPECT_TRUE(dropping.boxes().empty());
}

// A folder with more files than the list holds fills it and stops with the
// full list's message, once.
TEST(FormDesktop, ADroppedFolderStopsAtTheListsLimit) {
#if defined(_WIN32)
    GTEST_SKIP() << "under Wine, making this many files and rows takes minutes; the rule is the "
                    "form's own, the same on both windows";
#endif
    TempDrives drives;
    const std::filesystem::path many = drives.root('c') / "many";
    std::filesystem::create_directories(many);
    for (int i = 0; i < 32768; ++i) std::ofstream(many / ("f" + std::to_string(i)));
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    wizard.dropOnListed({many.string()});
    EXPECT_EQ(wizard.listed().size(), 32767u);
    ASSERT_EQ(wizard.boxes().size(), 1u);
    EXPECT_EQ(wizard.boxes()[0].title, "Too many files");
}

// Files named at start are listed before the window shows, by the same
// rule; a name that is no readable regular file is passed over and named
// in one message once the window is up.
TEST(FormDesktop, FilesNamedAtStartAreListed) {
    TempDrives drives;
    const std::string first = drives.write('c', "one.txt", "1").string();
    const std::string second = drives.write('d', "two.txt", "2").string();
    const std::string folder = (drives.root('c') / "folder").string();
    std::filesystem::create_directories(folder);
    const std::string missing = (drives.root('c') / "missing.txt").string();

    Wizard wizard(drives.table(), {second, folder, first, missing, first});
    EXPECT_EQ(wizard.module().CurrentPage, 0);
    EXPECT_EQ(wizard.listed(), (Strings{"c:\\one.txt", "d:\\two.txt"}));
    ASSERT_EQ(wizard.boxes().size(), 1u);
    EXPECT_EQ(wizard.boxes()[0].title, "Files not added");
    EXPECT_EQ(wizard.boxes()[0].prompt,
              "These were not added to the list, since they are not files that can be read:\r" +
                  folder + "\r" + missing);

    Wizard plain(drives.table(), {});
    EXPECT_TRUE(plain.listed().empty());
    EXPECT_TRUE(plain.boxes().empty());
}

#if !defined(_WIN32)
// A pipe nobody writes to would hold up whoever opens it. Named at start or
// dropped, in a folder or on its own, it is never opened: the window goes on,
// and the pipe is neither listed nor read.
TEST(FormDesktop, APipeIsNeverOpened) {
    TempDrives drives;
    const std::filesystem::path pipe = drives.root('c') / "pipe";
    const std::filesystem::path docs = drives.root('c') / "docs";
    drives.write('c', "docs/a.txt", "a");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((docs / "pipe").c_str(), 0600), 0);

    Wizard wizard(drives.table(), {pipe.string()});
    EXPECT_TRUE(wizard.listed().empty());
    ASSERT_EQ(wizard.boxes().size(), 1u);
    EXPECT_EQ(wizard.boxes()[0].title, "Files not added");
    wizard.click(Button::Next);
    wizard.dropOnListed({pipe.string(), docs.string()});
    EXPECT_EQ(wizard.listed(), Strings{"c:\\docs\\a.txt"});
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}
#endif

// A folder where one file's name holds the byte 0xFF, which is no UTF-8,
// and a decoy is named as that name reads once decoded to text: U+FFFD in
// the byte's place. The two hold different bytes, and the console host's
// archive of the first, named by its bytes in a list file, is the one the
// window must write.
class NameThatIsNoText {
public:
    explicit NameThatIsNoText(const TempDrives& drives)
        : m_drives(drives),
          m_own(drives.write('c', "src/name\xFF.txt", Repeated("the file named\n", 40))),
          m_decoy(drives.write('c', "src/name\xEF\xBF\xBD.txt", Repeated("decoy!", 300))) {}

    const std::filesystem::path& own() const { return m_own; }
    static constexpr const char* kListed = "c:\\src\\name\xFF.txt";
    static constexpr const char* kShown = "c:\\src\\name\xEF\xBF\xBD.txt";

    // The console host's archive of the file, in a folder of its own.
    std::string referenceArchive(const std::filesystem::path& file, const std::string& folder) {
        const std::filesystem::path out = m_drives.root('d') / folder;
        std::filesystem::create_directories(out);
        const std::filesystem::path list =
            m_drives.write('d', folder + ".list", file.string() + "\n");
        int status = -1;
        RunConsoleHost({"--quiet", "--dest", out.string(), "--files-from", list.string()},
                       m_drives.root('c').string(), status);
        EXPECT_EQ(status, 0);
        return ReadAll(out / "backup.bup");
    }

private:
    static std::string Repeated(const std::string& text, int times) {
        std::string bytes;
        for (int i = 0; i < times; ++i) bytes += text;
        return bytes;
    }

    const TempDrives& m_drives;
    std::filesystem::path m_own;
    std::filesystem::path m_decoy;
};

// From the list's page: the name is listed by its bytes and shown as text,
// and the run archives the file those bytes name, not the decoy.
void ExpectTheNamedFileArchived(Wizard& wizard, NameThatIsNoText& names, const TempDrives& drives) {
    EXPECT_EQ(wizard.listed(), Strings{NameThatIsNoText::kListed});
    EXPECT_EQ(wizard.listedAsShown(), Strings{NameThatIsNoText::kShown});
    wizard.click(Button::Next);
    ASSERT_EQ(wizard.folder(Side::Backup), "c:\\");
    wizard.click(Button::Next);
    ASSERT_TRUE(wizard.module().BackupTaken);
    ASSERT_EQ(wizard.boxes().size(), 1u);
    EXPECT_EQ(wizard.boxes()[0].title, "Archiving complete");

    const std::string expected = names.referenceArchive(names.own(), "own");
    const std::string decoy =
        names.referenceArchive(drives.root('c') / "src/name\xEF\xBF\xBD.txt", "decoy");
    ASSERT_FALSE(expected.empty());
    ASSERT_NE(expected, decoy);
    const std::string archive = ReadAll(drives.root('c') / "backup.bup");
    EXPECT_TRUE(archive == expected)
        << (archive == decoy ? "the decoy was archived" : "the archive is neither file's coding");
}

TEST(FormDesktop, ANameNotInUtf8NamedAtStartArchivesItsOwnFileNotTheOneItReadsAs) {
#if defined(_WIN32)
    GTEST_SKIP() << "names on Windows are UTF-16 text: no name there holds a byte that is no "
                    "UTF-8";
#endif
    TempDrives drives;
    NameThatIsNoText names(drives);
    Wizard wizard(drives.table(), {names.own().string()});
    EXPECT_TRUE(wizard.boxes().empty());
    wizard.click(Button::Next);
    ExpectTheNamedFileArchived(wizard, names, drives);
}

TEST(FormDesktop, ANameNotInUtf8DroppedArchivesItsOwnFileNotTheOneItReadsAs) {
#if defined(_WIN32)
    GTEST_SKIP() << "names on Windows are UTF-16 text: no name there holds a byte that is no "
                    "UTF-8";
#endif
    TempDrives drives;
    NameThatIsNoText names(drives);
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    wizard.dropOnListed({names.own().string()});
    ExpectTheNamedFileArchived(wizard, names, drives);
}

TEST(FormDrives, AnotherDriveOpensItsRootAndOneWithoutMediumIsRefused) {
    TempDrives drives;
    drives.write('d', "on-d.txt", "d");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);

    wizard.chooseDrive(Side::Source, 'd');
    EXPECT_EQ(wizard.folder(Side::Source), "d:\\");
    EXPECT_EQ(wizard.files(), Strings{"on-d.txt"});

    wizard.chooseDrive(Side::Source, 'e');
    ASSERT_EQ(wizard.boxes().size(), 1u);
    EXPECT_EQ(wizard.boxes()[0].prompt, "The device is unavailable.");
    EXPECT_EQ(wizard.boxes()[0].title, "Error");
    EXPECT_EQ(wizard.drive(Side::Source).substr(0, 2), "d:");
    EXPECT_EQ(wizard.folder(Side::Source), "d:\\");
    EXPECT_EQ(wizard.files(), Strings{"on-d.txt"});

    // The destination's lists move alone.
    wizard.doubleClickFile(0);
    wizard.click(Button::Next);
    wizard.chooseDrive(Side::Backup, 'd');
    EXPECT_EQ(wizard.folder(Side::Backup), "d:\\");
    wizard.chooseDrive(Side::Backup, 'e');
    EXPECT_EQ(wizard.boxes().size(), 2u);
    EXPECT_EQ(wizard.folder(Side::Backup), "d:\\");
}

// Each way out, with the answer given to "Really exit?".
TEST(FormExit, LeavingBeforeABackupAsksFirst) {
    TempDrives drives;
    {
        Wizard wizard(drives.table());
        wizard.click(Button::Exit);
        ASSERT_EQ(wizard.boxes().size(), 1u);
        EXPECT_EQ(wizard.boxes()[0].prompt,
                  "You have not taken any backup yet. Are you sure you wish to exit?");
        EXPECT_EQ(wizard.boxes()[0].title, "Really exit?");
        EXPECT_EQ(wizard.boxes()[0].buttons, form::MessageButtons::YesNo);
        EXPECT_EQ(wizard.endings(), 0);
        EXPECT_FALSE(wizard.close());
        EXPECT_EQ(wizard.boxes().size(), 2u);

        wizard.answerNext(form::MessageAnswer::Yes);
        wizard.click(Button::Exit);
        EXPECT_EQ(wizard.endings(), 1);
        EXPECT_EQ(wizard.endStatus(), 0);
    }
    {
        Wizard wizard(drives.table());
        wizard.answerNext(form::MessageAnswer::Yes);
        EXPECT_TRUE(wizard.close());
        EXPECT_EQ(wizard.endings(), 0);
    }
}

TEST(FormRun, RefusesAnArchiveThatIsAListedFile) {
    TempDrives drives;
    const auto source = drives.write('c', "keep.txt", "must stay\n");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    wizard.doubleClickFile(0);
    wizard.click(Button::Next);
    wizard.setFileName("keep.txt");
    wizard.click(Button::Next);
    ASSERT_EQ(wizard.boxes().size(), 1u);
    EXPECT_EQ(wizard.boxes()[0].prompt, kOverwriteRefusal);
    EXPECT_EQ(wizard.boxes()[0].title, "Error");
    EXPECT_EQ(wizard.module().CurrentPage, 2);
    EXPECT_FALSE(wizard.module().BackupTaken);
    EXPECT_TRUE(wizard.enabled(Button::Next));
    EXPECT_EQ(ReadAll(source), "must stay\n");
}

// A close confirmed during a run stops it at once: the window goes, the run
// deletes what it wrote, and the program ends as the exit button ends it.
TEST(FormRun, ClosingDuringARunEndsItAndLeavesNothing) {
    TempDrives drives;
    drives.write('c', "big.bin", std::string(1 << 20, 'x'));
    std::filesystem::create_directories(drives.root('d') / "out");
    drives.write('d', "out/backup.bup", "the last archive\n");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    wizard.doubleClickFile(0);
    wizard.click(Button::Next);
    wizard.chooseDrive(Side::Backup, 'd');
    wizard.openFolder(Side::Backup, "out");
    wizard.answerNext(form::MessageAnswer::Yes);
    wizard.closeLater();
    wizard.click(Button::Next);

    ASSERT_EQ(wizard.boxes().size(), 1u);
    EXPECT_EQ(wizard.boxes()[0].title, "Really exit?");
    EXPECT_EQ(wizard.endings(), 1);
    EXPECT_EQ(wizard.endStatus(), 0);
    EXPECT_FALSE(wizard.module().BackupTaken);
    Strings left;
    for (const auto& entry : std::filesystem::directory_iterator(drives.root('d') / "out")) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, Strings{"backup.bup"});
    EXPECT_EQ(ReadAll(drives.root('d') / "out" / "backup.bup"), "the last archive\n");
}

// The same files, archived by the window and by the console host, give the
// same archive and the same log. Both see the system's own drives, with the
// home folder, drive c on Linux, moved to a folder of the test's.
TEST(FormRun, CompletesARunThatMatchesTheConsoleHost) {
    TempDrives folders;
    const std::filesystem::path home = folders.root('c');
    std::mt19937 random(20040611);
    std::string noise(70000, '\0');
    for (char& byte : noise) byte = static_cast<char>(random() % 40 * (random() % 2 + 1));
    folders.write('c', "src/noise.bin", noise);
    std::string letter;
    for (int i = 0; i < 90; ++i) letter += "Dear Ann,\nthe backup is done.\n";
    folders.write('c', "src/Letter.txt", letter);
    folders.write('c', "src/.hidden", "hidden\n");
    std::filesystem::create_directories(home / "out");
    std::filesystem::create_directories(home / "cli");

    UseHomeFolder(home.string());
    const platform::DriveTable system = platform::DriveTable::fromSystem();
    const std::optional<std::string> src = system.toPlatform((home / "src").string());
    const std::optional<std::string> out = system.toPlatform((home / "out").string());
    ASSERT_TRUE(src && out);

    Wizard wizard(system);
    wizard.click(Button::Next);
    wizard.chooseDrive(Side::Source, (*src)[0]);
    for (const std::string& name : FoldersBelowRoot(*src)) {
        wizard.openFolder(Side::Source, name);
    }
    ASSERT_EQ(wizard.folder(Side::Source), *src);
    ASSERT_EQ(wizard.files().size(), 3u);
    wizard.selectFiles({0, 1, 2});
    wizard.click(Button::Add);
    wizard.click(Button::Next);
    wizard.chooseDrive(Side::Backup, (*out)[0]);
    for (const std::string& name : FoldersBelowRoot(*out)) {
        wizard.openFolder(Side::Backup, name);
    }
    ASSERT_EQ(wizard.folder(Side::Backup), *out);
    wizard.click(Button::Next);
    ASSERT_TRUE(wizard.module().BackupTaken);
    ASSERT_EQ(wizard.boxes().size(), 1u);
    EXPECT_EQ(wizard.boxes()[0].title, "Archiving complete");
    EXPECT_EQ(wizard.boxes()[0].icon, MessageIcon::Information);
    // Once the run has started, a drop changes the list no more than Add.
    const Strings listedForTheRun = wizard.listed();
    wizard.dropOnListed({folders.write('c', "late/late.txt", "late").string()});
    EXPECT_EQ(wizard.listed(), listedForTheRun);
    // Once done, the window closes without a question.
    EXPECT_TRUE(wizard.close());
    EXPECT_EQ(wizard.boxes().size(), 1u);

    std::vector<std::string> arguments{"--raw-log", "--quiet", "--dest", (home / "cli").string()};
    for (const char* name : {".hidden", "Letter.txt", "noise.bin"}) {
        arguments.push_back((home / "src" / name).string());
    }
    int status = -1;
    const std::string log = RunConsoleHost(arguments, home.string(), status);
    EXPECT_EQ(status, 0);
    const std::string archive = ReadAll(home / "out" / "backup.bup");
    EXPECT_FALSE(archive.empty());
    EXPECT_EQ(archive, ReadAll(home / "cli" / "backup.bup"));
    EXPECT_EQ(wizard.statusText(), log);
}

}  // namespace
}  // namespace stowbin::window::test
