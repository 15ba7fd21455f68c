/*
 * Reads a block and counts the bytes that arrived, even if the read fails partway.
 */
#include "engine/counted_read.h"

#include "engine/byte_counter.h"
#include "platform/file_error.h"

namespace stowbin {

std::size_t ReadCounted(const platform::RawFile& source, std::uint8_t* into, std::size_t size,
                        std::int64_t offset, ByteCountTable& counts, std::exception_ptr& failure) {
    std::size_t got = 0;
    try {
        source.readAt(into, size, offset, &got);
    } catch (const platform::FileError&) {
        // Stored, not rethrown, so the counting below still runs; success leaves `failure`
        // untouched.
        failure = std::current_exception();
    }
    CountBytes(into, got, counts);
    return got;
}

}  // namespace stowbin
