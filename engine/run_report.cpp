/*
 * Turns the finished code tree into the text of a run, from the code table to the closing message.
 * ListCodingScheme adds up the sizes while it lists the codes, and the RunSizes it returns is what
 * ReportSummary formats later. AnnounceWritingPass leaves its line open, and ReportSummary
 * completes it with "done", so status text appended between the two would land inside that line.
 * No state is kept here between calls.
 */
#include "engine/run_report.h"

#include <charconv>
#include <cmath>

#include "engine/progress.h"
#include "engine/run_error.h"
#include "platform/locale_text.h"

namespace stowbin {

namespace {

// Values below 32 are shown as a number in brackets, so that a tab or line feed can't break up its
// own row: 10 gives "[10]".
std::string characterColumn(int value) {
    if (value >= 32) return platform::AnsiCharacter(static_cast<unsigned char>(value));
    std::string column = "[";
    column += DecimalText(value);
    column += ']';
    return column;
}

// Keeps the first `count` characters of UTF-8 text.
std::string firstCharacters(const std::string& text, int count) {
    // Bytes of the form 10xxxxxx continue a character and aren't counted. The loop stops at the
    // byte that starts character count + 1, so a separator of several bytes is never split.
    std::size_t end = 0;
    for (int seen = 0; end < text.size(); ++end) {
        const bool starts = (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
        if (starts && seen++ == count) break;
    }
    return text.substr(0, end);
}

}  // namespace

RunSizes ListCodingScheme(Host& host, const CodeTree& tree) {
    host.appendStatusText("\nCoding scheme:\nChar\tASCII\tFrequency\tCode\n");
    RunSizes sizes;
    for (int v = 0; v < kLeafCount; ++v) {
        const CodeNode& leaf = tree.NodeTable[v];
        if (leaf.Weight <= 0) continue;
        sizes.OriginalSize = CheckedAdd(sizes.OriginalSize, leaf.Weight);

        std::string row = characterColumn(v);
        row += '\t' + DecimalText(v) + '\t' + DecimalText(leaf.Weight) + "\t\t";
        for (int k = 0; k < leaf.CodeLength; ++k) row += leaf.CodeBits[k] ? '1' : '0';
        row += '\n';
        host.appendStatusText(row);
        host.setStatusSelStart(kStatusCaretAtEnd);
    }
    // Bits beyond the last full byte are dropped: 17 bits give 2.
    sizes.CodedSize = CodeBitTotal(tree) / 8;
    return sizes;
}

std::int64_t CodeBitTotal(const CodeTree& tree) {
    std::int64_t bits = 0;
    for (int v = 0; v < kLeafCount; ++v) {
        const CodeNode& leaf = tree.NodeTable[v];
        // Weights of 5 and 3 with codes of 1 and 2 bits give 5 + 6 = 11. A total beyond 64 bits
        // throws instead of wrapping.
        if (leaf.Weight > 0) bits = CheckedAdd(bits, CheckedMultiply(leaf.CodeLength, leaf.Weight));
    }
    return bits;
}

void AnnounceWritingPass(Host& host) {
    host.appendStatusText("\nCompressing and writing to file... ");
    host.setStatusSelStart(kStatusCaretAtEnd);
    host.refreshStatus();
}

std::string CompressionText(const RunSizes& sizes, const std::string& decimalSeparator) {
    if (sizes.OriginalSize == 0) return "0";
    const double value = 100.0 - static_cast<double>(sizes.CodedSize) /
                                     static_cast<double>(sizes.OriginalSize) * 100.0;
    // For 1000 bytes coded as 333, value is about 66.7, scaled to 667 and back.
    const double rounded = std::nearbyint(value * 10) / 10;
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, rounded);
    std::string shown;
    // to_chars writes a '.' whatever the locale, and none for a whole number: 50.0 becomes "50".
    for (const char* c = text; c != result.ptr; ++c) {
        if (*c == '.')
            shown += decimalSeparator;
        else
            shown += *c;
    }
    return firstCharacters(shown, 5);
}

std::string SizesText(const RunSizes& sizes, const std::string& decimalSeparator) {
    return "Original size: \t" + DecimalText(sizes.OriginalSize) + " bytes\rZipped size: \t" +
           DecimalText(sizes.CodedSize) + " bytes\rCompression: \t" +
           CompressionText(sizes, decimalSeparator) + "%\r";
}

void ReportSummary(Host& host, const RunSizes& sizes, const std::string& decimalSeparator) {
    host.appendStatusText("done\n\n" + SizesText(sizes, decimalSeparator));
    host.setStatusSelStart(kStatusCaretAtEnd);
    host.processEvents();
}

std::string CompletionPrompt(const std::string& archivePath) {
    return "Archiving complete.\rNow that you have archived your files, copy '" + archivePath +
           "' to a safe location, and rest assured that should you ever lose your original "
           "files, you will not be able to retrieve them from the backup again, as no "
           "information about the compression process has been stored in the backup file. The "
           "only way to rebuild the coding scheme would be by using the original files...\r"
           "Have a nice day!";
}

void ShowCompletion(Host& host, const std::string& archivePath) {
    host.showMessage(CompletionPrompt(archivePath), "Archiving complete", MessageIcon::Information);
}

}  // namespace stowbin
