/*
 * Wraps the system calls that look at, open, rename and delete files through handles. A caller
 * opens an entry with OpenInFolder, can check it with InfoOf, and then renames or marks it through
 * the same handle, so what was checked is what gets changed. Failures are reported in different
 * ways: an exception, an empty path, an NT status, or false with the reason in GetLastError.
 */
#include "platform/win32/nt_files.h"

#include <winternl.h>

#include <vector>

#include "platform/win32/system_errors.h"
#include "platform/win32/wide_text.h"

namespace stowbin::platform::win32 {

OpenFileInfo InfoOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) throw LastFileError();
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined;
    // high 1 and low 0 give 4294967296.
    const auto join = [](DWORD high, DWORD low) {
        return (static_cast<std::uint64_t>(high) << 32) | low;
    };
    return OpenFileInfo{
        FileIdentity{info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow)},
        static_cast<std::int64_t>(join(info.nFileSizeHigh, info.nFileSizeLow)),
        info.dwFileAttributes, info.nNumberOfLinks};
}

std::wstring FinalPathOf(HANDLE file) {
    constexpr DWORD kForm = FILE_NAME_NORMALIZED | VOLUME_NAME_NT;
    // This size counts the terminating null, but a call that succeeds returns the length without
    // it, so used < size means the path fitted. If the path grew in between, used is the new size
    // needed and the loop tries again; a failure gives 0 and so an empty path.
    DWORD size = GetFinalPathNameByHandleW(file, nullptr, 0, kForm);
    while (size > 0) {
        std::wstring path(size, L'\0');
        const DWORD used = GetFinalPathNameByHandleW(file, path.data(), size, kForm);
        if (used < size) {
            path.resize(used);
            return path;
        }
        size = used;
    }
    return L"";
}

long OpenInFolder(HANDLE folder, const std::string& name, ACCESS_MASK access, ULONG disposition,
                  ULONG options, ULONG share, HANDLE& file) {
    std::wstring wide = Wide(name);
    // A separator would reach into another folder; NT names have none.
    if (wide.empty() || wide.find_first_of(L"\\/") != std::wstring::npos)
        return static_cast<long>(0xC0000033L);  // STATUS_OBJECT_NAME_INVALID
    UNICODE_STRING objectName;
    objectName.Buffer = wide.data();
    // Length is in bytes, without a terminator: "abc" gives 6.
    objectName.Length = static_cast<USHORT>(wide.size() * sizeof(wchar_t));
    objectName.MaximumLength = objectName.Length;
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &objectName, OBJ_CASE_INSENSITIVE, folder, nullptr);
    IO_STATUS_BLOCK status{};
    file = INVALID_HANDLE_VALUE;
    // FILE_SYNCHRONOUS_IO_NONALERT makes later reads and writes on the handle wait until done, and
    // the system requires SYNCHRONIZE access with it.
    const NTSTATUS result = NtCreateFile(
        &file, access | SYNCHRONIZE, &attributes, &status, nullptr, FILE_ATTRIBUTE_NORMAL, share,
        disposition, options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (result != 0) file = INVALID_HANDLE_VALUE;
    return result;
}

long RenameInFolder(HANDLE file, HANDLE folder, const std::string& name, bool replace) {
    const std::wstring wide = Wide(name);
    // The structure already has room for one character, so the name fits with space to spare; it
    // needs no terminator because FileNameLength gives its bytes.
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFORMATION) +
                                      wide.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
    // Without replace, a name already taken makes the call fail and leaves the existing file
    // alone.
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = folder;
    info->FileNameLength = static_cast<ULONG>(wide.size() * sizeof(wchar_t));
    wide.copy(info->FileName, wide.size());
    IO_STATUS_BLOCK status{};
    return NtSetInformationFile(file, &status, info, static_cast<ULONG>(buffer.size()),
                                FileRenameInformation);
}

bool MarkForDeletion(HANDLE file, bool deleted) {
    FILE_DISPOSITION_INFO disposition{};
    // OutputFolder::nameFile() passes false after its rename, so that a file createUnnamed()
    // marked outlives its handle.
    disposition.DeleteFile = deleted ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

}  // namespace stowbin::platform::win32
