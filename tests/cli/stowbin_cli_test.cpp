#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace stowbin {
namespace {

using test::ReadFile;
using test::RunProgram;

const std::string kSetUp =
    "Working... Visual Basic is painfully slow, and my coding might not be the best, so for "
    "'big' files (that is, > 100 kb...), things might take some time.\n\n";

class StowbinCli : public testing::Test {
protected:
    test::ProgramResult cli(const std::vector<std::string>& args) {
        return RunProgram(STOWBIN_CLI, args, {"HOME=" + home.path(), "LC_ALL=C"});
    }
    test::TempDir home;
};

TEST_F(StowbinCli, ArchivesFilesInTheOrderGiven) {
    home.write("b.txt", "abracadabra");
    home.write("a.txt", "\n");
    const auto result = cli({home.file("b.txt"), home.file("missing"), home.file("a.txt")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile(home.file("backup.bup")), "\x5E\xD4\x5E\xC0");
    EXPECT_FALSE(home.exists("backup.bup_tmp"));
    EXPECT_TRUE(result.out.starts_with(kSetUp + "Reading 'c:\\b.txt'... done\n"
                                                "Couldn't open 'c:\\missing'\n"
                                                "Reading 'c:\\a.txt'... done\n\nCoding scheme:\n"))
        << result.out;
    EXPECT_TRUE(
        result.out.ends_with("Original size: \t12 bytes\nZipped size: \t3 bytes\n"
                             "Compression: \t75%\n"));
    EXPECT_TRUE(
        result.err.starts_with("Archiving complete\nArchiving complete.\nNow that you "
                               "have archived your files, copy 'c:\\backup.bup' to"));
    EXPECT_TRUE(result.err.ends_with("original files...\nHave a nice day!\n"));
}

TEST_F(StowbinCli, RawLogKeepsCarriageReturnsAndNameBytes) {
    const std::string name = "\xff name.txt";
    home.write(name, "ab");
    std::filesystem::create_directory(home.file("out"));
    const auto result =
        cli({"--raw-log", "--dest", home.file("out"), "--name", "x.bup", home.file(name)});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Reading 'c:\\" + name + "'... done\n"), std::string::npos);
    EXPECT_TRUE(
        result.out.ends_with("Original size: \t2 bytes\rZipped size: \t0 bytes\r"
                             "Compression: \t100%\r"));
    EXPECT_NE(result.err.find("Archiving complete.\rNow that"), std::string::npos);
    EXPECT_NE(result.err.find("copy 'c:\\out\\x.bup'"), std::string::npos);
    EXPECT_EQ(ReadFile(home.file("out/x.bup")), "\x40");
}

TEST_F(StowbinCli, UsageErrorsExitWithStatus2) {
    home.write("a.txt", "ab");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"--bogus", home.file("a.txt")}, {"--dest"}, {"--quiet"}}) {
        const auto result = cli(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("usage: stowbin-cli"), std::string::npos);
        EXPECT_EQ(result.out, "");
    }
    const auto help = cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: stowbin-cli"), std::string::npos);
    EXPECT_FALSE(home.exists("backup.bup_tmp"));
}

TEST_F(StowbinCli, RefusesToOverwriteAListedFile) {
    home.write("backup.bup", "precious");
    const auto result = cli({home.file("backup.bup")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "The backup file would overwrite one of the files to back up. Please choose another "
              "name or folder.\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadFile(home.file("backup.bup")), "precious");
}

TEST_F(StowbinCli, AFailedRunExitsWithStatus1) {
    home.write("a.txt", "ab");
    const auto result = cli({"--dest", home.file("nowhere"), home.file("a.txt")});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.out.ends_with(
        "Error: couldn't create 'c:\\nowhere\\backup.bup_tmp': No such file or directory\n"));
    EXPECT_EQ(result.err,
              "Error\ncouldn't create 'c:\\nowhere\\backup.bup_tmp': No such file or directory\n");
}

}  // namespace
}  // namespace stowbin
