// The keyboard as in a dialog, on every toolkit: Enter presses the focused
// button, else the default one; the focus always rests on a control; and a
// box stands over its window, which waits for it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "temp_drives.h"
#include "wizard_driver.h"

namespace stowbin::window::test {
namespace {

using Strings = std::vector<std::string>;

// Tab until the control has the focus, as a user does; false if it never
// comes.
bool TabTo(Wizard& wizard, const std::string& control) {
    for (int i = 0; i < 20 && wizard.focused() != control; ++i) wizard.pressTab();
    return wizard.focused() == control;
}

// Drive c holds a.txt and b.txt. The pages are reached with Space on the
// next button, so the focus moves only as the window moves it; on page 1,
// a.txt is listed, and both a.txt and b.txt are selected in their lists
// when the clicks are wanted, or a.txt is only put in the list without.
void GoToPage(Wizard& wizard, int page, bool clicks) {
    if (page == 0) return;
    wizard.pressSpace();
    if (clicks) {
        wizard.doubleClickFile(0);
        wizard.clickFile(1, Held::None);
        wizard.selectListed({0});
    } else {
        wizard.fillListed({"c:\\a.txt"});
    }
    if (page == 2) {
        ASSERT_TRUE(TabTo(wizard, "cmdNext"));
        wizard.pressSpace();
    }
}

enum class Effect { NextPage, PreviousPage, AsksToExit, AddsFile, RemovesFile, StartsRun };

struct EnterCase {
    const char* name;
    int page;
    const char* button;
    bool byTab;  // else the focus is where the window put it
    Effect effect;
};

void PrintTo(const EnterCase& row, std::ostream* out) {
    *out << row.name;
}

class FormEnter : public testing::TestWithParam<EnterCase> {};

// The button with the focus is drawn as the default, and Enter presses it
// and it alone, however the focus got there.
TEST_P(FormEnter, PressesTheFocusedButton) {
    const EnterCase& row = GetParam();
    TempDrives drives;
    drives.write('c', "a.txt", "a");
    drives.write('c', "b.txt", "b");
    Wizard wizard(drives.table());
    GoToPage(wizard, row.page, row.byTab);
    ASSERT_EQ(wizard.module().CurrentPage, row.page);
    if (row.byTab) {
        ASSERT_TRUE(TabTo(wizard, row.button));
    } else {
        ASSERT_EQ(wizard.focused(), row.button);
    }
    const Strings listedBefore = wizard.listed();
    EXPECT_EQ(wizard.drawnAsDefault(), Strings{row.button});

    wizard.pressEnter();

    const int page = wizard.module().CurrentPage;
    const bool asked = !wizard.boxes().empty() && wizard.boxes().back().title == "Really exit?";
    EXPECT_EQ(page, row.effect == Effect::NextPage       ? row.page + 1
                    : row.effect == Effect::PreviousPage ? row.page - 1
                                                         : row.page);
    EXPECT_EQ(asked, row.effect == Effect::AsksToExit);
    EXPECT_EQ(wizard.shown("txtStatus"), row.effect == Effect::StartsRun);
    Strings listed = listedBefore;
    if (row.effect == Effect::AddsFile) listed = {"c:\\a.txt", "c:\\b.txt"};
    if (row.effect == Effect::RemovesFile) listed = {};
    EXPECT_EQ(wizard.listed(), listed);
}

INSTANTIATE_TEST_SUITE_P(
    EachButtonOfEachPage, FormEnter,
    testing::Values(EnterCase{"WelcomeNextAtStart", 0, "cmdNext", false, Effect::NextPage},
                    EnterCase{"WelcomeExit", 0, "cmdExit", true, Effect::AsksToExit},
                    EnterCase{"FilesNextAsArrived", 1, "cmdNext", false, Effect::NextPage},
                    EnterCase{"FilesNext", 1, "cmdNext", true, Effect::NextPage},
                    EnterCase{"FilesBack", 1, "cmdBack", true, Effect::PreviousPage},
                    EnterCase{"FilesExit", 1, "cmdExit", true, Effect::AsksToExit},
                    EnterCase{"FilesAdd", 1, "cmdAdd", true, Effect::AddsFile},
                    EnterCase{"FilesRemove", 1, "cmdRemove", true, Effect::RemovesFile},
                    EnterCase{"DestinationStart", 2, "cmdNext", true, Effect::StartsRun},
                    EnterCase{"DestinationBack", 2, "cmdBack", true, Effect::PreviousPage},
                    EnterCase{"DestinationExit", 2, "cmdExit", true, Effect::AsksToExit}),
    [](const testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.name); });

// Enter on the welcome page at start goes on; on the files page with the
// focus left on the next button it asks for files, and once the focus is on
// a list it presses the add button, which is then drawn as the default.
TEST(FormEnter, FollowsTheFocusFromTheStart) {
    TempDrives drives;
    drives.write('c', "a.txt", "a");
    Wizard wizard(drives.table());
    wizard.pressEnter();
    ASSERT_EQ(wizard.module().CurrentPage, 1);
    wizard.pressEnter();
    ASSERT_EQ(wizard.boxes().size(), 1u);
    EXPECT_EQ(wizard.boxes()[0].title, "No files");
    EXPECT_TRUE(wizard.listed().empty());

    wizard.clickFile(0, Held::None);
    EXPECT_EQ(wizard.drawnAsDefault(), Strings{"cmdAdd"});
    wizard.pressEnter();
    EXPECT_EQ(wizard.listed(), Strings{"c:\\a.txt"});
    EXPECT_EQ(wizard.module().CurrentPage, 1);
}

class FormEnterInAFolderList : public testing::TestWithParam<Side> {};

// In a folder list, Enter opens the selected folder and presses no button,
// though the add button is drawn as the default on page 1.
TEST_P(FormEnterInAFolderList, OpensTheSelectedFolder) {
    const Side side = GetParam();
    TempDrives drives;
    drives.write('c', "a.txt", "a");
    drives.write('c', "docs/b.txt", "b");
    Wizard wizard(drives.table());
    wizard.click(Button::Next);
    const int page = side == Side::Source ? 1 : 2;
    if (page == 2) {
        wizard.doubleClickFile(0);
        wizard.click(Button::Next);
    }
    ASSERT_EQ(wizard.module().CurrentPage, page);
    const Strings listed = wizard.listed();
    wizard.clickFolder(side, "docs");
    EXPECT_EQ(wizard.drawnAsDefault(), page == 1 ? Strings{"cmdAdd"} : Strings{});

    wizard.pressEnter();

    EXPECT_EQ(wizard.folder(side), "c:\\docs");
    EXPECT_EQ(wizard.module().CurrentPage, page);
    EXPECT_EQ(wizard.listed(), listed);
    EXPECT_FALSE(wizard.shown("txtStatus"));
    EXPECT_TRUE(wizard.boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(BothSides, FormEnterInAFolderList,
                         testing::Values(Side::Source, Side::Backup),
                         [](const testing::TestParamInfo<Side>& info) {
                             return std::string(info.param == Side::Source ? "Source" : "Backup");
                         });

enum class Event { BoxClosed, LeftAndBack, Space, AccessKeyBack };

struct FocusCase {
    const char* name;
    int page;
    const char* focusBefore;
    Event event;
    int pageAfter;
    const char* focusAfter;
    Strings drawnDefault;  // after the event
};

void PrintTo(const FocusCase& row, std::ostream* out) {
    *out << row.name;
}

class FormFocus : public testing::TestWithParam<FocusCase> {};

// After a box closes, after the window is left and activated again, and
// after the control with the focus is disabled or hidden, the focus rests on
// a control: the one that had it if it can take it, else the first of the
// page in tab order. An access key presses its button and leaves the focus
// where the user had it.
TEST_P(FormFocus, RestsOnAControl) {
    const FocusCase& row = GetParam();
    TempDrives drives;
    drives.write('c', "a.txt", "a");
    drives.write('c', "b.txt", "b");
    Wizard wizard(drives.table());
    wizard.useSystemBoxes();
    // A box's place is the next test's; here only where the focus goes.
    if (row.page == 1 && row.event == Event::BoxClosed) {
        wizard.pressSpace();
    } else {
        GoToPage(wizard, row.page, true);
    }
    ASSERT_EQ(wizard.module().CurrentPage, row.page);
    ASSERT_TRUE(TabTo(wizard, row.focusBefore));

    switch (row.event) {
        case Event::BoxClosed:
        case Event::Space:
            wizard.pressSpace();
            break;
        case Event::LeftAndBack:
            wizard.leaveAndComeBack();
            break;
        case Event::AccessKeyBack:
            wizard.pressAlt('b');
            break;
    }

    EXPECT_EQ(wizard.systemBoxes().size(), row.event == Event::BoxClosed ? 1u : 0u);
    EXPECT_EQ(wizard.module().CurrentPage, row.pageAfter);
    EXPECT_EQ(wizard.focused(), row.focusAfter);
    EXPECT_EQ(wizard.drawnAsDefault(), row.drawnDefault);
    EXPECT_EQ(wizard.endings(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    ThreeEvents, FormFocus,
    testing::Values(
        FocusCase{"NoFilesClosed", 1, "cmdNext", Event::BoxClosed, 1, "cmdNext", {"cmdNext"}},
        FocusCase{
            "ReallyExitAnsweredNo", 0, "cmdExit", Event::BoxClosed, 0, "cmdExit", {"cmdExit"}},
        FocusCase{"LeftOnTheWelcome", 0, "cmdNext", Event::LeftAndBack, 0, "cmdNext", {"cmdNext"}},
        FocusCase{
            "LeftOnTheFilesToBackUp", 1, "lstFiles", Event::LeftAndBack, 1, "lstFiles", {"cmdAdd"}},
        FocusCase{"LeftOnTheFileName", 2, "txtFileName", Event::LeftAndBack, 2, "txtFileName", {}},
        FocusCase{"BackDisablesItself", 1, "cmdBack", Event::Space, 0, "cmdNext", {"cmdNext"}},
        FocusCase{
            "BackKeyFromAList", 1, "lstFiles", Event::AccessKeyBack, 0, "cmdNext", {"cmdNext"}},
        FocusCase{"BackKeyFromExit", 1, "cmdExit", Event::AccessKeyBack, 0, "cmdExit", {"cmdExit"}},
        FocusCase{"BackStaysInUse", 2, "cmdBack", Event::Space, 1, "cmdBack", {"cmdBack"}}),
    [](const testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

struct BoxCase {
    const char* name;
    int page;
    Button button;
    const char* title;
};

void PrintTo(const BoxCase& row, std::ostream* out) {
    *out << row.name;
}

class FormBoxes : public testing::TestWithParam<BoxCase> {};

// A box is the window's own, centred over it, and the window takes no input
// while it shows.
TEST_P(FormBoxes, StandOverTheirWindow) {
    const BoxCase& row = GetParam();
    TempDrives drives;
    drives.write('c', "a.txt", "a");
    Wizard wizard(drives.table());
    wizard.useSystemBoxes();
    if (row.page == 1) wizard.click(Button::Next);
    ASSERT_EQ(wizard.module().CurrentPage, row.page);

    wizard.click(row.button);

    ASSERT_EQ(wizard.systemBoxes().size(), 1u);
    const SystemBox& box = wizard.systemBoxes()[0];
    EXPECT_EQ(box.title, row.title);
    constexpr int kFewPixels = 3;
    EXPECT_LE(std::abs(box.offsetX), kFewPixels) << box.offsetX;
    EXPECT_LE(std::abs(box.offsetY), kFewPixels) << box.offsetY;
    EXPECT_TRUE(box.ownedByWindow);
    EXPECT_FALSE(box.windowTakesInput);
    EXPECT_EQ(wizard.endings(), 0);
}

INSTANTIATE_TEST_SUITE_P(EachBox, FormBoxes,
                         testing::Values(BoxCase{"NoFiles", 1, Button::Next, "No files"},
                                         BoxCase{"ReallyExit", 0, Button::Exit, "Really exit?"}),
                         [](const testing::TestParamInfo<BoxCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace stowbin::window::test
