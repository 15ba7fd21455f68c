#include "engine/frequency_pass.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <optional>
#include <string>

#include "engine/assertions.h"
#include "engine/byte_counter.h"
#include "engine/chunk_pipeline.h"
#include "engine/io_buffer.h"
#include "engine/progress.h"
#include "engine/run_error.h"
#include "platform/file_error.h"
#include "platform/mapped_view.h"

namespace stowbin {

namespace {

constexpr std::size_t kChunkSize = 512 * 1024;
// A file this small is counted and staged at once: handing it to other
// threads would cost more than the work.
constexpr std::size_t kInlineLimit = 64 * 1024;
static_assert(kInlineLimit <= kChunkSize, "a file staged at once fits one chunk");

// The most pool threads with which chunks are copied by the kernel. It
// saves the process a copy of every byte in and out, but one thread does
// all the copying; more threads read and count faster than it copies.
constexpr std::size_t kMostThreadsForKernelCopy = 2;

// One chunk of a source file on its way into the staging file. Either the
// kernel copies it, on the ordered thread, and it is counted from the page
// cache when it retires; or it is read and counted on the pool and written
// by the ordered thread. A copy that stops short leaves the rest of the
// chunk to be read and written, which finds out why.
struct Chunk {
    // Made when the chunk is first read into: a chunk the kernel copies
    // whole never needs it.
    IoBuffer data;
    ByteCountTable counts{};
    bool inKernel = false;
    std::size_t wanted = 0;
    std::size_t copied = 0;      // bytes the kernel copied, at the start of the chunk
    std::int64_t copiedAt = 0;   // where they went in the staging file
    std::size_t got = 0;         // bytes read after those; fewer than asked when the read failed
    std::size_t staged = 0;      // bytes of those written to the staging file
    std::exception_ptr failure;  // the read's or the write's error
    std::int64_t end = 0;        // the file position after the chunk
};

// Copies `length` bytes of the source into the staging file, counting them.
// Chunks are read in parallel but retire in file order, and only then do
// their counts and marks count, so the first chunk that fails (a read error,
// a write error, or a source that ended early) ends the file right there:
// what came before the failing byte stays staged and counted, as if the file
// had been copied a byte at a time, and nothing after it does. A byte whose
// write failed was counted already, as in the byte-wise copy.
class CountedCopy {
public:
    CountedCopy(Host& host, Workers& workers, platform::RawFile& staging, ByteCountTable& counts)
        : m_host(host),
          m_staging(staging),
          m_counts(counts),
          m_inKernel(workers.poolThreads() <= kMostThreadsForKernelCopy),
          m_chunks(workers, [this](Chunk& chunk) { retire(chunk); }) {}

    void copy(const platform::RawFile& source, std::int64_t length) {
        m_marks.emplace(m_host);
        if (length > 0 && static_cast<std::size_t>(length) < kInlineLimit) {
            copyAtOnce(source, static_cast<std::size_t>(length));
            return;
        }
        m_failed = false;
        try {
            for (std::int64_t position = 0; position < length;) {
                StopIfInterrupted();
                Chunk& chunk = m_chunks.next();
                chunk.wanted =
                    static_cast<std::size_t>(std::min<std::int64_t>(length - position, kChunkSize));
                position += static_cast<std::int64_t>(chunk.wanted);
                chunk.end = position;
                const std::int64_t offset = position - static_cast<std::int64_t>(chunk.wanted);
                // Once a chunk has failed, nothing more of the file is staged.
                prepare(chunk);
                chunk.inKernel = m_inKernel.load();
                if (chunk.inKernel) {
                    m_chunks.startInOrder([this, &source, &chunk, offset] {
                        if (m_failed) return;
                        copyInKernel(source, chunk, offset);
                        if (chunk.failure) m_failed = true;
                    });
                } else {
                    m_chunks.start(
                        [&source, &chunk, offset] { readAndCount(source, chunk, offset); },
                        [this, &chunk] {
                            if (m_failed) return;
                            stage(chunk);
                            if (chunk.failure) m_failed = true;
                        });
                }
            }
            m_chunks.finishAll();
        } catch (...) {
            m_chunks.drain();
            throw;
        }
    }

private:
    void copyAtOnce(const platform::RawFile& source, std::size_t length) {
        Chunk& chunk = m_chunks.idleChunk();
        chunk.inKernel = false;
        chunk.wanted = length;
        chunk.end = static_cast<std::int64_t>(length);
        prepare(chunk);
        readAndCount(source, chunk, 0);
        stage(chunk);
        retire(chunk);
    }

    static std::uint8_t* buffer(Chunk& chunk) {
        if (chunk.data.empty()) chunk.data = IoBuffer(kChunkSize);
        return chunk.data.data();
    }

    static void prepare(Chunk& chunk) {
        STOWBIN_ASSERT(chunk.wanted <= kChunkSize);
        chunk.failure = nullptr;
        chunk.copied = 0;
        chunk.got = 0;
        chunk.staged = 0;
        chunk.counts.fill(0);
    }

    // Reads what it can of the chunk after the bytes the kernel copied (all
    // of it when it copied none) into the same place of the buffer, and
    // counts it; a failure is kept in the chunk with the bytes read before it.
    static void readAndCount(const platform::RawFile& source, Chunk& chunk, std::int64_t offset) {
        std::uint8_t* rest = buffer(chunk) + chunk.copied;
        try {
            source.readAt(rest, chunk.wanted - chunk.copied,
                          offset + static_cast<std::int64_t>(chunk.copied), &chunk.got);
        } catch (const platform::FileError&) {
            chunk.failure = std::current_exception();
        }
        CountBytes(rest, chunk.got, chunk.counts);
    }

    // Writes the bytes read. If the write fails, the counts are cut back to
    // the bytes written and the one whose write failed.
    void stage(Chunk& chunk) {
        const std::uint8_t* rest = chunk.data.data() + chunk.copied;
        try {
            m_staging.writeAll(rest, chunk.got, &chunk.staged);
        } catch (const platform::FileError&) {
            chunk.failure = std::current_exception();
            chunk.counts.fill(0);
            CountBytes(rest, std::min(chunk.staged + 1, chunk.got), chunk.counts);
        }
    }

    // Has the kernel append the chunk to the staging file; what it does not
    // copy is read and written as any other chunk.
    void copyInKernel(const platform::RawFile& source, Chunk& chunk, std::int64_t offset) {
        chunk.copiedAt = m_staging.length();
        const auto kernelCopy = m_staging.appendFrom(source, offset, chunk.wanted);
        if (kernelCopy.refused) m_inKernel = false;
        chunk.copied = kernelCopy.copied;
        if (chunk.copied == chunk.wanted) return;
        readAndCount(source, chunk, offset);
        stage(chunk);
    }

    // Adds the counts of what the kernel copied, as it now stands in the
    // staging file.
    void countCopied(Chunk& chunk) {
        if (chunk.copied == 0) return;
        try {
            if (const auto view =
                    platform::MappedView::map(m_staging, chunk.copiedAt, chunk.copied)) {
                platform::VisitMapped(*view, [&chunk](const std::uint8_t* data, std::size_t size) {
                    CountBytes(data, size, chunk.counts);
                });
            } else {
                m_staging.readAt(buffer(chunk), chunk.copied, chunk.copiedAt);
                CountBytes(chunk.data.data(), chunk.copied, chunk.counts);
            }
        } catch (const platform::FileError&) {
            // The staging file lost what was copied into it: another program
            // changed it, which the writing pass reports.
            chunk.counts.fill(0);
            if (!chunk.failure) chunk.failure = std::current_exception();
        }
    }

    void retire(Chunk& chunk) {
        if (chunk.inKernel) countCopied(chunk);
        for (int v = 0; v < 256; ++v) m_counts[v] += chunk.counts[v];
        const std::size_t staged = chunk.copied + chunk.staged;
        m_marks->passed(chunk.end - static_cast<std::int64_t>(chunk.wanted - staged));
        if (chunk.failure) std::rethrow_exception(chunk.failure);
    }

    Host& m_host;
    platform::RawFile& m_staging;
    ByteCountTable& m_counts;
    std::optional<ProgressMarks> m_marks;  // those of the file being copied
    bool m_failed = false;                 // used by the ordered thread while chunks are busy
    std::atomic<bool> m_inKernel;          // until the system refuses to copy between the files
    ChunkPipeline<Chunk> m_chunks;         // last, so that it drains before the rest goes
};

}  // namespace

int RunFrequencyPass(Host& host, const platform::DriveTable& drives, platform::RawFile& staging,
                     ByteCountTable& counts, Workers& workers) {
    const platform::FileIdentity stagingFile = staging.identity();
    CountedCopy copier(host, workers, staging, counts);
    int filesRead = 0;
    const int lastIndex = host.listCount() - 1;
    for (int i = 0; i <= lastIndex; ++i) {
        StopIfInterrupted();
        const std::string path = host.listItem(static_cast<std::int16_t>(i));
        const std::string couldNotOpen = "Couldn't open '" + path + "'\n";
        // A missing file gets the same line as one that cannot be opened,
        // and nothing else happens for either, so opening is the test.
        const auto native = drives.toNative(path);
        if (!native) {
            host.appendStatusText(couldNotOpen);
            continue;
        }
        try {
            platform::RawFile source = platform::RawFile::openRead(*native);
            // The run's own staging file, reached through another name, is
            // never a source: it would read back what it is writing.
            if (source.identity() == stagingFile) throw platform::FileError(EINVAL);
            const std::int64_t length = source.length();
            host.setProgressTotalCaption(TotalCaption(length));
            host.appendStatusText("Reading '" + path + "'... ");
            copier.copy(source, length);
            source.close();
        } catch (const platform::FileError&) {
            host.appendStatusText(couldNotOpen);
            continue;
        }
        host.appendStatusText("done\n");
        host.refreshStatus();
        host.processEvents();
        ++filesRead;
    }
    return filesRead;
}

}  // namespace stowbin
