#include "engine/frequency_pass.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>
#include <exception>
#include <future>
#include <string>
#include <vector>

#include "engine/byte_counter.h"
#include "engine/progress.h"
#include "platform/file_error.h"

namespace stowbin {

namespace {

constexpr std::size_t kChunkSize = 512 * 1024;
constexpr std::size_t kChunksInFlight = 8;
// A file this small is counted and staged at once: handing it to other
// threads would cost more than the work.
constexpr std::size_t kInlineLimit = 64 * 1024;

// One chunk of a source file on its way into the staging file: read and
// counted on the pool, written in file order by the ordered thread.
struct Chunk {
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(kChunkSize);
    ByteCountTable counts{};
    std::size_t wanted = 0;
    std::size_t got = 0;         // bytes read; fewer than wanted when the read failed
    std::size_t staged = 0;      // bytes written to the staging file
    std::exception_ptr failure;  // the read's or the write's error
    std::shared_future<void> counted;
    std::future<void> written;
    std::int64_t end = 0;  // the file position after the chunk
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
        : m_host(host), m_workers(workers), m_staging(staging), m_counts(counts) {}

    void copy(const platform::RawFile& source, std::int64_t length) {
        ProgressMarks marks(m_host);
        if (length > 0 && static_cast<std::size_t>(length) < kInlineLimit) {
            copyAtOnce(source, static_cast<std::size_t>(length), marks);
            return;
        }
        m_failed = false;
        try {
            std::int64_t position = 0;
            for (std::size_t k = 0; position < length; ++k) {
                if (m_busy.size() == kChunksInFlight) retireOldest(marks);
                Chunk& chunk = m_ring[k % kChunksInFlight];
                chunk.wanted =
                    static_cast<std::size_t>(std::min<std::int64_t>(length - position, kChunkSize));
                dispatch(source, chunk, position);
                position += static_cast<std::int64_t>(chunk.wanted);
                chunk.end = position;
            }
            while (!m_busy.empty()) retireOldest(marks);
        } catch (...) {
            for (Chunk* chunk : m_busy) {
                chunk->counted.wait();
                chunk->written.wait();
            }
            m_busy.clear();
            throw;
        }
    }

private:
    void copyAtOnce(const platform::RawFile& source, std::size_t length, ProgressMarks& marks) {
        Chunk& chunk = m_ring[0];
        chunk.wanted = length;
        chunk.counts.fill(0);
        readAndCount(source, chunk, 0);
        stage(chunk);
        for (int v = 0; v < 256; ++v) m_counts[v] += chunk.counts[v];
        marks.passed(static_cast<std::int64_t>(chunk.staged));
        if (chunk.failure) std::rethrow_exception(chunk.failure);
        if (chunk.got < length) throw platform::FileError(EIO);
    }

    // Reads what it can of the chunk and counts it; a failure is kept in the
    // chunk with the bytes read before it.
    static void readAndCount(const platform::RawFile& source, Chunk& chunk, std::int64_t offset) {
        chunk.failure = nullptr;
        chunk.got = 0;
        try {
            source.readAt(chunk.data.data(), chunk.wanted, offset, &chunk.got);
        } catch (const platform::FileError&) {
            chunk.failure = std::current_exception();
        }
        chunk.counts.fill(0);
        CountBytes(chunk.data.data(), chunk.got, chunk.counts);
    }

    // Writes the bytes read. If the write fails, the counts are cut back to
    // the bytes written and the one whose write failed.
    void stage(Chunk& chunk) {
        chunk.staged = 0;
        try {
            m_staging.writeAll(chunk.data.data(), chunk.got, &chunk.staged);
        } catch (const platform::FileError&) {
            chunk.failure = std::current_exception();
            chunk.counts.fill(0);
            CountBytes(chunk.data.data(), std::min(chunk.staged + 1, chunk.got), chunk.counts);
        }
    }

    void dispatch(const platform::RawFile& source, Chunk& chunk, std::int64_t offset) {
        chunk.counted =
            m_workers.run([&source, &chunk, offset] { readAndCount(source, chunk, offset); })
                .share();
        // Once a chunk has failed, nothing more of the file is staged.
        chunk.written = m_workers.inOrder([this, &chunk, counted = chunk.counted] {
            counted.get();
            if (m_failed) return;
            stage(chunk);
            if (chunk.failure || chunk.got < chunk.wanted) m_failed = true;
        });
        m_busy.push_back(&chunk);
    }

    void retireOldest(ProgressMarks& marks) {
        Chunk& chunk = *m_busy.front();
        m_busy.pop_front();
        chunk.counted.get();
        chunk.written.get();
        for (int v = 0; v < 256; ++v) m_counts[v] += chunk.counts[v];
        marks.passed(chunk.end - static_cast<std::int64_t>(chunk.wanted - chunk.staged));
        if (chunk.failure) std::rethrow_exception(chunk.failure);
        if (chunk.got < chunk.wanted) throw platform::FileError(EIO);
    }

    Host& m_host;
    Workers& m_workers;
    platform::RawFile& m_staging;
    ByteCountTable& m_counts;
    std::array<Chunk, kChunksInFlight> m_ring;
    std::deque<Chunk*> m_busy;  // oldest first
    bool m_failed = false;      // used by the ordered thread while chunks are busy
};

}  // namespace

int RunFrequencyPass(Host& host, const platform::DriveTable& drives, platform::RawFile& staging,
                     ByteCountTable& counts, Workers& workers) {
    CountedCopy copier(host, workers, staging, counts);
    int filesRead = 0;
    const int lastIndex = host.listCount() - 1;
    for (int i = 0; i <= lastIndex; ++i) {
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
