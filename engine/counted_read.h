// Reading a source's bytes and counting them in one step, as the frequency
// pass does wherever it reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>

#include "engine/code_tree.h"
#include "platform/raw_file.h"

namespace stowbin {

// Reads `size` bytes at `offset` into `into`, adds them to `counts`, and
// returns how many were read. A failing read keeps the bytes before it, read
// and counted, and leaves its FileError in `failure`.
std::size_t ReadCounted(const platform::RawFile& source, std::uint8_t* into, std::size_t size,
                        std::int64_t offset, ByteCountTable& counts, std::exception_ptr& failure);

}  // namespace stowbin
