// What Explorer and the loader read from the built programs and, in the
// Release build, the installer: the version information, the icon and the
// manifest, read back from each file.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"

namespace {

// Opens each built executable as data, without running it, and compares its embedded resources
// with the project's version macros, license line and icon file. The rows of kPrograms
// parameterise one fixture: SetUp copies the version block and maps the module, the tests read
// through the fixture's helpers and the free functions above it, and TearDown unmaps. Icons are
// compared as sorted lists of image bytes, so the order of images doesn't matter. The last test
// repeats the icon check on an uninstaller named by the environment, and maps that file itself
// without the fixture.
enum class Kind { Wizard, Console, Installer };

// The description is wide because it is compared directly with StringValue; the two narrow strings
// go through Wide first.
struct Program {
    const char* path;
    const char* originalFilename;
    const wchar_t* description;
    Kind kind;
};

// Names the case by its file rather than by its bytes.
void PrintTo(const Program& program, std::ostream* out) {
    *out << program.originalFilename;
}

// The installer's row exists only where the build defines STOWBIN_INSTALLER_EXE; otherwise the
// suite covers just the first two.
const Program kPrograms[] = {
    {STOWBIN_WIZARD_EXE, "stowbin.exe", L"Stowbin backup wizard", Kind::Wizard},
    {STOWBIN_CLI_EXE, "stowbin-cli.exe", L"Stowbin console program", Kind::Console},
#ifdef STOWBIN_INSTALLER_EXE
    {STOWBIN_INSTALLER_EXE, "stowbin-setup.exe", L"Stowbin setup", Kind::Installer},
#endif
};

using stowbin::platform::win32::Wide;

// The copyright line of LICENSE, which the programs must repeat as it is.
std::string LicenseCopyright() {
    std::ifstream license(STOWBIN_LICENSE);
    std::string line;
    // A license that can't be opened yields no lines, so the result is empty, and the caller
    // asserts against that.
    while (std::getline(license, line)) {
        // A carriage return left on the line would make the comparison with LegalCopyright fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("Copyright ", 0) == 0) return line;
    }
    return {};
}

using Images = std::vector<std::string>;

// The images of an icon file, in order of their bytes.
Images IconFileImages(const char* path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    // Reads a little-endian number by starting at its last byte: 34 12 becomes 0x12, then 0x1234.
    // Because at() checks bounds, a missing file throws at the count below instead of giving an
    // empty list.
    auto number = [&bytes](std::size_t at, int size) {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
        return value;
    };
    Images images;
    // The count sits at offset 4 of a 6-byte header, and 16-byte entries follow. Within an entry
    // the image's size is at 8 and its file offset at 12, so the second entry starts at 22 and has
    // them at 30 and 34.
    for (std::uint32_t i = 0, count = number(4, 2); i < count; ++i)
        images.push_back(bytes.substr(number(6 + 16 * i + 12, 4), number(6 + 16 * i + 8, 4)));
    std::sort(images.begin(), images.end());
    return images;
}

// Copies the resource, so the string stays usable after the module is freed. A missing resource
// comes back empty, which is what the callers test for.
std::string ResourceBytes(HMODULE module, const wchar_t* name, const wchar_t* type) {
    HRSRC found = FindResourceW(module, name, type);
    if (found == nullptr) return {};
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return std::string(bytes, SizeofResource(module, found));
}

// The images of the file's first icon group, the one Explorer shows, in
// order of their bytes.
Images FirstIconImages(HMODULE module) {
    const wchar_t* first = nullptr;
    // The lambda captures nothing, as it must to serve as a C callback, so the address of first
    // travels in the LONG_PTR argument. An integer name is a value, not a pointer to text, and can
    // be kept after the enumeration ends.
    EnumResourceNamesW(
        module, MAKEINTRESOURCEW(14),
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
            // A group named by a string is one these files never have.
            if (IS_INTRESOURCE(name)) *reinterpret_cast<const wchar_t**>(found) = name;
            // Stops after the first group, whether or not it was kept.
            return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&first));
    if (first == nullptr) return {};
    // A group's entries are 14 bytes after a 6-byte header; each ends in
    // the number of its image.
    const std::string group = ResourceBytes(module, first, MAKEINTRESOURCEW(14));
    Images images;
    // Only whole entries are read: a 34-byte group has them at 6 and 20, and the loop ends at 34.
    for (std::size_t at = 6; at + 14 <= group.size(); at += 14) {
        // The casts to unsigned char keep a byte of 0x80 or more from being sign-extended into the
        // other half. Bytes 05 01 give image 0x0105.
        const auto id = static_cast<WORD>(static_cast<unsigned char>(group[at + 12]) |
                                          static_cast<unsigned char>(group[at + 13]) << 8);
        // An image the group names but the file lacks adds an empty string, so the lists then
        // differ.
        images.push_back(ResourceBytes(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3)));
    }
    std::sort(images.begin(), images.end());
    return images;
}

class ProgramResources : public testing::TestWithParam<Program> {
protected:
    // A failed ASSERT here skips the test's body, but TearDown still runs, which is why it checks
    // module_ for null.
    void SetUp() override {
        const std::wstring path = Wide(GetParam().path);
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        ASSERT_NE(size, 0u) << GetParam().path << " has no version information";
        versionInfo_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, versionInfo_.data()));
        // These flags map the file for its resources only; none of its code runs.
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
        // Matches the layout of one language and code page pair. Only the first pair is used, even
        // if the block lists more.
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
        // Language 0x0409 with code page 0x04b0 gives \StringFileInfo\040904b0\FileVersion. The
        // longest name asked for here makes a key of 41 characters, well within the buffer.
        swprintf(key, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language,
                 translation->codePage, name);
        wchar_t* value = nullptr;
        // The bracketed markers are returned as ordinary text, so a missing entry appears in the
        // failure message as a mismatch.
        if (!VerQueryValueW(versionInfo_.data(), key, reinterpret_cast<void**>(&value), &length))
            return L"(none)";
        // For strings the length counts the terminating null: "Stowbin" reports 8 and 7 are kept.
        // The test for zero stops the subtraction from wrapping round.
        return std::wstring(value, length > 0 ? length - 1 : 0);
    }

    std::string Manifest() {
        return ResourceBytes(module_, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    }

    // VerQueryValueW hands out pointers into this buffer, so it must not be resized while one is
    // in use.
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
    // MAKELONG takes the low word first. Version 2.5.7 gives 0x00020005 here and 0x00070000 below,
    // with the fourth part zero.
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
    EXPECT_EQ(StringValue(L"FileDescription"), GetParam().description);
    const std::string copyright = LicenseCopyright();
    // Stops here, so that an empty expected value is never compared with the program's string.
    ASSERT_FALSE(copyright.empty()) << "no copyright line in " << STOWBIN_LICENSE;
    EXPECT_EQ(StringValue(L"LegalCopyright"), Wide(copyright));
}

TEST_P(ProgramResources, IconIsTheWizardsIcon) {
    const Images icon = IconFileImages(STOWBIN_ICON);
    ASSERT_FALSE(icon.empty()) << "no images in " << STOWBIN_ICON;
    // EXPECT_TRUE on the comparison keeps raw image bytes out of the failure output, which
    // EXPECT_EQ would print.
    EXPECT_TRUE(FirstIconImages(module_) == icon) << "not the images of " << STOWBIN_ICON;
}

TEST_P(ProgramResources, ManifestAsksForItsLevelOnWindows10And11) {
    const std::string manifest = Manifest();
    ASSERT_FALSE(manifest.empty()) << GetParam().path << " has no manifest";
    // The installer writes under Program Files; the programs never need to.
    const char* level = GetParam().kind == Kind::Installer ? "requireAdministrator" : "asInvoker";
    // This is a plain text search, so the manifest's spacing, quotes and attribute order must
    // match exactly.
    EXPECT_NE(manifest.find(std::string("<requestedExecutionLevel level=\"") + level + "\""),
              std::string::npos)
        << "manifest without " << level;
    // Windows 10 and Windows 11 share one id.
    EXPECT_NE(manifest.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"),
              std::string::npos);
}

TEST_P(ProgramResources, ProgramsManifestsCarryTheirVersion) {
    if (GetParam().kind == Kind::Installer) GTEST_SKIP() << "the installer's manifest is NSIS's";
    // Manifest versions have four parts, so a STOWBIN_VERSION of 2.5.7 is looked for as 2.5.7.0.
    const std::string version = std::string("version=\"") + STOWBIN_VERSION + ".0\"";
    EXPECT_NE(Manifest().find(version), std::string::npos) << "manifest without " << version;
}

// The console has no controls, and only the wizard draws for each
// monitor's resolution.
TEST_P(ProgramResources, CommonControlsAndDpiAsEachNeeds) {
    const std::string manifest = Manifest();
    ASSERT_FALSE(manifest.empty());
    const bool commonControls =
        manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"") !=
        std::string::npos;
    const bool perMonitorV2 = manifest.find(">PerMonitorV2</dpiAwareness>") != std::string::npos;
    // Equality checks both directions: a console program that gains the dependency fails just as a
    // wizard that loses it does.
    EXPECT_EQ(commonControls, GetParam().kind != Kind::Console);
    EXPECT_EQ(perMonitorV2, GetParam().kind == Kind::Wizard);
}

// The kind becomes the suffix of each test's name. GoogleTest needs these to be unique, so a
// second program of an existing kind would need a different naming scheme.
INSTANTIATE_TEST_SUITE_P(BuiltPrograms, ProgramResources, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& info) {
                             switch (info.param.kind) {
                                 case Kind::Wizard:
                                     return std::string("Wizard");
                                 case Kind::Console:
                                     return std::string("Console");
                                 case Kind::Installer:
                                     return std::string("Installer");
                             }
                             return std::string();
                         });

// The uninstaller an install wrote, named by STOWBIN_UNINSTALLER; the
// installer's test runs it.
TEST(InstalledUninstaller, DISABLED_HasTheWizardsIcon) {
    // The DISABLED_ prefix keeps this out of ordinary runs; it needs
    // --gtest_also_run_disabled_tests as well as the variable.
    const char* path = std::getenv("STOWBIN_UNINSTALLER");
    ASSERT_NE(path, nullptr) << "STOWBIN_UNINSTALLER names no uninstaller";
    HMODULE module = LoadLibraryExW(Wide(path).c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr) << path;
    const Images icon = IconFileImages(STOWBIN_ICON);
    ASSERT_FALSE(icon.empty());
    EXPECT_TRUE(FirstIconImages(module) == icon) << "not the images of " << STOWBIN_ICON;
    FreeLibrary(module);
}

}  // namespace
