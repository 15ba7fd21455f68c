// The Windows platform under Wine: drives, names in UTF-16, sharing with a
// source's owner, the folder lock across processes, and the run's files in
// the folder it opened.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/drives.h"
#include "platform/file_error.h"
#include "platform/folder_listing.h"
#include "platform/locale_text.h"
#include "platform/output_folder.h"
#include "platform/paths.h"
#include "platform/raw_file.h"
#include "platform/win32/wide_text.h"
#include "tests/support/temp_dir.h"

namespace stowbin::platform {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A handle of the test's own, closed with the scope.
struct Handle {
    HANDLE value;
    explicit Handle(HANDLE h) : value(h) {}
    ~Handle() {
        if (value != INVALID_HANDLE_VALUE && value != nullptr) CloseHandle(value);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return value != INVALID_HANDLE_VALUE && value != nullptr; }
};

HANDLE openWith(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
    return CreateFileW(win32::Wide(path).c_str(), access, share, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

int openError(const std::string& path) {
    try {
        RawFile::openRead(path);
    } catch (const FileError& error) {
        return error.errnum();
    }
    return 0;
}

TEST(Win32Drives, SystemTableHoldsTheSystemsLettersWithTheirRoots) {
    const DriveTable drives = DriveTable::fromSystem();
    ASSERT_NE(drives.find('c'), nullptr);
    ASSERT_NE(drives.find('z'), nullptr);
    EXPECT_EQ(drives.find('c')->root, "C:\\");
    EXPECT_EQ(drives.find('Z')->root, "Z:\\");
    EXPECT_EQ(drives.toNative("c:\\Users\\x.txt"), "C:\\Users\\x.txt");
    EXPECT_EQ(drives.toNative("z:\\tmp/a\\..\\b"), "Z:\\tmp\\b");
    EXPECT_EQ(drives.toPlatform("Z:\\tmp\\b"), "z:\\tmp\\b");
    EXPECT_EQ(drives.toPlatform("z:/tmp/b"), "z:\\tmp\\b");
    EXPECT_EQ(drives.toPlatform("C:"), std::nullopt);
    EXPECT_TRUE(DriveAvailable("C:\\"));
    EXPECT_TRUE(DriveAvailable("Z:\\"));
}

// The test run maps Q: to a folder that is not there, as a drive with no
// medium in it: it is listed, and opening it gives the device error.
TEST(Win32Drives, DriveWithoutItsMediumIsListedButNotAvailable) {
    const DriveTable drives = DriveTable::fromSystem();
    ASSERT_NE(drives.find('q'), nullptr) << "the test run maps Q: to a missing folder";
    EXPECT_FALSE(DriveAvailable("Q:\\"));
    EXPECT_EQ(ListFolder("Q:\\").error, kErrorPathNotFound);
    EXPECT_EQ(openError("Q:\\a.txt"), ENOENT);
}

TEST(Win32Paths, NativeRulesAreTheSystems) {
    EXPECT_EQ(NativeRoot("C:\\a"), "C:\\");
    EXPECT_EQ(NativeRoot("c:/a"), "C:\\");
    EXPECT_EQ(NativeRoot("a\\b"), "");
    for (const auto& [path, folder, name] :
         {std::tuple{"C:\\a\\b.txt", "C:\\a", "b.txt"}, std::tuple{"C:\\b.txt", "C:\\", "b.txt"},
          std::tuple{"Z:/tmp/b", "Z:/tmp", "b"}, std::tuple{"b.txt", ".", "b.txt"}}) {
        const NativeSplit split = SplitNativePath(path);
        EXPECT_EQ(split.folder, folder) << path;
        EXPECT_EQ(split.name, name) << path;
    }
    const TempDir dir;
    ASSERT_TRUE(SetCurrentDirectoryW(win32::Wide(dir.path()).c_str()));
    const std::string working = WorkingFolder();
    EXPECT_EQ(AbsolutePath(working, "a.txt"), FullPath(working, "a.txt"));
    EXPECT_EQ(AbsolutePath(working, "C:\\x\\..\\y"), "C:\\y");
    // A bare drive is its current folder, here the working one.
    const std::string drive = working.substr(0, 2);
    EXPECT_EQ(AbsolutePath(working, drive + "a.txt"), FullPath(working, "a.txt"));
    EXPECT_EQ(AbsolutePath(working, PathInFolder(drive, "a.txt")), FullPath(working, "a.txt"));
    EXPECT_EQ(AbsolutePath(working, PathInFolder(drive + "sub", "a.txt")),
              FullPath(working, "sub\\a.txt"));
    EXPECT_EQ(AbsolutePath(working, PathInFolder(drive + "\\", "a.txt")), drive + "\\a.txt");
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
}

// An archive name that Win32 would change or open as a device is refused,
// and one it keeps is not. Where Wine's own path rules know the case, they
// must agree: a refused name comes back changed from GetFullPathNameW.
TEST(Win32Paths, NamesWin32WouldChangeOrReadAsDevicesAreRefused) {
    enum class System { Keeps, Changes, NotAsked };
    const struct {
        const char* name;
        bool refused;
        System system;
    } cases[] = {
        {"x.bup.", true, System::Changes},    {"x.bup ", true, System::Changes},
        {"x.bup. .", true, System::Changes},  {"nul", true, System::Changes},
        {"con", true, System::Changes},       {"aux", true, System::Changes},
        {"PRN", true, System::Changes},       {"com1", true, System::Changes},
        {"LPT9", true, System::Changes},      {"NUL.txt", true, System::Changes},
        {"nul .bup", true, System::Changes},  {"Con.bup.bup", true, System::Changes},
        {"CONOUT$", true, System::Changes},   {"COM\u00B9", true, System::NotAsked},
        {"a:b", true, System::NotAsked},      {"a*b", true, System::NotAsked},
        {"a?b", true, System::NotAsked},      {"a\"b", true, System::NotAsked},
        {"a<b", true, System::NotAsked},      {"a>b", true, System::NotAsked},
        {"a|b", true, System::NotAsked},      {"a\tb", true, System::NotAsked},
        {"backup.bup", false, System::Keeps}, {"nul_tmp", false, System::Keeps},
        {"connor.bup", false, System::Keeps}, {"com10", false, System::Keeps},
        {"com0", false, System::Keeps},       {"lpt", false, System::Keeps},
        {"x..y", false, System::Keeps},       {".bup", false, System::Keeps},
        {" x.bup", false, System::Keeps},     {"\u00e9t\u00e9.bup", false, System::Keeps},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!NameRefusal(c.name).empty(), c.refused) << c.name;
        if (c.system == System::NotAsked) continue;
        const std::wstring path = L"C:\\t\\" + win32::Wide(c.name);
        std::wstring full(1024, L'\0');
        full.resize(GetFullPathNameW(path.c_str(), 1024, full.data(), nullptr));
        EXPECT_EQ(full != path, c.system == System::Changes) << c.name;
    }
}

TEST(Win32Text, NamesRoundTripThroughUtf8) {
    const TempDir dir;
    const std::wstring names[] = {L"\u00e9\u20ac\u00df.txt", L"\u65e5\u672c.txt",
                                  L"\U0001F600.txt"};
    for (const std::wstring& name : names) {
        const std::wstring path = win32::Wide(dir.path()) + L"\\" + name;
        Handle created(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(created.valid());
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(created.value, "xyz", 3, &written, nullptr));
    }
    const FolderListing listing = ListFolder(dir.path());
    ASSERT_EQ(listing.files.size(), std::size(names));
    for (const std::string& name : listing.files) {
        EXPECT_EQ(win32::Narrow(win32::Wide(name)), name);
        const RawFile file = RawFile::openRead(dir.path() + "\\" + name);
        EXPECT_EQ(file.length(), 3) << name;
    }
    EXPECT_EQ(win32::Wide("\xC3\xA9\xE2\x82\xAC"), L"\u00e9\u20ac");
    // A name Windows allows and UTF-16 does not (a lone surrogate) keeps its
    // way back, so that it can still be opened.
    for (const std::wstring& odd : {std::wstring(L"lone\xD800"), std::wstring(L"\xDC00x")})
        EXPECT_EQ(win32::Wide(win32::Narrow(odd)), odd);
}

TEST(Win32Listing, ListsHiddenAndSystemFilesAndSortsFoldersApart) {
    const TempDir dir;
    dir.write("b.txt", "b");
    dir.write("Hidden.txt", "h");
    dir.write("system.sys", "s");
    fs::create_directory(dir.file("Sub"));
    ASSERT_TRUE(
        SetFileAttributesW(win32::Wide(dir.file("Hidden.txt")).c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesW(win32::Wide(dir.file("system.sys")).c_str(),
                                   FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN));
    const FolderListing listing = ListFolder(dir.path());
    EXPECT_EQ(listing.error, 0);
    EXPECT_EQ(listing.files, (std::vector<std::string>{"b.txt", "Hidden.txt", "system.sys"}));
    EXPECT_EQ(listing.folders, std::vector<std::string>{"Sub"});
    EXPECT_EQ(ListFolder(dir.file("missing")).error, kErrorPathNotFound);
}

// Reading a source leaves its owner free to write, rename and delete it; a
// file its owner holds shut fails with an error. (Wine does not make a
// range locked with LockFileEx fail a read, so that case is not here.)
TEST(Win32RawFile, SourceStaysTheOwnersAndAHeldOneFails) {
    const TempDir dir;
    const std::string path = dir.write("source.txt", "abcdef");
    {
        const RawFile reading = RawFile::openRead(path);
        Handle owner(openWith(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING));
        EXPECT_TRUE(owner.valid()) << GetLastError();
        char first[3] = {};
        reading.readAt(first, 3, 0);
        EXPECT_EQ(std::string(first, 3), "abc");
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(owner.value, "ABC", 3, &written, nullptr));
        CloseHandle(owner.value);
        owner.value = INVALID_HANDLE_VALUE;
        EXPECT_TRUE(MoveFileW(win32::Wide(path).c_str(), win32::Wide(dir.file("moved")).c_str()));
        EXPECT_TRUE(DeleteFileW(win32::Wide(dir.file("moved")).c_str()));
    }
    const std::string held = dir.write("held.txt", "abcdef");
    {
        Handle exclusive(openWith(held, GENERIC_READ, 0, OPEN_EXISTING));
        ASSERT_TRUE(exclusive.valid());
        EXPECT_EQ(openError(held), EBUSY);
        EXPECT_EQ(ErrorText(EBUSY), "Device or resource busy");
    }
    EXPECT_EQ(openError(dir.path()), EINVAL);
    EXPECT_EQ(openError(dir.file("missing")), ENOENT);
}

// Renaming the folder and putting another at its name never sends the run's
// files there: on Windows they land in the renamed folder; Wine, which
// loses the folder handle's way when the folder moves, fails them instead.
TEST(Win32OutputFolder, RunFilesStayInTheFolderItOpenedAndOnlyItsOwnFileIsDeleted) {
    const TempDir dir;
    fs::create_directory(dir.file("out"));
    OutputFolder folder = OutputFolder::open(dir.file("out"));
    RawFile first = folder.createNew("a.bin", OutputFolder::Access::Private);
    first.writeAll("xy", 2);
    EXPECT_THROW(folder.createNew("a.bin", OutputFolder::Access::Public), FileError);
    EXPECT_EQ(folder.kindOf("a.bin"), EntryKind::File);
    EXPECT_EQ(folder.sizeIfNames("a.bin", first.identity()), 2);
    first.close();

    // A file put in place of the run's own under its name is not deleted.
    const FileIdentity own = *IdentityOf(dir.file("out/a.bin"));
    dir.write("other", "someone else's");
    fs::rename(dir.file("other"), dir.file("out/a.bin"));
    EXPECT_EQ(folder.sizeIfNames("a.bin", own), std::nullopt);
    EXPECT_FALSE(folder.removeFile("a.bin", own));
    EXPECT_EQ(test::ReadFile(dir.file("out/a.bin")), "someone else's");
    EXPECT_TRUE(folder.removeFile("a.bin", *IdentityOf(dir.file("out/a.bin"))));
    EXPECT_FALSE(dir.exists("out/a.bin"));
    EXPECT_EQ(folder.kindOf("a.bin"), EntryKind::Missing);

    fs::rename(dir.file("out"), dir.file("moved"));
    fs::create_directory(dir.file("out"));
    try {
        folder.createNew("b.bin", OutputFolder::Access::Public).close();
        EXPECT_TRUE(dir.exists("moved/b.bin"));
    } catch (const FileError& error) {
        EXPECT_EQ(error.errnum(), EBADF);
    }
    EXPECT_FALSE(dir.exists("out/b.bin"));
}

// A leftover goes only while nothing else may be reached through its name:
// a second name of another file stays, and so does that file. (Links made
// on the Linux side are the console program's test.)
TEST(Win32OutputFolder, LeftoverWithAnotherNameIsNotDeleted) {
    const TempDir dir;
    fs::create_directory(dir.file("out"));
    dir.write("out/plain", "a leftover");
    const std::string other = dir.write("other", "someone else's");
    ASSERT_TRUE(CreateHardLinkW(win32::Wide(dir.file("out/second")).c_str(),
                                win32::Wide(other).c_str(), nullptr));
    fs::create_directory(dir.file("out/folder"));
    OutputFolder folder = OutputFolder::open(dir.file("out"));

    EXPECT_TRUE(folder.removeEntry("plain"));
    EXPECT_FALSE(dir.exists("out/plain"));
    EXPECT_FALSE(folder.removeEntry("second"));
    EXPECT_EQ(test::ReadFile(dir.file("out/second")), "someone else's");
    EXPECT_EQ(test::ReadFile(other), "someone else's");
    EXPECT_FALSE(folder.removeEntry("folder"));
    EXPECT_TRUE(dir.exists("out/folder"));
    EXPECT_TRUE(folder.removeEntry("missing"));
}

TEST(Win32OutputFolder, UnnamedFileAppearsOnlyWhenNamedAndReplaceTakesTheOldName) {
    const TempDir dir;
    dir.write("old.bup", "old");
    OutputFolder folder = OutputFolder::open(dir.path());
    RawFile unnamed = folder.createUnnamed();
    unnamed.writeAll("new", 3);
    // Windows has no nameless files: until it is named, it has a name no
    // user would pick.
    const std::vector<std::string> during = ListFolder(dir.path()).files;
    ASSERT_EQ(during.size(), 2U);
    EXPECT_TRUE(during[0].starts_with(".stowbin-")) << during[0];
    EXPECT_THROW(folder.nameFile(unnamed, "old.bup"), FileError);
    folder.nameFile(unnamed, "new.bup");
    unnamed.close();
    EXPECT_EQ(test::ReadFile(dir.file("new.bup")), "new");
    folder.replace("new.bup", "old.bup");
    EXPECT_EQ(test::ReadFile(dir.file("old.bup")), "new");
    EXPECT_FALSE(dir.exists("new.bup"));

    // One that is never named goes with its handle.
    folder.createUnnamed().writeAll("gone", 4);
    EXPECT_EQ(ListFolder(dir.path()).files, std::vector<std::string>{"old.bup"});
}

// The child side of the lock test: holds the folder's lock until killed.
TEST(LockHolder, DISABLED_HoldsTheFolderLock) {
    const char* folderPath = std::getenv("STOWBIN_LOCK_FOLDER");
    ASSERT_NE(folderPath, nullptr);
    OutputFolder folder = OutputFolder::open(folderPath);
    ASSERT_TRUE(folder.tryLock());
    std::ofstream(std::string(folderPath) + "\\held").put('1');
    Sleep(60000);
}

// The child side of the killed-writer test: writes a file that has no name
// yet until killed.
TEST(UnnamedWriter, DISABLED_WritesAnUnnamedFile) {
    const char* folderPath = std::getenv("STOWBIN_UNNAMED_FOLDER");
    ASSERT_NE(folderPath, nullptr);
    OutputFolder folder = OutputFolder::open(folderPath);
    RawFile unnamed = folder.createUnnamed();
    unnamed.writeAll("half an archive", 15);
    std::ofstream(std::string(folderPath) + "\\writing").put('1');
    Sleep(60000);
}

// The child side of the console program's test of a source held shut by
// its owner: opens the file sharing nothing until killed.
TEST(FileHolder, DISABLED_HoldsTheFileShut) {
    const char* path = std::getenv("STOWBIN_HOLD_FILE");
    ASSERT_NE(path, nullptr);
    const Handle held(openWith(path, GENERIC_READ, 0, OPEN_EXISTING));
    ASSERT_TRUE(held.valid());
    std::ofstream(std::string(path) + ".held").put('1');
    Sleep(60000);
}

std::wstring ownPath() {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    return path;
}

// Starts this test program again to run one disabled test.
PROCESS_INFORMATION startChild(const std::wstring& test) {
    std::wstring command =
        L"\"" + ownPath() + L"\" --gtest_also_run_disabled_tests --gtest_filter=" + test;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &child))
        child.hProcess = nullptr;
    return child;
}

// Waits a while for a child to make the file that says it is ready.
bool appears(const TempDir& dir, const std::string& name) {
    for (int waited = 0; waited < 400 && !dir.exists(name); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return dir.exists(name);
}

// A process killed while it writes a file that has no name yet leaves
// nothing of it: the system deletes it with the last handle.
TEST(Win32OutputFolder, UnnamedFileOfAKilledProcessIsDeleted) {
    const TempDir dir;
    SetEnvironmentVariableW(L"STOWBIN_UNNAMED_FOLDER", win32::Wide(dir.path()).c_str());
    const PROCESS_INFORMATION child = startChild(L"UnnamedWriter.DISABLED_WritesAnUnnamedFile");
    ASSERT_NE(child.hProcess, nullptr);
    const Handle process(child.hProcess);
    const Handle thread(child.hThread);
    ASSERT_TRUE(appears(dir, "writing")) << "the child never wrote";
    EXPECT_EQ(ListFolder(dir.path()).files.size(), 2U);

    TerminateProcess(child.hProcess, 9);
    WaitForSingleObject(child.hProcess, INFINITE);
    EXPECT_EQ(ListFolder(dir.path()).files, std::vector<std::string>{"writing"});
}

// Another process's lock refuses this one, and dies with that process
// however it ends; in one process a folder is locked once.
TEST(Win32OutputFolder, LockIsHeldOnceAndDiesWithItsHolder) {
    const TempDir dir;
    {
        OutputFolder one = OutputFolder::open(dir.path());
        OutputFolder two = OutputFolder::open(dir.path());
        EXPECT_TRUE(one.tryLock());
        EXPECT_FALSE(two.tryLock());
    }
    EXPECT_TRUE(OutputFolder::open(dir.path()).tryLock());

    SetEnvironmentVariableW(L"STOWBIN_LOCK_FOLDER", win32::Wide(dir.path()).c_str());
    const PROCESS_INFORMATION child = startChild(L"LockHolder.DISABLED_HoldsTheFolderLock");
    ASSERT_NE(child.hProcess, nullptr);
    const Handle process(child.hProcess);
    const Handle thread(child.hThread);
    ASSERT_TRUE(appears(dir, "held")) << "the child never took the lock";

    EXPECT_FALSE(OutputFolder::open(dir.path()).tryLock());
    TerminateProcess(child.hProcess, 9);
    WaitForSingleObject(child.hProcess, INFINITE);
    EXPECT_TRUE(OutputFolder::open(dir.path()).tryLock());
}

// A console program started without a standard output runs as on Linux,
// where /dev/null stands in: the archive is written and the status is 0;
// only a text that is all it has to say fails for want of an output.
TEST(Win32Process, ProgramStartedWithoutStandardOutputRunsAsOnLinux) {
    const TempDir dir;
    const std::string source = dir.write("a.txt", "some text");
    const auto run = [](std::wstring command) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = nullptr;
        startup.hStdError = nullptr;
        PROCESS_INFORMATION child{};
        const std::wstring program = win32::Wide(STOWBIN_CLI_EXE);
        if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                            DETACHED_PROCESS, nullptr, nullptr, &startup, &child))
            return DWORD{0xFFFFFFFF};
        const Handle process(child.hProcess);
        const Handle thread(child.hThread);
        WaitForSingleObject(child.hProcess, INFINITE);
        DWORD status = 0xFFFFFFFF;
        GetExitCodeProcess(child.hProcess, &status);
        return status;
    };
    EXPECT_EQ(run(L"stowbin-cli.exe --dest \"" + win32::Wide(dir.path()) + L"\" \"" +
                  win32::Wide(source) + L"\""),
              0U);
    EXPECT_TRUE(dir.exists("backup.bup"));
    EXPECT_EQ(run(L"stowbin-cli.exe --version"), 1U);
}

// The table the program carries agrees with the system's own conversion.
TEST(Win32LocaleText, CharactersFollowTheAnsiCodePage) {
    ASSERT_EQ(GetACP(), 1252U) << "Wine's default code page";
    for (int value = 32; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        wchar_t wide[2] = {};
        const int length = MultiByteToWideChar(1252, 0, &byte, 1, wide, 2);
        ASSERT_EQ(length, 1) << value;
        EXPECT_EQ(AnsiCharacter(static_cast<unsigned char>(value)),
                  win32::Narrow(std::wstring_view(wide, 1)))
            << value;
    }
}

// Run by CTest in a given locale (Wine takes the user's locale from the
// environment it starts in), with the separator that locale has.
TEST(SeparatorInLocale, DISABLED_IsTheUsersLocales) {
    const char* expected = std::getenv("STOWBIN_EXPECTED_SEPARATOR");
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(DecimalSeparator(), expected);
}

}  // namespace
}  // namespace stowbin::platform
