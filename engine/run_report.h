// The run report: the code table, the announcement of the writing pass, the
// summary of sizes and compression, and the completion message.
#pragma once

#include <cstdint>
#include <string>

#include "engine/code_tree.h"
#include "engine/host.h"

namespace stowbin {

struct RunSizes {
    std::int64_t OriginalSize = 0;  // bytes in the staged stream
    std::int64_t CodedSize = 0;     // whole archive bytes: the bit total divided by 8
};

// The code bits of the whole staged stream: each leaf's weight times the
// length of its code.
std::int64_t CodeBitTotal(const CodeTree& tree);

// Lists one row per byte value that occurs and returns the sizes.
RunSizes ListCodingScheme(Host& host, const CodeTree& tree);

void AnnounceWritingPass(Host& host);

// 100 - coded / original * 100, rounded to one decimal, half to even, in the
// shortest form with the user's decimal separator, cut to five characters.
// "0" for an empty stream.
std::string CompressionText(const RunSizes& sizes, const std::string& decimalSeparator);

// The summary's three size lines, each ending in a carriage return.
std::string SizesText(const RunSizes& sizes, const std::string& decimalSeparator);

void ReportSummary(Host& host, const RunSizes& sizes, const std::string& decimalSeparator);

std::string CompletionPrompt(const std::string& archivePath);
void ShowCompletion(Host& host, const std::string& archivePath);

}  // namespace stowbin
