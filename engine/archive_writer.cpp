#include "engine/archive_writer.h"

#include <algorithm>
#include <memory>

#include "engine/assertions.h"
#include "engine/bit_joiner.h"
#include "engine/bit_writer.h"
#include "engine/chunk_pipeline.h"
#include "engine/encoder.h"
#include "engine/progress.h"
#include "engine/run_error.h"

namespace stowbin {

namespace {

constexpr std::size_t kJoinBufferSize = 1024 * 1024;

// The chunk size keeps a chunk's coded bits within about a MiB, whatever
// the longest code.
std::size_t chunkSizeFor(const PackedCodes& codes) {
    const auto longest = static_cast<std::size_t>(std::max(codes.maxLength, 8));
    return std::clamp<std::size_t>(8 * 1024 * 1024 / longest, 4096, 512 * 1024);
}

// One chunk of the staged stream: read and coded on the pool into bits of
// its own, joined and written in stream order by the ordered thread.
// Its buffers are made on first use and left uninitialized: a short stream
// touches little memory, and of the coded buffer, sized for the longest
// code, only the pages the bits reach.
struct Chunk {
    std::unique_ptr<std::uint8_t[]> data;
    std::unique_ptr<std::uint8_t[]> coded;
    std::size_t dataSize = 0;
    std::size_t codedSize = 0;
    std::uint64_t codedBits = 0;
    std::int64_t end = 0;  // the stream position after the chunk
};

void encodeChunk(const PackedCodes& codes, const WritingPassFiles& files, Chunk& chunk,
                 std::size_t size, std::int64_t offset) {
    STOWBIN_ASSERT(size <= chunk.dataSize);
    STOWBIN_ASSERT(EncodedBytesBound(codes, size) <= chunk.codedSize);
    Attempt("read", files.stagingPath,
            [&] { files.staging.readAt(chunk.data.get(), size, offset); });
    BitWriter bits;
    bits.out = chunk.coded.get();
    EncodeBlock(bits, codes, chunk.data.get(), size);
    chunk.codedBits = static_cast<std::uint64_t>(bits.out - chunk.coded.get()) * 8 + bits.count;
    bits.finish();
    STOWBIN_ASSERT(bits.out <= chunk.coded.get() + chunk.codedSize);
}

}  // namespace

void WriteArchive(Host& host, const PackedCodes& codes, const WritingPassFiles& files,
                  std::int64_t length, Workers& workers) {
    const std::size_t chunkSize = chunkSizeFor(codes);
    BitJoiner joiner(kJoinBufferSize, [&](const std::uint8_t* data, std::size_t size) {
        Attempt("write", files.archivePath, [&] { files.archive.writeAll(data, size); });
    });
    ProgressMarks marks(host);
    // Declared after what its tasks use, so that it drains before they go.
    ChunkPipeline<Chunk> chunks(workers, [&marks](const Chunk& chunk) { marks.passed(chunk.end); });

    for (std::int64_t position = 0; position < length;) {
        StopIfInterrupted();
        Chunk& chunk = chunks.next();
        if (!chunk.data) {
            chunk.dataSize = chunkSize;
            chunk.data = std::make_unique_for_overwrite<std::uint8_t[]>(chunkSize);
            chunk.codedSize = EncodedBytesBound(codes, chunkSize);
            chunk.coded = std::make_unique_for_overwrite<std::uint8_t[]>(chunk.codedSize);
        }
        const auto size =
            static_cast<std::size_t>(std::min<std::int64_t>(length - position, chunkSize));
        const std::int64_t offset = position;
        position += static_cast<std::int64_t>(size);
        chunk.end = position;
        chunks.start([&codes, &files, &chunk, size,
                      offset] { encodeChunk(codes, files, chunk, size, offset); },
                     [&joiner, &chunk] { joiner.append(chunk.coded.get(), chunk.codedBits); });
    }
    chunks.finishAll();
    workers.inOrder([&joiner] { joiner.finish(); }).get();
}

}  // namespace stowbin
