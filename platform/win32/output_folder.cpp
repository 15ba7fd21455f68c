#include "platform/output_folder.h"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <random>
#include <vector>

#include "platform/file_error.h"
#include "platform/win32/nt_files.h"
#include "platform/win32/system_errors.h"
#include "platform/win32/wide_text.h"

namespace stowbin::platform {

namespace {

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool isMissing(long status) {
    const DWORD code = RtlNtStatusToDosError(status);
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// An entry of the folder opened to be looked at, or deleted, itself: a link
// at the name is the link, not its target.
class Entry {
public:
    Entry(HANDLE folder, const std::string& name, ACCESS_MASK access)
        : m_status(win32::OpenInFolder(folder, name, access | FILE_READ_ATTRIBUTES, FILE_OPEN, 0,
                                       kShareAll, m_handle)) {}
    ~Entry() {
        if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    bool opened() const { return m_status == 0; }
    bool missing() const { return isMissing(m_status); }
    FileError error() const { return win32::NtFileError(m_status); }
    HANDLE handle() const { return m_handle; }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    long m_status;
};

// A reparse point that stands for another name (a symbolic link, a
// junction), as against one that holds a file's data elsewhere.
bool isLink(HANDLE entry) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(entry, FileAttributeTagInfo, &tag, sizeof tag)) return false;
    return IsReparseTagNameSurrogate(tag.ReparseTag);
}

// Whether the system's own path for the entry is the folder's and its name,
// and not that of a file elsewhere reached through it.
bool reachesOwnName(HANDLE folder, const std::string& name, HANDLE entry) {
    std::wstring expected = win32::FinalPathOf(folder);
    if (expected.empty()) return false;
    if (expected.back() != L'\\') expected += L'\\';
    expected += win32::Wide(name);
    return win32::FinalPathOf(entry) == expected;
}

// A named mutex may be taken again by the thread that holds it, so the
// folders this process has locked are also kept here, and a second lock of
// one of them is refused as another process's would be. Each is kept with
// its mutex, by which it is forgotten again.
struct HeldLock {
    NativeHandle mutex;
    FileIdentity folder;
};
std::mutex g_lockedGuard;
std::vector<HeldLock> g_locked;

void forgetLock(NativeHandle mutex) {
    const std::lock_guard<std::mutex> guard(g_lockedGuard);
    std::erase_if(g_locked, [mutex](const HeldLock& held) { return held.mutex == mutex; });
}

// A name no user would pick, for a file that is to have none.
std::string unnamedFileName() {
    std::random_device random;
    return ".stowbin-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(random()) +
           ".tmp";
}

// Releases the lock, then closes the folder.
void release(NativeHandle& folder, NativeHandle& lock) {
    if (lock != kNoHandle) {
        forgetLock(lock);
        ReleaseMutex(win32::ToHandle(lock));
        CloseHandle(win32::ToHandle(lock));
    }
    if (folder != kNoHandle) CloseHandle(win32::ToHandle(folder));
    folder = kNoHandle;
    lock = kNoHandle;
}

}  // namespace

// A newly created file and its identity. A file whose identity cannot be
// read is deleted again at once: nothing could tell it from another later.
RawFile OutputFolder::adoptCreated(const std::string&, NativeHandle handle) const {
    const HANDLE file = win32::ToHandle(handle);
    try {
        return RawFile(handle, win32::InfoOf(file).identity);
    } catch (const FileError&) {
        win32::MarkForDeletion(file, true);
        CloseHandle(file);
        throw;
    }
}

OutputFolder::OutputFolder(OutputFolder&& other) noexcept : m_fd(other.m_fd), m_lock(other.m_lock) {
    other.m_fd = kNoHandle;
    other.m_lock = kNoHandle;
}

OutputFolder& OutputFolder::operator=(OutputFolder&& other) noexcept {
    if (this != &other) {
        release(m_fd, m_lock);
        m_fd = other.m_fd;
        m_lock = other.m_lock;
        other.m_fd = kNoHandle;
        other.m_lock = kNoHandle;
    }
    return *this;
}

OutputFolder::~OutputFolder() {
    release(m_fd, m_lock);
}

OutputFolder OutputFolder::open(const std::string& nativePath) {
    const HANDLE folder =
        CreateFileW(win32::ApiPath(nativePath).c_str(),
                    FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) throw win32::LastFileError();
    OutputFolder opened(win32::FromHandle(folder));
    if ((win32::InfoOf(folder).attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        throw FileError(ENOTDIR);
    return opened;
}

// The mutex is named after the folder's identity, so every path to the
// folder meets the same lock; the system hands it on as abandoned when its
// holder dies, and a wait that gets it so has it all the same.
bool OutputFolder::tryLock() {
    if (m_lock != kNoHandle) return true;
    const FileIdentity folder = win32::InfoOf(win32::ToHandle(m_fd)).identity;
    const std::wstring name = L"Global\\stowbin-folder-" + std::to_wstring(folder.device) + L"-" +
                              std::to_wstring(folder.inode);
    const std::lock_guard<std::mutex> guard(g_lockedGuard);
    if (std::any_of(g_locked.begin(), g_locked.end(),
                    [&](const HeldLock& held) { return held.folder == folder; }))
        return false;
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    // A system that cannot make the lock is not refused, as on a file
    // system that cannot lock.
    if (mutex == nullptr) return true;
    const DWORD waited = WaitForSingleObject(mutex, 0);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return waited != WAIT_TIMEOUT;
    }
    m_lock = win32::FromHandle(mutex);
    g_locked.push_back({m_lock, folder});
    return true;
}

EntryKind OutputFolder::kindOf(const std::string& name) const {
    const Entry entry(win32::ToHandle(m_fd), name, 0);
    if (entry.missing()) return EntryKind::Missing;
    if (!entry.opened()) throw entry.error();
    const DWORD attributes = win32::InfoOf(entry.handle()).attributes;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return EntryKind::Link;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::Folder;
    switch (GetFileType(entry.handle())) {
        case FILE_TYPE_DISK:
            return EntryKind::File;
        case FILE_TYPE_PIPE:
            return EntryKind::Fifo;
        default:
            return EntryKind::Device;
    }
}

// A link is deleted itself and a plain file only while it has no other
// name, each through the handle it was looked at by. Both must also be what
// the handle reaches: Wine shows a Unix symlink as its target, and deletes
// the target through it, but gives the handle the target's path.
bool OutputFolder::removeEntry(const std::string& name) {
    const Entry entry(win32::ToHandle(m_fd), name, DELETE);
    // What cannot be looked up is not deleted; creating the file then says why.
    if (!entry.opened()) return true;
    const win32::OpenFileInfo info = win32::InfoOf(entry.handle());
    const bool link =
        (info.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && isLink(entry.handle());
    const DWORD notFile = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
    const bool plainFile = (info.attributes & notFile) == 0 && info.links == 1 &&
                           GetFileType(entry.handle()) == FILE_TYPE_DISK;
    if (!link && !plainFile) return false;
    if (!reachesOwnName(win32::ToHandle(m_fd), name, entry.handle())) return false;
    if (!win32::MarkForDeletion(entry.handle(), true)) throw win32::LastFileError();
    return true;
}

// The file is deleted through the handle its identity was read from, so
// nothing put at the name in between can be deleted in its place.
bool OutputFolder::removeFile(const std::string& name, const FileIdentity& file) {
    const Entry entry(win32::ToHandle(m_fd), name, DELETE);
    if (entry.missing()) return false;
    if (!entry.opened()) throw entry.error();
    if (win32::InfoOf(entry.handle()).identity != file) return false;
    if (!win32::MarkForDeletion(entry.handle(), true)) throw win32::LastFileError();
    return true;
}

RawFile OutputFolder::createNew(const std::string& name, Access access) {
    const bool isPrivate = access == Access::Private;
    // A private file is shared with nobody but a deleter; a public one may
    // also be read while it is written.
    const ACCESS_MASK rights = (isPrivate ? GENERIC_READ : 0) | GENERIC_WRITE | DELETE;
    const ULONG share = isPrivate ? FILE_SHARE_DELETE : FILE_SHARE_READ | FILE_SHARE_DELETE;
    HANDLE file = INVALID_HANDLE_VALUE;
    const long status = win32::OpenInFolder(win32::ToHandle(m_fd), name, rights, FILE_CREATE,
                                            FILE_NON_DIRECTORY_FILE, share, file);
    if (status != 0) throw win32::NtFileError(status);
    return adoptCreated(name, win32::FromHandle(file));
}

// Windows has no file without a name, so the file gets one nobody would
// pick and is marked to be deleted when its handle closes: if the process
// dies, the system deletes it. Naming it clears the mark.
RawFile OutputFolder::createUnnamed() {
    HANDLE file = INVALID_HANDLE_VALUE;
    long status = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        status = win32::OpenInFolder(win32::ToHandle(m_fd), unnamedFileName(),
                                     GENERIC_READ | GENERIC_WRITE | DELETE, FILE_CREATE,
                                     FILE_NON_DIRECTORY_FILE, FILE_SHARE_DELETE, file);
        if (status == 0 || win32::NtFileError(status).errnum() != EEXIST) break;
    }
    if (status != 0) throw win32::NtFileError(status);
    if (!win32::MarkForDeletion(file, true)) {
        const FileError error = win32::LastFileError();
        CloseHandle(file);
        throw error;
    }
    return adoptCreated("", win32::FromHandle(file));
}

void OutputFolder::nameFile(const RawFile& file, const std::string& name) {
    const HANDLE handle = win32::ToHandle(file.m_fd);
    const long status = win32::RenameInFolder(handle, win32::ToHandle(m_fd), name, false);
    if (status != 0) throw win32::NtFileError(status);
    if (!win32::MarkForDeletion(handle, false)) throw win32::LastFileError();
}

void OutputFolder::replace(const std::string& from, const std::string& to) {
    const Entry entry(win32::ToHandle(m_fd), from, DELETE);
    if (!entry.opened()) throw entry.error();
    const long status = win32::RenameInFolder(entry.handle(), win32::ToHandle(m_fd), to, true);
    if (status != 0) throw win32::NtFileError(status);
}

// The folder's handle may list and traverse only, and a flush needs the
// right to write, so the folder is opened again through that handle (an
// empty name relative to it) with the right to add a file, which this run
// has used already. A file system that cannot flush a folder says so with
// ERROR_INVALID_FUNCTION, and its names are then as safe as it keeps them.
void OutputFolder::flush() {
    UNICODE_STRING self{};
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &self, 0, win32::ToHandle(m_fd), nullptr);
    IO_STATUS_BLOCK status{};
    HANDLE folder = INVALID_HANDLE_VALUE;
    const NTSTATUS opened = NtCreateFile(
        &folder, FILE_ADD_FILE | SYNCHRONIZE, &attributes, &status, nullptr, 0, kShareAll,
        FILE_OPEN, FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (opened != 0) throw win32::NtFileError(opened);
    const bool flushed = FlushFileBuffers(folder) != FALSE;
    const DWORD error = GetLastError();
    CloseHandle(folder);
    if (!flushed && error != ERROR_INVALID_FUNCTION) throw FileError(win32::ErrnoOf(error));
}

std::optional<std::int64_t> OutputFolder::sizeIfNames(const std::string& name,
                                                      const FileIdentity& file) const {
    const Entry entry(win32::ToHandle(m_fd), name, 0);
    if (!entry.opened()) return std::nullopt;
    try {
        const win32::OpenFileInfo info = win32::InfoOf(entry.handle());
        const DWORD notFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
        if ((info.attributes & notFile) != 0 || info.identity != file) return std::nullopt;
        return info.size;
    } catch (const FileError&) {
        return std::nullopt;
    }
}

}  // namespace stowbin::platform
