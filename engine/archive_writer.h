// The writing pass: the staged stream coded into the archive as a bare bit
// stream, with no header, no code table and no count of bits.
#pragma once

#include <cstdint>
#include <string>

#include "engine/coded_sink.h"
#include "engine/host.h"
#include "engine/packed_codes.h"
#include "engine/staging.h"
#include "engine/workers.h"

namespace stowbin {

// Codes `length` staged bytes into the sink: each byte's code, first bit
// first, packed from the most significant bit of each archive byte down, the
// last byte filled with zero bits. Every staged byte must have a code.
// A failing read or write raises RunError naming the file by its path.
// What has been coded is released from the staging as the pass goes.
void WriteArchive(Host& host, const PackedCodes& codes, Staging& staged, CodedSink& sink,
                  std::int64_t length, Workers& workers);

}  // namespace stowbin
