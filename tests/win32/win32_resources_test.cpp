// What Explorer and the loader read from the built programs: the version
// information, the icon and the manifest, read back from each file.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"

namespace {

struct Program {
    const char* path;
    const char* originalFilename;
    bool isWizard;
};

// Names the case by its file rather than by its bytes.
void PrintTo(const Program& program, std::ostream* out) {
    *out << program.originalFilename;
}

const Program kPrograms[] = {
    {STOWBIN_WIZARD_EXE, "stowbin.exe", true},
    {STOWBIN_CLI_EXE, "stowbin-cli.exe", false},
};

using stowbin::platform::win32::Wide;

// The copyright line of LICENSE, which the programs must repeat as it is.
std::string LicenseCopyright() {
    std::ifstream license(STOWBIN_LICENSE);
    std::string line;
    while (std::getline(license, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("Copyright ", 0) == 0) return line;
    }
    return {};
}

class ProgramResources : public testing::TestWithParam<Program> {
protected:
    void SetUp() override {
        const std::wstring path = Wide(GetParam().path);
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        ASSERT_NE(size, 0u) << GetParam().path << " has no version information";
        versionInfo_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, versionInfo_.data()));
        module_ = LoadLibraryExW(path.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << GetParam().path;
    }
    void TearDown() override {
        if (module_ != nullptr) FreeLibrary(module_);
    }

    // A value of the string table the Translation entry points at, or
    // nothing when the table lacks it.
    std::wstring StringValue(const wchar_t* name) {
        struct Translation {
            WORD language;
            WORD codePage;
        }* translation = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(versionInfo_.data(), L"\\VarFileInfo\\Translation",
                            reinterpret_cast<void**>(&translation), &length) ||
            length < sizeof(Translation))
            return L"(no translation)";
        wchar_t key[128];
        swprintf(key, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language,
                 translation->codePage, name);
        wchar_t* value = nullptr;
        if (!VerQueryValueW(versionInfo_.data(), key, reinterpret_cast<void**>(&value), &length))
            return L"(none)";
        return std::wstring(value, length > 0 ? length - 1 : 0);
    }

    std::string Manifest() {
        HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
        if (found == nullptr) return {};
        HGLOBAL loaded = LoadResource(module_, found);
        const char* bytes = static_cast<const char*>(LockResource(loaded));
        return std::string(bytes, SizeofResource(module_, found));
    }

    std::vector<char> versionInfo_;
    HMODULE module_ = nullptr;
};

TEST_P(ProgramResources, FixedVersionIsTheProjects) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(
        VerQueryValueW(versionInfo_.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    const DWORD ms = MAKELONG(STOWBIN_VERSION_MINOR, STOWBIN_VERSION_MAJOR);
    const DWORD ls = MAKELONG(0, STOWBIN_VERSION_PATCH);
    EXPECT_EQ(fixed->dwFileVersionMS, ms);
    EXPECT_EQ(fixed->dwFileVersionLS, ls);
    EXPECT_EQ(fixed->dwProductVersionMS, ms);
    EXPECT_EQ(fixed->dwProductVersionLS, ls);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_P(ProgramResources, StringsNameTheProgramAndItsVersion) {
    EXPECT_EQ(StringValue(L"FileVersion"), Wide(STOWBIN_VERSION));
    EXPECT_EQ(StringValue(L"ProductVersion"), Wide(STOWBIN_VERSION));
    EXPECT_EQ(StringValue(L"ProductName"), L"Stowbin");
    EXPECT_EQ(StringValue(L"CompanyName"), L"The Stowbin developers");
    EXPECT_EQ(StringValue(L"OriginalFilename"), Wide(GetParam().originalFilename));
    EXPECT_EQ(StringValue(L"FileDescription"),
              GetParam().isWizard ? L"Stowbin backup wizard" : L"Stowbin console program");
    const std::string copyright = LicenseCopyright();
    ASSERT_FALSE(copyright.empty()) << "no copyright line in " << STOWBIN_LICENSE;
    EXPECT_EQ(StringValue(L"LegalCopyright"), Wide(copyright));
}

TEST_P(ProgramResources, HasTheIcon) {
    // The lowest-numbered icon group is the one Explorer shows.
    EXPECT_NE(FindResourceW(module_, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)), nullptr);
}

TEST_P(ProgramResources, ManifestRunsAsInvokerOnWindows10And11) {
    const std::string manifest = Manifest();
    ASSERT_FALSE(manifest.empty()) << GetParam().path << " has no manifest";
    EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"),
              std::string::npos);
    // Windows 10 and Windows 11 share one id.
    EXPECT_NE(manifest.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"),
              std::string::npos);
    const std::string version = std::string("version=\"") + STOWBIN_VERSION + ".0\"";
    EXPECT_NE(manifest.find(version), std::string::npos) << "manifest without " << version;
}

TEST_P(ProgramResources, OnlyTheWizardAsksForCommonControlsAndDpi) {
    const std::string manifest = Manifest();
    ASSERT_FALSE(manifest.empty());
    const bool commonControls =
        manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"") !=
        std::string::npos;
    const bool perMonitorV2 = manifest.find(">PerMonitorV2</dpiAwareness>") != std::string::npos;
    EXPECT_EQ(commonControls, GetParam().isWizard);
    EXPECT_EQ(perMonitorV2, GetParam().isWizard);
}

INSTANTIATE_TEST_SUITE_P(BuiltPrograms, ProgramResources, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& info) {
                             return std::string(info.param.isWizard ? "Wizard" : "Console");
                         });

}  // namespace
