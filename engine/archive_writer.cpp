#include "engine/archive_writer.h"

#include <algorithm>
#include <future>
#include <utility>

#include "engine/assertions.h"
#include "engine/bit_placement.h"
#include "engine/bit_writer.h"
#include "engine/chunk_pipeline.h"
#include "engine/encoder.h"
#include "engine/io_buffer.h"
#include "engine/progress.h"
#include "engine/run_error.h"

namespace stowbin {

namespace {

// The chunk size keeps a chunk's coded bits within about a MiB, whatever
// the longest code.
std::size_t chunkSizeFor(const PackedCodes& codes) {
    const auto longest = static_cast<std::size_t>(std::max(codes.maxLength, 8));
    return std::clamp<std::size_t>(8 * 1024 * 1024 / longest, 4096, 512 * 1024);
}

// One chunk of the staged stream: read, coded and moved into its place in
// the archive stream on the pool, written in stream order by the ordered
// thread. Its place follows from the chunks before it: each publishes where
// the stream ends after it as soon as it is coded, before it moves its bits.
// Its buffers are made on first use and left uninitialized: a short stream
// touches little memory, and of the coded buffer, sized for the longest
// code, only the pages the bits reach.
struct Chunk {
    IoBuffer data;
    IoBuffer coded;
    std::promise<StreamTail> tail;  // the stream's end after this chunk
    std::size_t placedBytes = 0;    // whole bytes at coded, ready to write
    std::int64_t end = 0;           // the staged position after the chunk
};

// Codes the chunk and places it after the stream's tail before it, which
// another pool thread may still be working out. The chunk's own tail is
// set in every case, so that the chunks after it never wait for ever.
void codeAndPlace(const PackedCodes& codes, const Staging& staged, Chunk& chunk, std::size_t size,
                  std::int64_t offset, const std::shared_future<StreamTail>& before) {
    std::uint64_t codedBits = 0;
    StreamTail tailBefore;
    try {
        STOWBIN_ASSERT(size <= chunk.data.size());
        STOWBIN_ASSERT(EncodedBytesBound(codes, size) <= chunk.coded.size());
        staged.readAt(chunk.data.data(), size, offset);
        BitWriter bits;
        bits.out = chunk.coded.data();
        EncodeBlock(bits, codes, chunk.data.data(), size);
        codedBits = static_cast<std::uint64_t>(bits.out - chunk.coded.data()) * 8 + bits.count;
        bits.finish();
        STOWBIN_ASSERT((codedBits + 7) / 8 < chunk.coded.size());  // room for the placement's byte
        tailBefore = before.get();
    } catch (...) {
        chunk.tail.set_exception(std::current_exception());
        throw;
    }
    chunk.tail.set_value(TailAfter(tailBefore, chunk.coded.data(), codedBits));
    chunk.placedBytes = PlaceAfter(tailBefore, chunk.coded.data(), codedBits);
}

// Gives the staging's blocks back behind the pass, a large step at a time on
// a pool thread, so that the freeing runs beside the coding instead of all
// at once when the staging file closes (a tenth of a second per GiB on
// ext4). One step at a time is in flight, and the last is waited for before
// the staging can go.
class StagingRelease {
public:
    StagingRelease(Staging& staged, Workers& workers) : m_staged(staged), m_workers(workers) {}
    StagingRelease(const StagingRelease&) = delete;
    StagingRelease& operator=(const StagingRelease&) = delete;
    ~StagingRelease() { wait(); }

    // Every staged byte before `end` is coded and written.
    void codedUpTo(std::int64_t end) {
        if (end - m_released < kStep) return;
        wait();
        const std::int64_t from = m_released;
        m_released = end;
        m_pending = m_workers.run([this, from, end] { m_staged.release(from, end - from); });
    }

private:
    static constexpr std::int64_t kStep = 32 << 20;

    void wait() noexcept {
        if (m_pending.valid()) m_pending.wait();
    }

    Staging& m_staged;
    Workers& m_workers;
    std::int64_t m_released = 0;
    std::future<void> m_pending;
};

}  // namespace

void WriteArchive(Host& host, const PackedCodes& codes, Staging& staged, CodedSink& sink,
                  std::int64_t length, Workers& workers) {
    const std::size_t chunkSize = chunkSizeFor(codes);
    ProgressMarks marks(host);
    StagingRelease release(staged, workers);
    std::promise<StreamTail> start;
    start.set_value(StreamTail{});
    std::shared_future<StreamTail> tail = start.get_future().share();
    // Declared after what its tasks use, so that it drains before they go.
    ChunkPipeline<Chunk> chunks(workers, [&marks, &release](const Chunk& chunk) {
        marks.passed(chunk.end);
        release.codedUpTo(chunk.end);
    });

    for (std::int64_t position = 0; position < length;) {
        StopIfInterrupted();
        Chunk& chunk = chunks.next();
        if (chunk.data.empty()) {
            chunk.data = IoBuffer(chunkSize);
            chunk.coded = IoBuffer(EncodedBytesBound(codes, chunkSize));
        }
        const auto size =
            static_cast<std::size_t>(std::min<std::int64_t>(length - position, chunkSize));
        const std::int64_t offset = position;
        position += static_cast<std::int64_t>(size);
        chunk.end = position;
        chunk.tail = std::promise<StreamTail>();
        const std::shared_future<StreamTail> before = std::exchange(tail, chunk.tail.get_future());
        chunks.start([&codes, &staged, &chunk, size, offset,
                      before] { codeAndPlace(codes, staged, chunk, size, offset, before); },
                     [&sink, &chunk] { sink.put(chunk.coded.data(), chunk.placedBytes); });
    }
    chunks.finishAll();
    const StreamTail last = tail.get();
    if (last.bits % 8 != 0) sink.put(&last.partial, 1);
}

}  // namespace stowbin
