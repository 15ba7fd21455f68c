// The Win32 window as the system's accessibility layer and its frame see it,
// under Wine: each control's name and role through MSAA, the hidden labels
// that name the fields, and a frame that can be resized without moving any
// control.
#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"
#include "window/win32/frm_main.h"

namespace stowbin::window::win32 {
namespace {

using platform::win32::Narrow;

class NoBoxes final : public MessageBoxes {
public:
    form::MessageAnswer show(HWND, std::string_view prompt, std::string_view, MessageIcon,
                             form::MessageButtons) override {
        ADD_FAILURE() << "a message box: " << prompt;
        return form::MessageAnswer::Ok;
    }
};

// The window on drive c of a folder of its own, shown.
class WizardWindow {
public:
    WizardWindow()
        : m_root(std::filesystem::temp_directory_path() /
                 ("stowbin-msaa-" + std::to_string(std::random_device{}()))),
          m_window(MakeDrives(m_root), m_boxes) {
        m_window.show();
    }
    ~WizardWindow() {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    WizardWindow(const WizardWindow&) = delete;
    WizardWindow& operator=(const WizardWindow&) = delete;

    frmMain* operator->() { return &m_window; }

private:
    static platform::DriveTable MakeDrives(const std::filesystem::path& root) {
        std::filesystem::create_directories(root);
        return platform::DriveTable({{'c', root.string()}});
    }

    std::filesystem::path m_root;
    NoBoxes m_boxes;
    frmMain m_window;
};

struct Accessible {
    std::string name;
    long role = 0;
    bool found = false;
};

// What MSAA tells a screen reader of a control: its name and role.
Accessible ReadAccessible(HWND control) {
    Accessible read;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))) ||
        object == nullptr) {
        return read;
    }
    read.found = true;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    if (object->get_accName(self, &name) == S_OK && name != nullptr) {
        read.name = Narrow(std::wstring(name, SysStringLen(name)));
        SysFreeString(name);
    }
    VARIANT role{};
    if (object->get_accRole(self, &role) == S_OK && role.vt == VT_I4) read.role = role.lVal;
    object->Release();
    return read;
}

std::string ClassOf(HWND window) {
    wchar_t name[64]{};
    GetClassNameW(window, name, 64);
    return Narrow(name);
}

struct Field {
    const char* control;
    std::string name;
    // Whether Wine's MSAA names this kind of control by its label; Wine 8
    // does so for an edit box only, and reads any other control's own text.
    bool wineReadsTheLabel;
};

// Each control a user operates, with what a screen reader calls it.
std::map<std::string, HWND> FieldsOf(const FrmMainUi& ui) {
    return {{"drvDrives", ui.drvDrives->handle()},
            {"fleFiles", ui.fleFiles->handle()},
            {"dirDirectories", ui.dirDirectories->handle()},
            {"lstFiles", ui.lstFiles->handle()},
            {"dirBackupDirectories", ui.dirBackupDirectories->handle()},
            {"drvBackupDrives", ui.drvBackupDrives->handle()},
            {"txtFileName", ui.txtFileName->handle()},
            {"txtStatus", ui.txtStatus->handle()}};
}

const Field kFields[] = {
    {"drvDrives", "Source drive", false},
    {"fleFiles", "Files in the folder", false},
    {"dirDirectories", "Folders", false},
    {"lstFiles", "Files to back up", false},
    {"dirBackupDirectories", "Backup folder", false},
    {"drvBackupDrives", "Backup drive", false},
    {"txtFileName", "File name", true},
    {"txtStatus", "Log", false},
};

class Win32FrmMain : public testing::Test {
protected:
    static void SetUpTestSuite() { CoInitialize(nullptr); }
    static void TearDownTestSuite() { CoUninitialize(); }
};

// The system's accessibility layer names a field with no caption of its
// own by the static label before it in creation order, passing over hidden
// controls that are not labels and stopping at a tab stop it can see. Each
// field's is a hidden label of its own, so the tab order is the same.
TEST_F(Win32FrmMain, EachFieldFollowsAHiddenLabelThatNamesIt) {
    WizardWindow window;
    const auto fields = FieldsOf(window->controls());
    for (const Field& field : kFields) {
        HWND control = fields.at(field.control);
        HWND label = GetWindow(control, GW_HWNDPREV);
        ASSERT_NE(label, nullptr) << field.control;
        EXPECT_EQ(ClassOf(label), "Static") << field.control;
        EXPECT_EQ(WindowText(label), field.name) << field.control;
        const LONG style = GetWindowLongW(label, GWL_STYLE);
        EXPECT_FALSE(style & WS_VISIBLE) << field.control;
        EXPECT_FALSE(style & WS_TABSTOP) << field.control;
        EXPECT_TRUE(style & SS_NOPREFIX) << field.control;
    }
}

// What Wine's MSAA reads back: the edit box named by its label, as
// Windows names every field, and every label's text as its name. What it
// reads for the other fields is printed for the record.
TEST_F(Win32FrmMain, MsaaReadsTheFieldsItCanByTheirLabelsAndEveryLabelsText) {
    WizardWindow window;
    const FrmMainUi& ui = window->controls();
    const auto fields = FieldsOf(ui);
    for (const Field& field : kFields) {
        const Accessible read = ReadAccessible(fields.at(field.control));
        ASSERT_TRUE(read.found) << field.control;
        if (field.wineReadsTheLabel) {
            EXPECT_EQ(read.name, field.name) << field.control;
            EXPECT_EQ(read.role, ROLE_SYSTEM_TEXT) << field.control;
        }
        std::cout << field.control << ": name \"" << read.name << "\", role " << read.role << "\n";
    }
    const std::pair<const Label*, std::string> labels[] = {
        {ui.lblWelcome.get(),
         "Welcome to Varnek & Dorsk's Stowbin! This is the ultimate tool for "
         "backing up all of your important files. Please click 'Next' to "
         "proceed."},
        {ui.lblWarning.get(),
         "Warning: Please note that this should NOT be used as a real backup tool, as it is a "
         "submission to the \"Bofflewit\" contest at Brightmoot '04, and is unable to restore "
         "files from the backup."},
        {ui.lblFileSelector.get(), "Please select files to back up, and add them to the list."},
        {ui.lblSelect.get(), "Please select a name and folder for the backup file."},
        {ui.lblCurrentFileProgressH.get(), "Current file progress:"},
        {ui.lblCurrentFileProgress.get(), "0"},
        {ui.lblCurrentFileProgressP.get(), "kB out of 0 kB"},
    };
    for (const auto& [label, text] : labels) EXPECT_EQ(ReadAccessible(label->handle()).name, text);

    // A progress count is read as it is shown.
    ui.lblCurrentFileProgressP->storeCaption("kB out of 12 kB");
    ui.lblCurrentFileProgressP->applyCaption();
    EXPECT_EQ(ReadAccessible(ui.lblCurrentFileProgressP->handle()).name, "kB out of 12 kB");
}

// The sizable frame with both boxes; the controls keep their places when
// the window grows, shrinks or is maximised.
TEST_F(Win32FrmMain, TheFrameIsSizableAndResizingMovesNothing) {
    WizardWindow window;
    HWND frame = window->handle();
    const LONG style = GetWindowLongW(frame, GWL_STYLE);
    for (const LONG bit : {WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX})
        EXPECT_EQ(style & bit, bit) << std::hex << bit;

    const auto places = [frame] {
        std::vector<std::pair<HWND, RECT>> found;
        EnumChildWindows(
            frame,
            [](HWND child, LPARAM into) {
                RECT box{};
                GetWindowRect(child, &box);
                MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&box), 2);
                reinterpret_cast<std::vector<std::pair<HWND, RECT>>*>(into)->push_back(
                    {child, box});
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    };
    const auto before = places();
    ASSERT_GT(before.size(), 30u);
    RECT outside{};
    GetWindowRect(frame, &outside);
    const int width = outside.right - outside.left;
    const int height = outside.bottom - outside.top;
    const auto unmoved = [&](const char* after) {
        const auto now = places();
        ASSERT_EQ(now.size(), before.size()) << after;
        for (std::size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(now[i].first, before[i].first) << after;
            EXPECT_TRUE(EqualRect(&now[i].second, &before[i].second))
                << after << ": control " << GetDlgCtrlID(now[i].first);
        }
    };
    for (const auto& [grow, shrink] : {std::pair{200, 150}, std::pair{-300, -150}}) {
        SetWindowPos(frame, nullptr, 0, 0, width + grow, height + shrink,
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        RECT resized{};
        GetWindowRect(frame, &resized);
        EXPECT_EQ(resized.right - resized.left, width + grow);
        unmoved(grow > 0 ? "grown" : "shrunk");
    }
    ShowWindow(frame, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(frame));
    unmoved("maximised");
    ShowWindow(frame, SW_RESTORE);
    unmoved("restored");
}

}  // namespace
}  // namespace stowbin::window::win32
