/*
 * Walks a list of 100 files through OpenAhead and checks what each entry brings with it. With four
 * threads, a small file arrives already read and counted, while an empty, long or missing one
 * arrives without bytes; with one thread nothing is opened or read in advance. The fixture writes
 * the files and keeps their contents to compare with.
 */
#include "engine/open_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/byte_counter.h"
#include "platform/file_error.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace stowbin {
namespace {

class OpenAheadTest : public testing::Test {
protected:
    OpenAheadTest() : drives({{'c', dir.path()}}) {}

    // Files of every kind, over more than two batches: small ones, empty
    // ones, one just too long to be read ahead, and missing ones.
    void listFiles() {
        for (int i = 0; i < 100; ++i) {
            const std::string name = "f" + std::to_string(i);
            host.files.push_back("c:\\" + name);
            // The name stays in the host's list but nothing goes into contents, so the two lists
            // do not share an index: 100 names, 90 contents.
            if (i % 10 == 3) continue;
            std::string bytes;
            // Exactly kReadWholeBelow bytes is the shortest length that is no longer read ahead.
            if (i % 10 == 5) bytes = std::string(OpenAhead::kReadWholeBelow, 'z');
            if (i % 10 != 7 && bytes.empty())
                bytes = name + std::string(i * 50, char('a' + i % 26));
            dir.write(name, bytes);
            contents.push_back(bytes);
        }
    }

    // Has to be declared before drives, which the constructor fills from dir.path(), as members
    // are initialised in the order of declaration.
    test::TempDir dir;
    platform::DriveTable drives;
    test::RecordingHost host;
    std::vector<std::string> contents;  // of the files there, in list order
};

TEST_F(OpenAheadTest, SmallFilesComeReadAndCountedInListOrder) {
    listFiles();
    Workers workers(4);
    OpenAhead listed(host, drives, workers);
    std::size_t there = 0;
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE("file " + std::to_string(i));
        OpenAhead::Listed& file = listed.next();
        EXPECT_EQ(file.path, host.files[static_cast<std::size_t>(i)]);
        if (i % 10 == 3) {
            // A missing file keeps its place in the list: next() still returns it, and the error
            // comes only when it is opened.
            EXPECT_THROW(listed.open(file), platform::FileError);
            continue;
        }
        const std::string& bytes = contents[there++];
        const bool small = !bytes.empty() && bytes.size() < OpenAhead::kReadWholeBelow;
        ASSERT_EQ(file.bytes.has_value(), small);
        const platform::RawFile source = listed.open(file);
        EXPECT_EQ(source.length(), static_cast<std::int64_t>(bytes.size()));
        if (!small) continue;
        EXPECT_FALSE(file.bytes->failure);
        ASSERT_EQ(file.bytes->got, bytes.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.bytes->data), file.bytes->got),
                  bytes);
        ByteCountTable counts{};
        CountBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), counts);
        EXPECT_EQ(file.bytes->counts, counts);
    }
}

TEST_F(OpenAheadTest, OneThreadOpensAndReadsNothingAhead) {
    listFiles();
    Workers workers(1);
    OpenAhead listed(host, drives, workers);
    for (int i = 0; i < 100; ++i) {
        OpenAhead::Listed& file = listed.next();
        EXPECT_FALSE(file.file.has_value());
        EXPECT_FALSE(file.bytes.has_value());
    }
}

}  // namespace
}  // namespace stowbin
