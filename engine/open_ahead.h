// Opens the listed files ahead of the frequency pass, a batch at a time on
// the pool, and reads and counts the small ones there too, so that the pass's
// own thread spends its time staging. With many small files, opening one (a
// look at the name, the open, a look at what was opened) and reading it are
// most of what a file costs.
#pragma once

#include <cstddef>
#include <exception>
#include <future>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/code_tree.h"
#include "engine/host.h"
#include "engine/io_buffer.h"
#include "engine/workers.h"
#include "platform/drives.h"
#include "platform/raw_file.h"

namespace stowbin {

class OpenAhead {
public:
    // A file opened ahead that is shorter than this, and not empty, is read
    // and counted whole as it is opened.
    static constexpr std::size_t kReadWholeBelow = 64 * 1024;
    // Large enough that handing a batch to the pool costs little per file,
    // small enough to hold few descriptors: two batches are open at most.
    static constexpr std::size_t kBatchFiles = 32;

    // The host is asked for the list's paths on the caller's thread only.
    OpenAhead(const Host& host, const platform::DriveTable& drives, Workers& workers);
    ~OpenAhead();  // waits for the batch being opened; what it opened is closed
    OpenAhead(const OpenAhead&) = delete;
    OpenAhead& operator=(const OpenAhead&) = delete;

    // A small file's bytes as they were read ahead: those read before any
    // failure, their counts, and the failure. Made value-initialized.
    struct Read {
        const std::uint8_t* data;
        std::size_t got;
        ByteCountTable counts;
        std::exception_ptr failure;
    };

    struct Listed {
        std::string path;
        std::optional<std::string> native;  // none when the path has no drive
        std::optional<platform::RawFile> file;
        int error = 0;              // why it could not be opened ahead
        std::optional<Read> bytes;  // read with the file opened ahead
    };

    // The next listed file, in list order, once each.
    Listed& next();
    // The files that next() gives after the last one it gave, as far as
    // they were opened ahead with it; what was opened ahead of them, and
    // their bytes, stay as they are until next() gives them.
    std::span<const Listed> openedAfter() const;

    // The file opened for reading, as RawFile::openRead would give it now:
    // raises its FileError. Once a file could not be opened for want of
    // descriptors, every file held ahead is closed and nothing more is opened
    // ahead, and the file is opened again: the pass then holds one source at
    // a time, as it would without this. Only a file opened ahead keeps the
    // bytes read with it.
    platform::RawFile open(Listed& listed);

private:
    struct Batch {
        std::vector<Listed> files;
        IoBuffer bytes;  // a slot of kReadWholeBelow for each file, once used
        std::vector<std::future<void>> opened;  // one for each part of the files
    };
    static void waitOpened(Batch& batch);
    void startBatch();
    void stopOpeningAhead();

    const Host& m_host;
    const platform::DriveTable& m_drives;
    Workers& m_workers;
    const int m_count;
    bool m_openingAhead;
    int m_listed = 0;  // list items fetched into a batch so far
    Batch m_current;   // the batch being taken, opened
    std::size_t m_taken = 0;
    Batch m_ahead;  // the next one, being opened on the pool
};

}  // namespace stowbin
