// Codes a block of staged bytes into packed bits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/bit_writer.h"
#include "engine/packed_codes.h"

namespace stowbin {

// The most bytes EncodeBlock may touch behind bits.out for `size` bytes,
// slack for the last flush included.
std::size_t EncodedBytesBound(const PackedCodes& codes, std::size_t size);

// Appends the codes of `size` bytes, each of which must have a code.
void EncodeBlock(BitWriter& bits, const PackedCodes& codes, const std::uint8_t* data,
                 std::size_t size);

}  // namespace stowbin
