#include "engine/frequency_pass.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>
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

// One chunk of a source file on its way into the staging file: read by the
// caller, counted on the pool, written in order by the ordered thread.
struct Chunk {
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(kChunkSize);
    ByteCountTable counts{};
    std::future<void> counted;
    std::future<void> written;
    std::int64_t end = 0;  // the file position after the chunk
};

// Copies `length` bytes of the source into the staging file, counting them.
// Chunks retire in file order, and only then do the marks of their bytes
// fall, so a failing write stops the marks where it happened. A source that
// ends early fails with EIO once its last bytes are staged.
class CountedCopy {
public:
    CountedCopy(Host& host, Workers& workers, platform::RawFile& staging, ByteCountTable& counts)
        : m_host(host), m_workers(workers), m_staging(staging), m_counts(counts) {}

    void copy(platform::RawFile& source, std::int64_t length) {
        ProgressMarks marks(m_host);
        m_writeFailed = false;
        try {
            std::int64_t position = 0;
            for (std::size_t k = 0; position < length; ++k) {
                if (m_busy.size() == kChunksInFlight) retireOldest(marks);
                Chunk& chunk = m_ring[k % kChunksInFlight];
                const auto wanted = static_cast<std::size_t>(
                    std::min<std::int64_t>(length - position, kChunkSize));
                const std::size_t got = source.read(chunk.data.data(), wanted);
                position += static_cast<std::int64_t>(got);
                chunk.end = position;
                if (m_busy.empty() && got < kInlineLimit) {
                    CountBytes(chunk.data.data(), got, m_counts);
                    m_staging.writeAll(chunk.data.data(), got);
                    marks.passed(position);
                } else {
                    dispatch(chunk, got);
                }
                if (got < wanted) throw platform::FileError(EIO);
            }
            while (!m_busy.empty()) retireOldest(marks);
        } catch (...) {
            // Whatever was read stays counted; the buffers must be idle again.
            for (Chunk* chunk : m_busy) {
                chunk->counted.wait();
                addCounts(*chunk);
                chunk->written.wait();
            }
            m_busy.clear();
            throw;
        }
    }

private:
    void dispatch(Chunk& chunk, std::size_t size) {
        chunk.counts.fill(0);
        chunk.counted = m_workers.run([&chunk, size] { CountBytes(chunk.data.data(), size, chunk.counts); });
        // After a failed write the rest of the file is not staged.
        chunk.written = m_workers.inOrder([this, &chunk, size] {
            if (m_writeFailed) return;
            try {
                m_staging.writeAll(chunk.data.data(), size);
            } catch (...) {
                m_writeFailed = true;
                throw;
            }
        });
        m_busy.push_back(&chunk);
    }

    void retireOldest(ProgressMarks& marks) {
        Chunk& chunk = *m_busy.front();
        m_busy.pop_front();
        chunk.counted.get();
        addCounts(chunk);
        chunk.written.get();
        marks.passed(chunk.end);
    }

    void addCounts(const Chunk& chunk) {
        for (int v = 0; v < 256; ++v) m_counts[v] += chunk.counts[v];
    }

    Host& m_host;
    Workers& m_workers;
    platform::RawFile& m_staging;
    ByteCountTable& m_counts;
    std::array<Chunk, kChunksInFlight> m_ring;
    std::deque<Chunk*> m_busy;   // oldest first
    bool m_writeFailed = false;  // used by the ordered thread while chunks are busy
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
        const auto native = drives.toNative(path);
        if (!native || !platform::FileExistsNative(*native)) {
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
