#include "engine/frequency_pass.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <optional>
#include <span>
#include <string>

#include "engine/assertions.h"
#include "engine/byte_counter.h"
#include "engine/chunk_pipeline.h"
#include "engine/counted_read.h"
#include "engine/io_buffer.h"
#include "engine/open_ahead.h"
#include "engine/progress.h"
#include "engine/run_error.h"
#include "engine/staged_together.h"
#include "platform/file_error.h"

namespace stowbin {

namespace {

constexpr std::size_t kChunkSize = 512 * 1024;
// A file this small is staged at once, from the bytes read and counted when
// it was opened ahead, if it was: handing it to the pipeline would cost more
// than the work.
constexpr std::size_t kInlineLimit = OpenAhead::kReadWholeBelow;
static_assert(kInlineLimit <= kChunkSize, "a file staged at once fits one chunk");

// One chunk of a source file on its way into the staging file: read,
// counted and written at its place on the pool where the staging allows,
// or else written by the ordered thread; the ordered thread counts it as
// staged.
struct Chunk {
    IoBuffer data;  // made when the chunk is first used
    ByteCountTable counts{};
    bool placed = false;  // written at its place by the pool
    std::size_t wanted = 0;
    std::size_t got = 0;         // fewer than wanted when the read failed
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
    CountedCopy(Host& host, Workers& workers, Staging& staging, ByteCountTable& counts)
        : m_host(host),
          m_staging(staging),
          m_counts(counts),
          m_together(staging),
          m_chunks(workers, [this](Chunk& chunk) { retire(chunk); }) {}

    // `read` holds the source's bytes when they were read ahead, and
    // `following` the files opened ahead after it.
    void copy(const platform::RawFile& source, std::int64_t length, const OpenAhead::Read* read,
              std::span<const OpenAhead::Listed> following) {
        m_marks.emplace(m_host);
        if (length > 0 && static_cast<std::size_t>(length) < kInlineLimit) {
            copyAtOnce(source, static_cast<std::size_t>(length), read, following);
            return;
        }
        m_failed = false;
        const std::int64_t start = m_staging.length();
        try {
            for (std::int64_t position = 0; position < length;) {
                StopIfInterrupted();
                Chunk& chunk = m_chunks.next();
                chunk.wanted =
                    static_cast<std::size_t>(std::min<std::int64_t>(length - position, kChunkSize));
                position += static_cast<std::int64_t>(chunk.wanted);
                chunk.end = position;
                const std::int64_t offset = position - static_cast<std::int64_t>(chunk.wanted);
                prepare(chunk);
                m_chunks.start(
                    [this, &source, &chunk, offset, start] {
                        readAndCount(source, chunk, offset);
                        place(chunk, start + offset);
                    },
                    [this, &chunk] {
                        // Once a chunk has failed, nothing more of the file is
                        // staged; what the pool wrote past it is written over.
                        if (m_failed) return;
                        if (chunk.placed) {
                            m_staging.advance(chunk.staged);
                        } else {
                            stage(chunk);
                        }
                        if (chunk.failure) m_failed = true;
                    });
            }
            m_chunks.finishAll();
        } catch (...) {
            m_chunks.drain();
            throw;
        }
    }

private:
    void copyAtOnce(const platform::RawFile& source, std::size_t length,
                    const OpenAhead::Read* read, std::span<const OpenAhead::Listed> following) {
        Chunk& chunk = m_chunks.idleChunk();
        chunk.wanted = length;
        chunk.end = static_cast<std::int64_t>(length);
        prepare(chunk);
        if (!read) {
            readAndCount(source, chunk, 0);
            stage(chunk);
            retire(chunk);
            return;
        }
        // Bytes read ahead are staged from where they were read, and a file
        // read whole may have been staged with those before it.
        chunk.got = read->got;
        chunk.counts = read->counts;
        chunk.failure = read->failure;
        const StagedTogether::Written ahead = read->failure || read->got != length
                                                  ? StagedTogether::Written{}
                                                  : m_together.take(*read, following);
        m_staging.advance(ahead.bytes);
        write(chunk, read->data, [&] {
            std::size_t rest = 0;
            try {
                if (ahead.failure) std::rethrow_exception(ahead.failure);
                if (ahead.bytes < chunk.got)
                    m_staging.stage(read->data + ahead.bytes, chunk.got - ahead.bytes, &rest);
            } catch (...) {
                chunk.staged = ahead.bytes + rest;
                throw;
            }
            chunk.staged = ahead.bytes + rest;
        });
        retire(chunk);
    }

    static void prepare(Chunk& chunk) {
        STOWBIN_ASSERT(chunk.wanted <= kChunkSize);
        if (chunk.data.empty()) chunk.data = IoBuffer(kChunkSize);
        chunk.failure = nullptr;
        chunk.placed = false;
        chunk.got = 0;
        chunk.staged = 0;
        chunk.counts.fill(0);
    }

    // Reads what it can of the chunk and counts it; a failure is kept in the
    // chunk with the bytes read before it.
    static void readAndCount(const platform::RawFile& source, Chunk& chunk, std::int64_t offset) {
        chunk.got = ReadCounted(source, chunk.data.data(), chunk.wanted, offset, chunk.counts,
                                chunk.failure);
    }

    // Writes the bytes read, in order or at their place. If the write
    // fails, the counts are cut back to the bytes written and the one whose
    // write failed.
    void stage(Chunk& chunk) {
        write(chunk, chunk.data.data(),
              [&] { m_staging.stage(chunk.data.data(), chunk.got, &chunk.staged); });
    }
    void place(Chunk& chunk, std::int64_t position) {
        const bool written = write(chunk, chunk.data.data(), [&] {
            chunk.placed = m_staging.stageAt(position, chunk.data.data(), chunk.got, &chunk.staged);
        });
        if (!written) chunk.placed = true;  // as far as it went
    }
    // False when the write failed.
    template <class Write>
    static bool write(Chunk& chunk, const std::uint8_t* bytes, Write&& attempt) {
        try {
            attempt();
            return true;
        } catch (const platform::FileError&) {
            chunk.failure = std::current_exception();
            chunk.counts.fill(0);
            CountBytes(bytes, std::min(chunk.staged + 1, chunk.got), chunk.counts);
            return false;
        }
    }

    void retire(Chunk& chunk) {
        for (int v = 0; v < 256; ++v) m_counts[v] += chunk.counts[v];
        m_staging.counted(chunk.counts);
        m_marks->passed(chunk.end - static_cast<std::int64_t>(chunk.wanted - chunk.staged));
        if (chunk.failure) std::rethrow_exception(chunk.failure);
    }

    Host& m_host;
    Staging& m_staging;
    ByteCountTable& m_counts;
    StagedTogether m_together;
    std::optional<ProgressMarks> m_marks;  // those of the file being copied
    bool m_failed = false;                 // used by the ordered thread while chunks are busy
    ChunkPipeline<Chunk> m_chunks;         // last, so that it drains before the rest goes
};

}  // namespace

int RunFrequencyPass(Host& host, const platform::DriveTable& drives, Staging& staging,
                     ByteCountTable& counts, Workers& workers) {
    CountedCopy copier(host, workers, staging, counts);
    OpenAhead listed(host, drives, workers);
    int filesRead = 0;
    const int lastIndex = host.listCount() - 1;
    for (int i = 0; i <= lastIndex; ++i) {
        StopIfInterrupted();
        OpenAhead::Listed& file = listed.next();
        const std::string& path = file.path;
        const std::string couldNotOpen = "Couldn't open '" + path + "'\n";
        // A missing file gets the same line as one that cannot be opened,
        // and nothing else happens for either, so opening is the test.
        if (!file.native) {
            host.appendStatusText(couldNotOpen);
            continue;
        }
        const std::string& native = *file.native;
        try {
            platform::RawFile source = listed.open(file);
            // The run's own staging file, reached through another name, is
            // never a source: it would read back what it is writing.
            if (staging.isOwnFile(source.identity())) throw platform::FileError(EINVAL);
            const std::int64_t length = source.length();
            host.setProgressTotalCaption(TotalCaption(length));
            host.appendStatusText("Reading '" + path + "'... ");
            staging.beginSource(path, native, source);
            copier.copy(source, length, file.bytes ? &*file.bytes : nullptr, listed.openedAfter());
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
