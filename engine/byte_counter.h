// Counting the byte values of a buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/code_tree.h"

namespace stowbin {

// Adds the occurrences of each byte value in data to counts. Separate
// tables for neighbouring bytes break the store-to-load chain that runs of
// one value would cause.
void CountBytes(const std::uint8_t* data, std::size_t size, ByteCountTable& counts);

}  // namespace stowbin
