// The frequency pass: every listed file that can be read is staged in list
// order while its byte values are counted.
#pragma once

#include "engine/code_tree.h"
#include "engine/host.h"
#include "engine/staging.h"
#include "engine/workers.h"
#include "platform/drives.h"

namespace stowbin {

// Returns how many listed files were read to their end. A file that cannot
// be tested, opened or read, or whose bytes cannot be staged, gets its
// "Couldn't open" line and the pass goes on; what it staged and counted
// before the failure stays. So does a listed path that turns out to be the
// staging's own file. A caught interrupt raises RunInterrupted at the next
// file or chunk.
int RunFrequencyPass(Host& host, const platform::DriveTable& drives, Staging& staging,
                     ByteCountTable& counts, Workers& workers);

}  // namespace stowbin
