// Verifying an archive against its sources: the code is rebuilt from the
// files exactly as a run builds it, and the archive is compared with the
// coded stream. Nothing is written anywhere.
#pragma once

#include <cstdint>
#include <string>

#include "engine/host.h"
#include "platform/drives.h"

namespace stowbin {

struct VerifyResult {
    enum class Verdict {
        Verified,     // the archive is exactly the coding of the files
        Differs,      // a bit differs; see byte, bit, source and sourceOffset
        Shorter,      // by expectedBytes - archiveBytes
        Longer,       // by archiveBytes - expectedBytes
        Padding,      // the last byte's padding bits are not all zero
        NothingRead,  // no listed file could be read
        Failed,       // an error, or a stop; the log says which
    };
    Verdict verdict = Verdict::Failed;
    std::int64_t expectedBytes = 0;
    std::int64_t archiveBytes = 0;
    std::int64_t byte = 0;  // the first archive byte that differs
    int bit = 0;            // its first differing bit, 0 the most significant
    std::string source;     // the listed file whose byte that bit codes
    std::int64_t sourceOffset = 0;
    int interrupt = 0;  // the signal that stopped it, if one did
};

// Reads the host's file list as a run does, logging its lines, and compares
// the archive, given by its platform path, with their coding; then appends
// the verdict, or the error, to the log. `threads` 0 sizes the threads from
// the machine.
VerifyResult VerifyArchive(Host& host, const platform::DriveTable& drives,
                           const std::string& archivePath, unsigned threads = 0);

// The verdict's line in the log.
std::string VerdictText(const VerifyResult& result, const std::string& archivePath);

}  // namespace stowbin
