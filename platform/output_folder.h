// The folder a run writes into, opened once. Every later operation on the
// run's files works relative to it and never follows a link at a file's own
// name, so renaming or swapping the folder, or planting a link in it, while
// the run goes on cannot send the run to another file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/raw_file.h"

namespace stowbin::platform {

// What stands at a name in the folder, links not followed.
enum class EntryKind { Missing, File, Link, Folder, Device, Fifo, Socket };

class OutputFolder {
public:
    OutputFolder() = default;
    OutputFolder(OutputFolder&& other) noexcept;
    OutputFolder& operator=(OutputFolder&& other) noexcept;
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    ~OutputFolder();  // also releases the lock

    // Follows links on the way, as the user named the folder.
    static OutputFolder open(const std::string& nativePath);

    // Takes the folder's lock without waiting; false when another process
    // holds it. The kernel drops it with its holder, so a killed run never
    // blocks the next one. A file system that cannot lock is not refused.
    bool tryLock();

    EntryKind kindOf(const std::string& name) const;

    // Deletes the entry with that name, a link itself and never its target;
    // true, deleting nothing, when the name is missing or cannot be looked
    // up (creating the file then says why). False, deleting nothing, for a
    // folder, and where the system cannot show that the entry is a link or
    // a file with no other name: what stands there may be another file's,
    // as a link the system shows as its target would be.
    bool removeEntry(const std::string& name);

    // Deletes the entry with that name only while it still is that file;
    // false when the name is missing or names something else. Any other
    // failure, a lookup that is refused included, raises FileError.
    bool removeFile(const std::string& name, const FileIdentity& file);

    // Creates a new file that nothing else is at the name yet, a link
    // included. A private file can be read back through the same handle and
    // is readable by its owner alone.
    enum class Access { Public, Private };
    RawFile createNew(const std::string& name, Access access);

    // Creates a file for writing that has no name in the folder until
    // nameFile gives it one, so that nothing of it stays behind if the
    // process dies. Raises FileError(EOPNOTSUPP) where the file system has
    // no such files.
    RawFile createUnnamed();
    // Gives a file from createUnnamed the name, which must be free.
    void nameFile(const RawFile& file, const std::string& name);

    // Renames `from` to `to` in one step, replacing what `to` named.
    void replace(const std::string& from, const std::string& to);

    // Writes the folder's names through to the disk, so that a name given
    // or replaced survives a crash. A file system that keeps no such order
    // of its own (it refuses the call as meaningless) is not refused.
    void flush();

    // The size of the file at the name, if the name still names that file.
    std::optional<std::int64_t> sizeIfNames(const std::string& name,
                                            const FileIdentity& file) const;

private:
    explicit OutputFolder(NativeHandle handle) : m_fd(handle) {}
    RawFile adoptCreated(const std::string& name, NativeHandle handle) const;
    NativeHandle m_fd = kNoHandle;
    NativeHandle m_lock = kNoHandle;  // the lock's own handle, where the system needs one
};

}  // namespace stowbin::platform
