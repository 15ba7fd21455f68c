// The wizard's behaviour, the same on every toolkit: each test drives the
// toolkit's real window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "engine/mod_main.h"
#include "platform/folder_listing.h"
#include "temp_drives.h"
#include "window/form/desktop_files.h"
#include "window/form/frm_main_layout.h"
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
    EXPECT_EQ(wizard.boxes()[0].buttons, form::MessageButtons::Ok);

    wizard.doubleClickFile(0);
    wizard.click(Button::Next);
    EXPECT_EQ(wizard.module().CurrentPage, 2);
    EXPECT_EQ(wizard.focused(), "txtFileName");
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

Strings Titles(const Wizard& wizard) {
    Strings titles;
    for (const ShownBox& box : wizard.boxes()) titles.push_back(box.title);
    return titles;
}

// Each control the layout places, with what holds it and whether it shows a
// caption the form gave it.
struct Placed {
    const form::ControlLayout& layout;
    int page;  // -1: the window itself
    bool captioned;
};

// The system's message font on Windows is not the one the form was drawn in,
// so there a caption's box grows to fit it (no box shrinks), and a closed
// drop-down list takes the height the system gives it in that font.
#if defined(_WIN32)
constexpr bool kCaptionsGrow = true;
constexpr bool kDropDownsTakeTheSystemsHeight = true;
#else
constexpr bool kCaptionsGrow = false;
constexpr bool kDropDownsTakeTheSystemsHeight = false;
#endif

// Every control the layout places, with its page.
namespace layout = form::layout;
const Placed kPlaced[] = {
    {layout::cmdNext, -1, true},
    {layout::cmdBack, -1, true},
    {layout::cmdExit, -1, true},
    {layout::lblWelcome, 0, true},
    {layout::lblWarning, 0, true},
    {layout::pctVarnek, 0, false},
    {layout::lblAuthor, 0, true},
    {layout::pctDorsk, 0, false},
    {layout::Label1, 0, true},
    {layout::lblFileSelector, 1, true},
    {layout::drvDrives, 1, false},
    {layout::fleFiles, 1, false},
    {layout::dirDirectories, 1, false},
    {layout::cmdAdd, 1, true},
    {layout::cmdRemove, 1, true},
    {layout::lstFiles, 1, false},
    {layout::lblSelect, 2, true},
    {layout::drvBackupDrives, 2, false},
    {layout::dirBackupDirectories, 2, false},
    {layout::txtFileName, 2, false},
    {layout::lblCurrentFileProgressH, 2, true},
    {layout::lblCurrentFileProgress, 2, true},
    {layout::lblCurrentFileProgressP, 2, true},
    {layout::txtStatus, 2, false},
};

// The resolutions of the usual screens: 100%, 150% and 200%.
class FormLayout : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Dpi, FormLayout, testing::Values(96, 144, 192),
                         [](const testing::TestParamInfo<int>& dpi) {
                             return std::to_string(dpi.param) + "dpi";
                         });

TEST_P(FormLayout, EachControlSitsWhereTheLayoutPlacesItWithItsCaption) {
    TempDrives drives;
    Wizard wizard(drives.table());
    if (!wizard.useDpi(GetParam())) GTEST_SKIP() << "the window was started at another scale";
    const int dpi = wizard.dpi();
    const auto pixels = [dpi](int twips) { return form::TwipsToPixels(twips, dpi); };
    EXPECT_EQ(wizard.clientWidth(), layout::kFormWidth * dpi / 96);
    EXPECT_EQ(wizard.clientHeight(), layout::kFormHeight * dpi / 96);
    for (int page = 0; page < 3; ++page) {
        const std::string name = "conMain(" + std::to_string(page) + ")";
        const Place at = wizard.place(name);
        EXPECT_EQ(at.container, "frmMain") << name;
        EXPECT_EQ(at.left, pixels(layout::conMain.left)) << name;
        EXPECT_EQ(at.top, pixels(layout::conMain.top)) << name;
        EXPECT_EQ(at.width, pixels(layout::conMain.width)) << name;
        EXPECT_EQ(at.height, pixels(layout::conMain.height)) << name;
    }
    for (const Placed& control : kPlaced) {
        const std::string name = control.layout.name;
        const form::Twips& twips = control.layout.place;
        const Place at = wizard.place(name);
        EXPECT_EQ(at.container,
                  control.page < 0 ? "frmMain" : "conMain(" + std::to_string(control.page) + ")")
            << name;
        // A box that grows keeps the side its caption is aligned to.
        if (layout::AlignsRight(control.layout)) {
            EXPECT_EQ(at.left + at.width, pixels(twips.left) + pixels(twips.width)) << name;
        } else {
            EXPECT_EQ(at.left, pixels(twips.left)) << name;
        }
        EXPECT_EQ(at.top, pixels(twips.top)) << name;
        if (kCaptionsGrow && control.captioned) {
            EXPECT_GE(at.width, pixels(twips.width)) << name;
            EXPECT_GE(at.height, pixels(twips.height)) << name;
        } else {
            EXPECT_EQ(at.width, pixels(twips.width)) << name;
            const bool dropDown = name == "drvDrives" || name == "drvBackupDrives";
            if (!(kDropDownsTakeTheSystemsHeight && dropDown)) {
                EXPECT_EQ(at.height, pixels(twips.height)) << name;
            }
        }
        if (control.captioned) {
            EXPECT_EQ(wizard.captionOf(name), control.layout.caption) << name;
        }
    }
}

bool Overlap(int left1, int top1, int width1, int height1, int left2, int top2, int width2,
             int height2) {
    return left1 < left2 + width2 && left2 < left1 + width1 && top1 < top2 + height2 &&
           top2 < top1 + height1;
}

// At each resolution every control, the run's progress and log included,
// lies within its page or the window, and overlaps no control it does not
// overlap in the drawn layout.
TEST_P(FormLayout, NoControlRunsOutOfItsPageOrIntoAnother) {
    TempDrives drives;
    Wizard wizard(drives.table());
    if (!wizard.useDpi(GetParam())) GTEST_SKIP() << "the window was started at another scale";
    const Place page = wizard.place("conMain(0)");
    for (const Placed& control : kPlaced) {
        const std::string name = control.layout.name;
        const Place at = wizard.place(name);

        const int width = control.page < 0 ? wizard.clientWidth() : page.width;
        const int height = control.page < 0 ? wizard.clientHeight() : page.height;
        EXPECT_TRUE(at.left >= 0 && at.top >= 0 && at.left + at.width <= width &&
                    at.top + at.height <= height)
            << name << " at " << at.left << ", " << at.top << ", " << at.width << " x " << at.height
            << " in " << width << " x " << height;
    }
    for (const Placed& one : kPlaced) {
        for (const Placed& other : kPlaced) {
            if (&other <= &one || other.page != one.page) continue;
            const form::Twips& a = one.layout.place;
            const form::Twips& b = other.layout.place;
            const bool drawn =
                Overlap(a.left, a.top, a.width, a.height, b.left, b.top, b.width, b.height);
            const Place p = wizard.place(one.layout.name);
            const Place q = wizard.place(other.layout.name);
            if (!drawn) {
                EXPECT_FALSE(
                    Overlap(p.left, p.top, p.width, p.height, q.left, q.top, q.width, q.height))
                    << one.layout.name << " and " << other.layout.name;
            }
        }
    }
}

struct Navigation {
    const char* name;
    Strings steps;  // "next", "back", or "add": a double-click on the one file
    int page;
    bool stepCaption;  // the window's caption names the step
    bool backEnabled;
    std::string_view nextCaption;
    bool nextEnabled;
    Strings titles;
};

// Named in the test's list by its row's name, not by its bytes.
void PrintTo(const Navigation& row, std::ostream* out) {
    *out << row.name;
}

class FormNavigation : public testing::TestWithParam<Navigation> {};

TEST_P(FormNavigation, EachStepShowsItsPage) {
    const Navigation& step = GetParam();
    TempDrives drives;
    drives.write('c', "a.txt", "abracadabra\n");
    Wizard wizard(drives.table());
    for (const std::string& action : step.steps) {
        if (action == "next") wizard.click(Button::Next);
        if (action == "back") wizard.click(Button::Back);
        if (action == "add") wizard.doubleClickFile(0);
    }
    EXPECT_EQ(wizard.module().CurrentPage, step.page);
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(wizard.shown("conMain(" + std::to_string(page) + ")"), page == step.page) << page;
    std::string caption = "Varnek & Dorsk's Stowbin";
    if (step.stepCaption) caption += " - Step " + std::to_string(step.page) + " of 2";
    EXPECT_EQ(wizard.windowCaption(), caption);
    EXPECT_EQ(wizard.enabled(Button::Back), step.backEnabled);
    EXPECT_EQ(wizard.caption(Button::Next), step.nextCaption);
    EXPECT_EQ(wizard.enabled(Button::Next), step.nextEnabled);
    EXPECT_TRUE(wizard.enabled(Button::Exit));
    EXPECT_EQ(Titles(wizard), step.titles);
}

constexpr std::string_view kNext = form::layout::cmdNext.caption;
constexpr std::string_view kStart = form::layout::kStartCaption;

INSTANTIATE_TEST_SUITE_P(
    Steps, FormNavigation,
    testing::Values(
        Navigation{"WelcomeNextFiles", {"next"}, 1, true, true, kNext, true, {}},
        Navigation{"FilesNextWithAFileDestination",
                   {"next", "add", "next"},
                   2,
                   true,
                   true,
                   kStart,
                   true,
                   {}},
        Navigation{
            "FilesNextWithNoFileFiles", {"next", "next"}, 1, true, true, kNext, true, {"No files"}},
        Navigation{"FilesBackWelcome", {"next", "back"}, 0, false, false, kNext, true, {}},
        Navigation{"DestinationBackFiles",
                   {"next", "add", "next", "back"},
                   1,
                   true,
                   true,
                   kNext,
                   true,
                   {}},
        Navigation{"NextNextBackBackStartState",
                   {"next", "add", "next", "back", "back"},
                   0,
                   false,
                   false,
                   kNext,
                   true,
                   {}},
        Navigation{"DestinationStartDone",
                   {"next", "add", "next", "next"},
                   2,
                   true,
                   false,
                   kStart,
                   false,
                   {"Archiving complete"}}),
    [](const testing::TestParamInfo<Navigation>& info) { return std::string(info.param.name); });

// Tab until the control has the focus, as a user does; false if it never
// comes.
bool TabTo(Wizard& wizard, const std::string& control) {
    for (int i = 0; i < 20 && wizard.focused() != control; ++i) wizard.pressTab();
    return wizard.focused() == control;
}

TEST(FormPages, TheStartState) {
    TempDrives drives;
    drives.write('c', "a.txt", "a");
    drives.write('c', ".profile", "p");
    std::filesystem::create_directories(drives.root('c') / "docs");
    Wizard wizard(drives.table());

    EXPECT_EQ(wizard.windowCaption(), "Varnek & Dorsk's Stowbin");
    EXPECT_TRUE(wizard.shown("conMain(0)"));
    EXPECT_FALSE(wizard.shown("conMain(1)"));
    EXPECT_FALSE(wizard.shown("conMain(2)"));
    EXPECT_FALSE(wizard.enabled(Button::Back));
    EXPECT_TRUE(wizard.enabled(Button::Next));
    EXPECT_TRUE(wizard.enabled(Button::Exit));
    EXPECT_EQ(wizard.focused(), "cmdNext");

    const std::string driveC = platform::DriveListText(*drives.table().find('c'));
    for (const Side side : {Side::Source, Side::Backup}) {
        EXPECT_EQ(wizard.drive(side), driveC);
        EXPECT_EQ(wizard.folder(side), "c:\\");
        EXPECT_EQ(wizard.folderIndex(side), -1);
    }
    EXPECT_EQ(wizard.files(), (Strings{".profile", "a.txt"}));
    EXPECT_EQ(wizard.selectedFiles(), 0);
    EXPECT_TRUE(wizard.listed().empty());
    EXPECT_EQ(wizard.fileName(), "backup.bup");
    EXPECT_TRUE(wizard.statusText().empty());
    EXPECT_EQ(wizard.module().CurrentPage, 0);
    EXPECT_FALSE(wizard.module().BackupTaken);
    EXPECT_TRUE(wizard.boxes().empty());

    // The progress and the log stay out of sight until a run starts.
    wizard.click(Button::Next);
    wizard.doubleClickFile(1);
    wizard.click(Button::Next);
    ASSERT_EQ(wizard.module().CurrentPage, 2);
    for (const char* control : {"lblCurrentFileProgressH", "lblCurrentFileProgress",
                                "lblCurrentFileProgressP", "txtStatus"})
        EXPECT_FALSE(wizard.shown(control)) << control;
}

class FormTabOrder : public testing::TestWithParam<int> {};

// Tab from the next button round to it again, on each page: the controls in
// sight and in use, in the form's order.
TEST_P(FormTabOrder, WalksThePagesControlsInOrder) {
    const int page = GetParam();
    const Strings orders[] = {{"cmdNext", "cmdExit", "cmdNext"},
                              {"cmdNext", "cmdBack", "cmdExit", "drvDrives", "fleFiles",
                               "dirDirectories", "cmdAdd", "cmdRemove", "lstFiles", "cmdNext"},
                              {"cmdNext", "cmdBack", "cmdExit", "dirBackupDirectories",
                               "drvBackupDrives", "txtFileName", "cmdNext"}};
    TempDrives drives;
    drives.write('c', "a.txt", "a");
    Wizard wizard(drives.table());
    if (page >= 1) wizard.click(Button::Next);
    if (page >= 2) {
        wizard.doubleClickFile(0);
        wizard.click(Button::Next);
    }
    ASSERT_EQ(wizard.module().CurrentPage, page);
    ASSERT_TRUE(TabTo(wizard, "cmdNext"));
    Strings visited{wizard.focused()};
    for (std::size_t i = 1; i < orders[page].size(); ++i) {
        wizard.pressTab();
        visited.push_back(wizard.focused());
    }
    EXPECT_EQ(visited, orders[page]);
}

INSTANTIATE_TEST_SUITE_P(Pages, FormTabOrder, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Page" + std::to_string(info.param);
                         });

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

// A folder tree of photos as a camera's card holds them: many files in one
// folder, or one file in each of many folders, with a few loose files whose
// names sort after every folder's, though a folder's walk takes them first.
// The names' case and numbers run in no order the list keeps.
std::filesystem::path MakePhotoTree(const TempDrives& drives, int count, bool folders) {
    const std::filesystem::path top = drives.root('c') / "DCIM";
    std::filesystem::create_directories(top);
    for (int i = 0; i < count; ++i) {
        const std::string name = (i % 3 == 0 ? "IMG_" : "img_") + std::to_string(i * 7919 % count);
        if (folders) {
            std::filesystem::create_directory(top / name);
            std::ofstream(top / name / "Photo.jpg");
        } else {
            std::ofstream(top / (name + ".jpg"));
        }
    }
    for (const char* loose : {"zz-index.txt", "Zz-notes.txt"}) std::ofstream(top / loose);
    return top;
}

// What one add after another would list for the same drop: the files the
// walk finds, each in its sorted place.
Strings ListedOneByOne(const TempDrives& drives, const std::string& dropped) {
    Strings paths;
    form::ForEachFileUnder({dropped}, [&](const std::string& native) {
        paths.push_back(drives.table().toPlatform(native).value());
        return true;
    });
    std::stable_sort(paths.begin(), paths.end(), platform::NameLess);
    return paths;
}

// A big drop is searched while the window goes on letting its events
// through (walked on the window's thread, the same drops kept the Qt window
// from its events for 0.16-0.38 s in a debug build, and Wine's for 23-28 s).
// The longest wait is printed as a figure, for bench/ holds the time; the
// test holds that the window read its events while the search went on. The
// list then holds what one add after another would, in the same order, and
// the selected row stays on its entry.
struct ManyFiles {
    const char* name;
    bool folders;
};
void PrintTo(const ManyFiles& drop, std::ostream* out) {
    *out << drop.name;
}
class FormDropOfMany : public testing::TestWithParam<ManyFiles> {};
INSTANTIATE_TEST_SUITE_P(Drops, FormDropOfMany,
                         testing::Values(ManyFiles{"TenThousandFiles", false},
                                         ManyFiles{"TenThousandFolders", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(FormDropOfMany, TheWindowAnswersThroughoutAndListsAsAddWould) {
    TempDrives drives;
    const std::string top = MakePhotoTree(drives, 10000, GetParam().folders).string();
    const std::string kept = drives.write('c', "DCIM/img_5000.txt", "kept").string();
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    wizard.dropOnListed({kept});
    wizard.selectListed({0});

    wizard.startDropOnListed({top});
    const Wizard::SearchWatch watch = wizard.finishSearch();
    std::printf("longest wait for events: %d ms, events read %d times during the search\n",
                static_cast<int>(watch.longestWait.count()), watch.turnsWhileSearching);
    EXPECT_GT(watch.turnsWhileSearching, 0);
    const Strings expected = ListedOneByOne(drives, top);
    ASSERT_EQ(expected.size(), 10003u);
    EXPECT_EQ(wizard.listed(), expected);
    EXPECT_EQ(wizard.listedAsShown(), expected);
    const auto keptRow = std::find(expected.begin(), expected.end(), "c:\\DCIM\\img_5000.txt");
    EXPECT_EQ(wizard.selectedListed(),
              std::vector<int>{static_cast<int>(keptRow - expected.begin())});
    EXPECT_EQ(wizard.captionOf("lblFileSelector"), form::layout::lblFileSelector.caption);
    EXPECT_TRUE(wizard.boxes().empty());
}

// While a search goes on, the instructions count the files found and the
// list, not yet complete, cannot be left for the next page. Esc stops the
// search, and the list stays as it was.
TEST(FormDesktop, EscStopsASearchAndLeavesTheListAsItWas) {
    TempDrives drives;
    const std::string top = MakePhotoTree(drives, 10000, true).string();
    const std::string kept = drives.write('c', "kept.txt", "kept").string();
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    wizard.dropOnListed({kept});

    wizard.startDropOnListed({top});
    // The count shown, once it is more than none.
    const std::string counting = "Looking for files: ";
    std::string caption;
    int found = 0;
    while (wizard.searchingFiles() && found == 0) {
        wizard.letEventsThrough();
        caption = wizard.captionOf("lblFileSelector");
        if (caption.rfind(counting, 0) == 0) found = std::stoi(caption.substr(counting.size()));
    }
    ASSERT_TRUE(wizard.searchingFiles()) << "the search ended before it counted";
    EXPECT_LE(found, 10002);
    EXPECT_EQ(caption, counting + std::to_string(found) + " found. Esc stops.");
    wizard.click(Button::Next);
    EXPECT_EQ(wizard.module().CurrentPage, 1);

    wizard.pressEscape();
    wizard.finishSearch();
    EXPECT_FALSE(wizard.searchingFiles());
    EXPECT_EQ(wizard.listed(), Strings{"c:\\kept.txt"});
    EXPECT_EQ(wizard.captionOf("lblFileSelector"), form::layout::lblFileSelector.caption);
    EXPECT_TRUE(wizard.boxes().empty());
    wizard.click(Button::Next);
    EXPECT_EQ(wizard.module().CurrentPage, 2);
}

// A drop on a nearly full list takes the first of its files that fit, in
// the order the walk finds them, and says the list is full, once.
TEST(FormDesktop, ADropOnANearlyFullListTakesWhatFitsAndSaysSo) {
    TempDrives drives;
    for (const char* name : {"new/b.txt", "new/A.txt", "new/sub/a.txt", "new/sub/c.txt"})
        drives.write('c', name, name);
    Strings entries;
    for (int i = 0; i < 32767 - 2; ++i) entries.push_back("c:\\old\\" + std::to_string(10000 + i));
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    wizard.fillListed(entries);
    wizard.dropOnListed({(drives.root('c') / "new").string()});
    const Strings listed = wizard.listed();
    ASSERT_EQ(listed.size(), 32767u);
    EXPECT_EQ(listed[0], "c:\\new\\A.txt");
    EXPECT_EQ(listed[1], "c:\\new\\b.txt");
    EXPECT_EQ(listed[2], "c:\\old\\10000");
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

// From the start to the end of a run of the one file of c:\.
void RunToCompletion(Wizard& wizard) {
    wizard.click(Button::Next);
    wizard.doubleClickFile(0);
    wizard.click(Button::Next);
    wizard.click(Button::Next);
}

struct ExitGuard {
    const char* name;
    bool byClose;  // the close box, or else the exit button
    bool afterRun;
    form::MessageAnswer answer;
    bool asked;
    int endings;
    bool stillOpen;
};

// Named in the test's list by its row's name, not by its bytes.
void PrintTo(const ExitGuard& row, std::ostream* out) {
    *out << row.name;
}

class FormExitGuard : public testing::TestWithParam<ExitGuard> {};

// Each way out, with the answer given to "Really exit?": asked only before
// a backup; the exit button ends the program, the close box closes the
// window.
TEST_P(FormExitGuard, AsksBeforeABackupOnly) {
    const ExitGuard& guard = GetParam();
    TempDrives drives;
    drives.write('c', "a.txt", "abracadabra\n");
    Wizard wizard(drives.table());
    if (guard.afterRun) {
        RunToCompletion(wizard);
    } else {
        wizard.click(Button::Next);
        wizard.doubleClickFile(0);
    }
    const std::size_t before = wizard.boxes().size();
    const int page = wizard.module().CurrentPage;
    wizard.answerNext(guard.answer);

    if (guard.byClose) {
        EXPECT_EQ(wizard.close(), !guard.stillOpen);
    } else {
        wizard.click(Button::Exit);
    }

    ASSERT_EQ(wizard.boxes().size(), before + (guard.asked ? 1 : 0));
    if (guard.asked) {
        const ShownBox& shown = wizard.boxes().back();
        EXPECT_EQ(shown.prompt,
                  "You have not taken any backup yet. Are you sure you wish to exit?");
        EXPECT_EQ(shown.title, "Really exit?");
        EXPECT_EQ(shown.icon, MessageIcon::Exclamation);
        EXPECT_EQ(shown.buttons, form::MessageButtons::YesNo);
    }
    EXPECT_EQ(wizard.endings(), guard.endings);
    if (guard.endings > 0) {
        EXPECT_EQ(wizard.endStatus(), 0);
    }
    EXPECT_EQ(wizard.shown("frmMain"), guard.stillOpen);
    EXPECT_EQ(wizard.module().CurrentPage, page);
    EXPECT_EQ(wizard.listed(), Strings{"c:\\a.txt"});
}

using form::MessageAnswer;
INSTANTIATE_TEST_SUITE_P(
    WaysOut, FormExitGuard,
    testing::Values(ExitGuard{"ExitBeforeARunNo", false, false, MessageAnswer::No, true, 0, true},
                    ExitGuard{"ExitBeforeARunYes", false, false, MessageAnswer::Yes, true, 1, true},
                    ExitGuard{"ExitAfterTheRun", false, true, MessageAnswer::No, false, 1, true},
                    ExitGuard{"CloseBeforeARunNo", true, false, MessageAnswer::No, true, 0, true},
                    ExitGuard{"CloseBeforeARunYes", true, false, MessageAnswer::Yes, true, 0,
                              false},
                    ExitGuard{"CloseAfterTheRun", true, true, MessageAnswer::No, false, 0, false}),
    [](const testing::TestParamInfo<ExitGuard>& info) { return std::string(info.param.name); });

struct GuardDuringRun {
    const char* name;
    bool byClose;
    form::MessageAnswer answer;
    int endings;
};

// Named in the test's list by its row's name, not by its bytes.
void PrintTo(const GuardDuringRun& row, std::ostream* out) {
    *out << row.name;
}

class FormGuardDuringRun : public testing::TestWithParam<GuardDuringRun> {};

// The run lets events through at its first 1024-byte mark; the exit button
// or the close box then asks. A Yes hides the window at once, and the
// program ends once the run has deleted its files: the folder holds what it
// held before, an earlier archive as it was. A No lets the run finish.
TEST_P(FormGuardDuringRun, AsksAndAYesEndsTheRunLeavingTheEarlierArchive) {
    const GuardDuringRun& guard = GetParam();
    TempDrives drives;
    drives.write('c', "big.bin", std::string(64 * 1024, 'x') + std::string(3000, 'y'));
    drives.write('c', "backup.bup", "the previous archive");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    ASSERT_EQ(wizard.files(), (Strings{"backup.bup", "big.bin"}));
    wizard.doubleClickFile(1);
    wizard.click(Button::Next);

    wizard.answerNext(guard.answer);
    if (guard.byClose) {
        wizard.closeLater();
    } else {
        wizard.clickLater(Button::Exit);
    }
    wizard.click(Button::Next);

    EXPECT_EQ(wizard.endings(), guard.endings);
    Strings left;
    for (const auto& entry : std::filesystem::directory_iterator(drives.root('c')))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (Strings{"backup.bup", "big.bin"}));
    const std::string archive = ReadAll(drives.root('c') / "backup.bup");
    // The question comes before the run's end: asked after it, there would
    // be none.
    if (guard.answer == form::MessageAnswer::Yes) {
        EXPECT_EQ(Titles(wizard), Strings{"Really exit?"});
        EXPECT_FALSE(wizard.shown("frmMain"));
        EXPECT_EQ(archive, "the previous archive");
        EXPECT_FALSE(wizard.module().BackupTaken);
        EXPECT_EQ(wizard.endStatus(), 0);
    } else {
        EXPECT_EQ(Titles(wizard), (Strings{"Really exit?", "Archiving complete"}));
        EXPECT_EQ(archive.size(), (64u * 1024 + 3000) / 8);  // one bit a byte
    }
}

INSTANTIATE_TEST_SUITE_P(WaysOut, FormGuardDuringRun,
                         testing::Values(GuardDuringRun{"ExitYes", false, MessageAnswer::Yes, 1},
                                         GuardDuringRun{"ExitNo", false, MessageAnswer::No, 0},
                                         GuardDuringRun{"CloseYes", true, MessageAnswer::Yes, 1},
                                         GuardDuringRun{"CloseNo", true, MessageAnswer::No, 0}),
                         [](const testing::TestParamInfo<GuardDuringRun>& info) {
                             return std::string(info.param.name);
                         });

struct Refusal {
    const char* name;
    const char* listed;
    const char* archiveName;
};

// Named in the test's list by its row's name, not by its bytes.
void PrintTo(const Refusal& row, std::ostream* out) {
    *out << row.name;
}

class FormRefusal : public testing::TestWithParam<Refusal> {};

// The archive, or its staging file, would be a listed file: the run is
// refused before it touches anything, and the page stays as it was.
TEST_P(FormRefusal, RefusesAnArchiveThatWouldOverwriteAListedFile) {
    const Refusal& refusal = GetParam();
    TempDrives drives;
    const auto source = drives.write('c', refusal.listed, "precious");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    wizard.doubleClickFile(0);
    ASSERT_EQ(wizard.listed(), Strings{std::string("c:\\") + refusal.listed});
    wizard.click(Button::Next);
    wizard.setFileName(refusal.archiveName);
    wizard.click(Button::Next);

    ASSERT_EQ(wizard.boxes().size(), 1u);
    EXPECT_EQ(wizard.boxes()[0].prompt, kOverwriteRefusal);
    EXPECT_EQ(wizard.boxes()[0].title, "Error");
    EXPECT_EQ(wizard.boxes()[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(wizard.module().CurrentPage, 2);
    EXPECT_FALSE(wizard.module().BackupTaken);
    EXPECT_TRUE(wizard.enabled(Button::Next));
    EXPECT_EQ(wizard.caption(Button::Next), form::layout::kStartCaption);
    EXPECT_TRUE(wizard.enabled(Button::Back));
    for (const char* control : {"txtFileName", "drvBackupDrives", "dirBackupDirectories"})
        EXPECT_TRUE(wizard.usable(control)) << control;
    EXPECT_FALSE(wizard.shown("txtStatus"));
    EXPECT_FALSE(wizard.shown("lblCurrentFileProgress"));
    EXPECT_EQ(ReadAll(source), "precious");
}

INSTANTIATE_TEST_SUITE_P(Names, FormRefusal,
                         testing::Values(Refusal{"TheArchive", "backup.bup", "backup.bup"},
                                         Refusal{"TheStagingFile", "x.bup_tmp", "x.bup"}),
                         [](const testing::TestParamInfo<Refusal>& info) {
                             return std::string(info.param.name);
                         });

// Once started, the run has the destination's controls out of use and its
// progress and log in sight; only the exit button still takes input.
TEST(FormRun, AStartedRunLocksTheDestinationAndShowsItsProgress) {
    TempDrives drives;
    drives.write('c', "a.txt", "abracadabra\n");
    Wizard wizard(drives.table());
    RunToCompletion(wizard);
    ASSERT_TRUE(wizard.module().BackupTaken);
    for (const char* control :
         {"cmdNext", "cmdBack", "drvBackupDrives", "dirBackupDirectories", "txtFileName"})
        EXPECT_FALSE(wizard.usable(control)) << control;
    for (const char* control : {"lblCurrentFileProgressH", "lblCurrentFileProgress",
                                "lblCurrentFileProgressP", "txtStatus"})
        EXPECT_TRUE(wizard.shown(control)) << control;
    EXPECT_TRUE(wizard.usable("cmdExit"));
    // The progress captions painted at the pump are the ones stored last:
    // the whole of a file under a kilobyte.
    EXPECT_EQ(wizard.captionOf("lblCurrentFileProgress"), "0");
    EXPECT_EQ(wizard.captionOf("lblCurrentFileProgressP"), "kB out of 0 kB");
}

// The format fixes the bytes: "abracadabra\n" codes to these four.
TEST(FormRun, WritesTheKnownArchiveAndReportsIt) {
    TempDrives drives;
    drives.write('c', "abra.txt", "abracadabra\n");
    Wizard wizard(drives.table());
    RunToCompletion(wizard);

    EXPECT_EQ(ReadAll(drives.root('c') / "backup.bup"), std::string("\x5E\xD4\x5E\xC0"));
    EXPECT_FALSE(std::filesystem::exists(drives.root('c') / "backup.bup_tmp"));
    EXPECT_TRUE(wizard.module().BackupTaken);
    ASSERT_EQ(Titles(wizard), Strings{"Archiving complete"});
    const ShownBox& done = wizard.boxes().back();
    EXPECT_EQ(done.icon, MessageIcon::Information);
    EXPECT_NE(done.prompt.find("copy 'c:\\backup.bup' to a safe location"), std::string::npos);
    const std::string log = wizard.statusText();
    EXPECT_NE(log.find("Reading 'c:\\abra.txt'... done\n"), std::string::npos) << log;
    EXPECT_NE(log.find("a\t97\t5\t\t0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Original size: \t12 bytes\rZipped size: \t3 bytes\rCompression: \t75%\r"),
              std::string::npos)
        << log;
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
    const std::string inSrc = *src + "\\";
    ASSERT_EQ(wizard.listed(),
              (Strings{inSrc + ".hidden", inSrc + "Letter.txt", inSrc + "noise.bin"}));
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
