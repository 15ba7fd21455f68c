// The folder a run writes into, opened once. Every later operation on the
// run's files works relative to it and never follows a link at a file's own
// name, so renaming or swapping the folder, or planting a link in it, while
// the run goes on cannot send the run to another file.
#pragma once

#include <string>

#include "platform/raw_file.h"

namespace stowbin::platform {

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

    // Deletes the entry with that name unless it is missing, cannot be looked
    // up, or is a folder; a link itself goes, never its target.
    void removeEntry(const std::string& name);

    // Deletes the entry with that name only while it still is that file.
    void removeFile(const std::string& name, const FileIdentity& file);

    // Creates a new file that nothing else is at the name yet, a link
    // included. A private file can be read back through the same handle and
    // is readable by its owner alone.
    enum class Access { Public, Private };
    RawFile createNew(const std::string& name, Access access);

private:
    explicit OutputFolder(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

}  // namespace stowbin::platform
