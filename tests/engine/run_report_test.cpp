/*
 * Checks the text a run shows its user against a recording host, which keeps the pane's contents,
 * the order of the calls and the message boxes. The code table is built from a real CodeTree, and
 * listing it also returns the sizes before and after coding; the summary and the completion
 * message get fixed input.
 */
#include "engine/run_report.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/recording_host.h"

namespace stowbin {
namespace {

struct CompressionCase {
    std::int64_t original, coded;
    const char* separator;
    const char* shown;
};

// The saving is shown in percent with one decimal, and a decimal of zero is left out. 3 of 16
// bytes saves 81.25, a tie that goes to the even 81.2; 2999 of 3000 saves 0.03, shown as 0. An
// original size of zero gives 0 as well.
TEST(RunReport, CompressionIsRoundedHalfToEvenAndCut) {
    // The "7" is a literal of its own because a hex escape takes in every hex digit that follows
    // it.
    const CompressionCase cases[] = {
        {12, 3, ".", "75"},
        {3000, 1000, ".", "66.7"},
        {16, 3, ".", "81.2"},
        {2000, 251, ".", "87.4"},
        {7, 0, ".", "100"},
        {3000, 1000, ",", "66,7"},
        {3, 1, ".", "66.7"},
        {0, 0, ".", "0"},
        {1000, 1000, ".", "0"},
        {3000, 2999, ".", "0"},
        {300, 1, ".", "99.7"},
        {3, 1, "\xD9\xAB",
         "66\xD9\xAB"
         "7"},
        {100000, 33333, ".", "66.7"},
    };
    for (const CompressionCase& c : cases) {
        EXPECT_EQ(CompressionText({c.original, c.coded}, c.separator), c.shown)
            << c.original << " " << c.coded;
    }
}

TEST(RunReport, CodeTableRowsShowEachOccurringValueInOrder) {
    auto tree = std::make_unique<CodeTree>();
    ByteCountTable counts{};
    counts[0] = 1;
    counts[31] = 2;
    counts[32] = 3;
    counts[0x80] = 1;
    counts[0x81] = 1;
    counts[0xFF] = 8;
    BuildCodeTree(*tree, counts);
    test::RecordingHost host;
    const RunSizes sizes = ListCodingScheme(host, *tree);

    std::string expected = "\nCoding scheme:\nChar\tASCII\tFrequency\tCode\n";
    // Spelled out from the tree, so that the expected rows do not depend on how equal weights are
    // ordered.
    const auto code = [&](int v) {
        std::string bits;
        for (int k = 0; k < tree->NodeTable[v].CodeLength; ++k)
            bits += tree->NodeTable[v].CodeBits[k] ? '1' : '0';
        return bits;
    };
    expected += "[0]\t0\t1\t\t" + code(0) + "\n";
    expected += "[31]\t31\t2\t\t" + code(31) + "\n";
    expected += " \t32\t3\t\t" + code(32) + "\n";
    expected += "\xE2\x82\xAC\t128\t1\t\t" + code(0x80) + "\n";
    expected += "\xC2\x81\t129\t1\t\t" + code(0x81) + "\n";
    expected += "\xC3\xBF\t255\t8\t\t" + code(0xFF) + "\n";
    EXPECT_EQ(host.pane, expected);
    EXPECT_EQ(code(0xFF), "0");  // the heaviest value has a one-bit code

    // The weights 1, 1, 1, 2, 3 and 8 merge to 2, 3, 5, 8 and 16, which makes 34 bits; the
    // division drops the remainder, so the coded size is 4 bytes.
    std::int64_t bits = 0;
    for (int v : {0, 31, 32, 0x80, 0x81, 0xFF}) bits += counts[v] * tree->NodeTable[v].CodeLength;
    EXPECT_EQ(sizes.OriginalSize, 16);
    EXPECT_EQ(sizes.CodedSize, bits / 8);
    // One caret move per row, no repaint and no event processing.
    EXPECT_EQ(host.texts(test::HostCall::SelStart).size(), 6u);
    EXPECT_TRUE(host.texts(test::HostCall::Events).empty());
    EXPECT_TRUE(host.texts(test::HostCall::Refresh).empty());
}

TEST(RunReport, SummaryLinesEndWithCarriageReturns) {
    test::RecordingHost host;
    ReportSummary(host, {12, 3}, ".");
    EXPECT_EQ(host.pane,
              "done\n\nOriginal size: \t12 bytes\rZipped size: \t3 bytes\rCompression: \t75%\r");
    // The order matters here: the caret moves first, and events are processed last.
    ASSERT_EQ(host.calls.size(), 3u);
    EXPECT_EQ(host.calls[1].kind, test::HostCall::SelStart);
    EXPECT_EQ(host.calls[1].text, "131072");
    EXPECT_EQ(host.calls[2].kind, test::HostCall::Events);
}

TEST(RunReport, CompletionMessageNamesTheArchive) {
    test::RecordingHost host;
    ShowCompletion(host, "c:\\Data\\backup.bup");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "Archiving complete");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Information);
    const std::string& prompt = host.messages[0].prompt;
    EXPECT_TRUE(
        prompt.starts_with("Archiving complete.\rNow that you have archived your files, "
                           "copy 'c:\\Data\\backup.bup' to a safe location, and rest "));
    EXPECT_TRUE(prompt.ends_with("by using the original files...\rHave a nice day!"));
    // The beginning and the end checked above hold one carriage return each, so a count of 2 means
    // the text between them has none.
    EXPECT_EQ(std::count(prompt.begin(), prompt.end(), '\r'), 2);
    EXPECT_EQ(prompt.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace stowbin
