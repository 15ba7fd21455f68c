#include "engine/archive_writer.h"

#include <algorithm>
#include <cerrno>

#include "engine/bit_writer.h"
#include "engine/progress.h"
#include "engine/run_error.h"
#include "platform/file_error.h"

namespace stowbin {

namespace {

// The rare code of more than 32 bits goes out word by word.
void putLongCode(BitWriter& bits, const PackedCodes& codes, std::uint8_t value) {
    const unsigned length = codes.length[value];
    unsigned k = 0;
    for (; k + 32 <= length; k += 32) bits.put(codes.words[value][k / 32], 32);
    if (k < length) bits.put(codes.words[value][k / 32], length - k);
}

// Codes a block whose worst-case output fits the space behind bits.out.
void encodeBlock(BitWriter& bits, const PackedCodes& codes, const std::uint8_t* data,
                 std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint64_t entry = codes.entry[data[i]];
        const auto length = static_cast<unsigned>(entry & 0xFF);
        if (length != 0) [[likely]]
            bits.put(static_cast<std::uint32_t>(entry >> 8), length);
        else
            putLongCode(bits, codes, data[i]);
    }
}

}  // namespace

void WriteArchive(Host& host, const PackedCodes& codes, const WritingPassFiles& files,
                  std::int64_t length, std::vector<std::uint8_t>& inBuffer,
                  std::vector<std::uint8_t>& outBuffer) {
    BitWriter bits;
    bits.out = outBuffer.data();
    const auto writeOut = [&](std::size_t size) {
        Attempt("write", files.archivePath, [&] { files.archive.writeAll(outBuffer.data(), size); });
        bits.out = outBuffer.data();
    };
    const std::size_t maxBits = static_cast<std::size_t>(std::max(codes.maxLength, 1));
    // Room for the words a block may complete, plus the bytes finish() adds.
    const std::size_t slack = 8;
    const std::size_t blockLimit = (outBuffer.size() - slack) * 8 / maxBits;

    ProgressMarks marks(host);
    std::int64_t position = 0;
    while (position < length) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::int64_t>(length - position, inBuffer.size()));
        const std::size_t got = Attempt("read", files.stagingPath, [&] {
            const std::size_t n = files.staging.read(inBuffer.data(), wanted);
            if (n < wanted) throw platform::FileError(EIO);
            return n;
        });

        for (std::size_t done = 0; done < got;) {
            const std::size_t used = static_cast<std::size_t>(bits.out - outBuffer.data());
            const std::size_t room = (outBuffer.size() - slack - used) * 8 / maxBits;
            if (room < std::min(blockLimit, got - done)) {
                writeOut(used);
                continue;
            }
            const std::size_t n = std::min(room, got - done);
            encodeBlock(bits, codes, inBuffer.data() + done, n);
            done += n;
            position += static_cast<std::int64_t>(n);
            marks.passed(position);
        }
    }
    bits.finish();
    writeOut(static_cast<std::size_t>(bits.out - outBuffer.data()));
}

}  // namespace stowbin
