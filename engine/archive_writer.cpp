#include "engine/archive_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>
#include <future>
#include <vector>

#include "engine/bit_joiner.h"
#include "engine/bit_writer.h"
#include "engine/encoder.h"
#include "engine/progress.h"
#include "engine/run_error.h"
#include "platform/file_error.h"

namespace stowbin {

namespace {

constexpr std::size_t kChunksInFlight = 8;
constexpr std::size_t kJoinBufferSize = 1024 * 1024;

// The chunk size keeps a chunk's coded bits within about a MiB, whatever
// the longest code.
std::size_t chunkSizeFor(const PackedCodes& codes) {
    const auto longest = static_cast<std::size_t>(std::max(codes.maxLength, 8));
    return std::clamp<std::size_t>(8 * 1024 * 1024 / longest, 4096, 512 * 1024);
}

// One chunk of the staged stream: read and coded on the pool into bits of
// its own, joined and written in stream order by the ordered thread.
struct Chunk {
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> coded;
    std::uint64_t codedBits = 0;
    std::future<void> encoded;
    std::future<void> written;
    std::int64_t end = 0;  // the stream position after the chunk
};

}  // namespace

void WriteArchive(Host& host, const PackedCodes& codes, const WritingPassFiles& files,
                  std::int64_t length, Workers& workers) {
    const std::size_t chunkSize = chunkSizeFor(codes);
    std::array<Chunk, kChunksInFlight> ring;
    std::deque<Chunk*> busy;  // oldest first
    BitJoiner joiner(kJoinBufferSize, [&](const std::uint8_t* data, std::size_t size) {
        Attempt("write", files.archivePath, [&] { files.archive.writeAll(data, size); });
    });

    ProgressMarks marks(host);
    const auto retireOldest = [&] {
        Chunk& chunk = *busy.front();
        busy.pop_front();
        chunk.written.get();
        marks.passed(chunk.end);
    };

    try {
        std::int64_t position = 0;
        for (std::size_t k = 0; position < length; ++k) {
            if (busy.size() == kChunksInFlight) retireOldest();
            Chunk& chunk = ring[k % kChunksInFlight];
            // Buffers are made on first use, so a short stream touches little memory.
            chunk.data.resize(chunkSize);
            chunk.coded.resize(EncodedBytesBound(codes, chunkSize));
            const auto size =
                static_cast<std::size_t>(std::min<std::int64_t>(length - position, chunkSize));
            const std::int64_t offset = position;
            position += static_cast<std::int64_t>(size);
            chunk.end = position;

            chunk.encoded = workers.run([&codes, &files, &chunk, size, offset] {
                Attempt("read", files.stagingPath, [&] {
                    if (files.staging.readAt(chunk.data.data(), size, offset) < size)
                        throw platform::FileError(EIO);
                });
                BitWriter bits;
                bits.out = chunk.coded.data();
                EncodeBlock(bits, codes, chunk.data.data(), size);
                chunk.codedBits =
                    static_cast<std::uint64_t>(bits.out - chunk.coded.data()) * 8 + bits.count;
                bits.finish();
            });
            chunk.written = workers.inOrder([&joiner, &chunk] {
                chunk.encoded.get();
                joiner.append(chunk.coded.data(), chunk.codedBits);
            });
            busy.push_back(&chunk);
        }
        while (!busy.empty()) retireOldest();
        workers.inOrder([&joiner] { joiner.finish(); }).get();
    } catch (...) {
        for (Chunk* chunk : busy) chunk->written.wait();
        throw;
    }
}

}  // namespace stowbin
