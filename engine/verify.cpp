/*
 * Checks an archive by coding its sources again and comparing the result as it is produced. The
 * frequency pass over the host's files yields the counts, the counts yield the code tree, and
 * WriteArchive then sends the coded stream to a comparer instead of a file. A mismatch comes back
 * as an ArchiveDiffers exception and is traced to a source byte; without one, the two lengths
 * decide the verdict. Run errors, interrupts and exhausted memory end in a default result, whose
 * verdict is Failed, and a line in the log.
 */
#include "engine/verify.h"

#include <bit>
#include <memory>
#include <new>

#include "engine/archive_comparer.h"
#include "engine/archive_writer.h"
#include "engine/code_tree.h"
#include "engine/frequency_pass.h"
#include "engine/io_buffer.h"
#include "engine/packed_codes.h"
#include "engine/progress.h"
#include "engine/run_error.h"
#include "engine/run_report.h"
#include "engine/source_staging.h"
#include "engine/workers.h"
#include "platform/locale_text.h"

namespace stowbin {

namespace {

using Verdict = VerifyResult::Verdict;

// The staged byte whose code holds bit `bit` of the coded stream: the
// stream is read once more and the codes' lengths summed up to it.
std::int64_t stagedByteOfBit(const SourceStaging& staged, const CodeTree& tree, std::int64_t bit) {
    constexpr std::size_t kBlock = 1024 * 1024;
    const IoBuffer block(kBlock);
    std::int64_t bits = 0;
    for (std::int64_t position = 0; position < staged.length();) {
        const auto size =
            static_cast<std::size_t>(std::min<std::int64_t>(staged.length() - position, kBlock));
        staged.readAt(block.data(), size, position);
        for (std::size_t i = 0; i < size; ++i, ++position) {
            bits += tree.NodeTable[block.data()[i]].CodeLength;
            // `bits` is now the end of this byte's code, so the test must be strict. With code
            // lengths 3 and 5, bit 2 belongs to byte 0, but bit 3 to byte 1, since 3 > 3 fails and
            // 8 > 3 holds.
            if (bits > bit) return position;
        }
    }
    // Reached only if the lengths sum to no more than `bit`; the caller rules that out by asking
    // only for bits below the coded total.
    return staged.length() - 1;
}

std::string bytesText(std::int64_t count) {
    return DecimalText(count) + (count == 1 ? " byte" : " bytes");
}

}  // namespace

VerifyResult VerifyArchive(Host& host, const platform::DriveTable& drives,
                           const std::string& archivePath, unsigned threads) {
    VerifyResult result;
    try {
        host.setStatusText("Verifying '" + archivePath + "' against its files...\n\n");
        const auto native = drives.toNative(archivePath);
        if (!native) throw RunError("there is no drive for '" + archivePath + "'");
        // Opened before the sources are read, so an archive that cannot be opened fails without
        // the cost of the frequency pass.
        const platform::RawFile archive =
            Attempt("read", archivePath, [&] { return platform::RawFile::openRead(*native); });
        result.archiveBytes = archive.length();

        Workers workers(threads != 0 ? threads : DefaultWorkerThreads());
        SourceStaging staged;
        ByteCountTable counts{};
        if (RunFrequencyPass(host, drives, staged, counts, workers) == 0) {
            // Leaves before a tree is built from the counts; archiveBytes is already set in this
            // result, expectedBytes is still 0.
            result.verdict = Verdict::NothingRead;
            host.appendStatusText(VerdictText(result, archivePath));
            return result;
        }
        const auto tree = std::make_unique<CodeTree>();
        BuildCodeTree(*tree, counts);
        const std::int64_t bitTotal = CodeBitTotal(*tree);
        // Rounds up to whole bytes: 43 bits take 5 full bytes and a sixth that holds 3 code bits
        // and 5 padding bits.
        result.expectedBytes = bitTotal / 8 + (bitTotal % 8 != 0 ? 1 : 0);

        host.setProgressTotalCaption(TotalCaption(staged.length()));
        // Gets the shorter length, 10 for a 10-byte archive where 12 are expected, as there is
        // nothing to compare beyond it. The length difference is judged after the write.
        ArchiveComparer comparer(archive, archivePath,
                                 std::min(result.expectedBytes, result.archiveBytes));
        try {
            WriteArchive(host, PackCodes(*tree), staged, comparer, staged.length(), workers);
            // Comes before the lengths are judged, so a RunError raised here takes the place of a
            // verdict.
            staged.checkReadBack();
            result.verdict = result.archiveBytes < result.expectedBytes   ? Verdict::Shorter
                             : result.archiveBytes > result.expectedBytes ? Verdict::Longer
                                                                          : Verdict::Verified;
        } catch (const ArchiveDiffers& differs) {
            result.byte = differs.byte;
            // The leading zeros give the first differing bit, counted from the most significant:
            // 00010000 gives 3. In byte 5 that is bit 43 of the stream.
            result.bit = std::countl_zero(differs.bits);
            const std::int64_t bit = differs.byte * 8 + result.bit;
            // Code bits run from 0 to bitTotal - 1, so with 43 in all, bit 43 is the first padding
            // bit. It codes no source byte, and none may be looked up for it.
            if (bit >= bitTotal) {
                result.verdict = Verdict::Padding;
            } else {
                result.verdict = Verdict::Differs;
                // This reads the sources again, outside the inner try; a RunError from it reaches
                // the handler below.
                std::tie(result.source, result.sourceOffset) =
                    staged.locate(stagedByteOfBit(staged, *tree, bit));
            }
        }
        std::string verdict = VerdictText(result, archivePath);
        // Sizes follow only this verdict, whose text ends with a blank line to set them apart.
        if (result.verdict == Verdict::Verified)
            verdict += SizesText({staged.length(), bitTotal / 8}, platform::DecimalSeparator());
        host.appendStatusText(verdict);
    } catch (const RunInterrupted& stop) {
        // Drops whatever was filled in so far, then records the signal. A stop is only logged,
        // while the errors below also show a message.
        result = VerifyResult{};
        result.interrupt = stop.signal();
        host.appendStatusText(std::string("Error: the verify was stopped by ") +
                              platform::InterruptName(stop.signal()) + ".\n");
    } catch (const RunError& error) {
        // The verdict may already be Differs if the lookup of the source byte failed; without the
        // reset the caller would get it with no source named.
        result = VerifyResult{};
        host.appendStatusText("Error: " + std::string(error.what()) + "\n");
        host.showMessage(error.what(), "Error", MessageIcon::Exclamation);
    } catch (const std::bad_alloc&) {
        result = VerifyResult{};
        host.appendStatusText("Error: out of memory\n");
        host.showMessage("out of memory", "Error", MessageIcon::Exclamation);
    }
    return result;
}

std::string VerdictText(const VerifyResult& result, const std::string& archivePath) {
    const std::string archive = "'" + archivePath + "'";
    const std::string coding =
        "the coding of these files (" + bytesText(result.expectedBytes) + ")";
    switch (result.verdict) {
        case Verdict::Verified:
            return "\nVerified: " + archive + " is exactly the coding of these files.\n\n";
        case Verdict::Differs:
            return "\nDiffers: " + archive + " differs from the coding of these files at byte " +
                   DecimalText(result.byte) + ", bit " + DecimalText(result.bit) +
                   " of it, which codes byte " + DecimalText(result.sourceOffset) + " of '" +
                   result.source + "'.\n";
        case Verdict::Shorter:
            // Chosen only after the comparison ended without a difference, so what there is of the
            // archive matches, and the subtraction is above zero.
            return "\nShorter: " + archive + " is " +
                   bytesText(result.expectedBytes - result.archiveBytes) + " shorter than " +
                   coding + ": it was cut short.\n";
        case Verdict::Longer:
            return "\nLonger: " + archive + " is " +
                   bytesText(result.archiveBytes - result.expectedBytes) + " longer than " +
                   coding + ".\n";
        case Verdict::Padding:
            return "\nPadding: the last byte of " + archive + ", byte " + DecimalText(result.byte) +
                   ", has padding bits that are not zero: bit " + DecimalText(result.bit) +
                   " is 1.\n";
        case Verdict::NothingRead:
            return "\nNothing could be read, so " + archive + " could not be verified.\n";
        case Verdict::Failed:
            break;
    }
    // Failed has no text of its own, since VerifyArchive's handlers log the error or the stop
    // themselves.
    return {};
}

}  // namespace stowbin
