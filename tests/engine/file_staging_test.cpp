// The staging copy dealt out to the staging file and its parts: every byte
// comes back from where it was written, whatever the order of the writes,
// and what was written past the stream's end goes when the pass settles.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/run_error.h"
#include "engine/staging.h"
#include "platform/file_error.h"
#include "platform/output_folder.h"
#include "tests/support/temp_dir.h"

namespace stowbin {
namespace {

using platform::OutputFolder;
using platform::RawFile;

constexpr std::int64_t kHead = 4 << 20;  // what the staging file holds first

struct Files {
    test::TempDir dir;
    OutputFolder folder = OutputFolder::open(dir.path());
    RawFile staging = folder.createNew("staging", OutputFolder::Access::Private);
    std::vector<RawFile> parts;
    int made = 0;  // times the parts were asked for

    FileStaging::MakeParts maker(int count) {
        return [this, count]() -> std::vector<RawFile>& {
            ++made;
            for (int i = 0; i < count; ++i) parts.push_back(folder.createUnnamed());
            return parts;
        };
    }
};

std::string bytesOf(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// A source of the given length, as the pass opens it.
RawFile sourceOf(const test::TempDir& dir, const std::string& bytes) {
    return RawFile::openRead(dir.write("source", bytes));
}

TEST(FileStaging, StripesWrittenInAnyOrderReadBackWhole) {
    for (const int parts : {0, 1, 3}) {
        SCOPED_TRACE(parts);
        Files files;
        FileStaging staging(files.staging, files.maker(parts), "c:\\staging");
        const std::string bytes = bytesOf(kHead + 5 * 524288 + 12345, 1);
        staging.beginSource("", "", sourceOf(files.dir, bytes));
        EXPECT_EQ(files.made, 1);
        // Pieces of odd sizes across the stripes' borders, last first.
        constexpr std::size_t kPiece = 300'001;
        std::vector<std::size_t> starts;
        for (std::size_t at = 0; at < bytes.size(); at += kPiece) starts.push_back(at);
        for (auto at = starts.rbegin(); at != starts.rend(); ++at) {
            const std::size_t size = std::min(kPiece, bytes.size() - *at);
            std::size_t done = 0;
            EXPECT_TRUE(
                staging.stageAt(static_cast<std::int64_t>(*at), bytes.data() + *at, size, &done));
            EXPECT_EQ(done, size);
        }
        staging.advance(bytes.size());
        staging.settle();
        std::string back(bytes.size(), '\0');
        staging.readAt(back.data(), back.size(), 0);
        EXPECT_EQ(back, bytes);
        staging.readAt(back.data(), 1000, kHead - 500);
        EXPECT_EQ(back.substr(0, 1000), bytes.substr(kHead - 500, 1000));
        if (parts > 0) {
            EXPECT_GT(files.parts[0].currentSize(), 0);
        }
        EXPECT_LE(files.staging.currentSize(), static_cast<std::int64_t>(bytes.size()));
    }
}

// A short run never asks for parts.
TEST(FileStaging, ShortStreamStaysInTheStagingFile) {
    Files files;
    FileStaging staging(files.staging, files.maker(2), "c:\\staging");
    const std::string bytes = bytesOf(1 << 20, 2);
    staging.beginSource("", "", sourceOf(files.dir, bytes));
    std::size_t done = 0;
    staging.stage(bytes.data(), bytes.size(), &done);
    staging.settle();
    EXPECT_EQ(files.made, 0);
    EXPECT_EQ(files.staging.currentSize(), static_cast<std::int64_t>(bytes.size()));
}

// Small files, staged one at a time, take the stream past 4 MiB without
// parts; the first large one finds them made where the stream stands.
TEST(FileStaging, PartsBeginWhereALargeSourceFindsTheStream) {
    Files files;
    FileStaging staging(files.staging, files.maker(2), "c:\\staging");
    std::string staged;
    for (unsigned i = 0; i < 80; ++i) {
        const std::string small = bytesOf(60'000 + i, i);
        staging.beginSource("", "", sourceOf(files.dir, small));
        std::size_t done = 0;
        staging.stage(small.data(), small.size(), &done);
        staged += small;
    }
    EXPECT_EQ(files.made, 0);
    const std::string large = bytesOf(3 << 20, 99);
    staging.beginSource("", "", sourceOf(files.dir, large));
    EXPECT_EQ(files.made, 1);
    std::size_t done = 0;
    staging.stageAt(staging.length(), large.data(), large.size(), &done);
    staging.advance(large.size());
    staged += large;
    staging.settle();
    EXPECT_GT(files.parts[1].currentSize(), 0);
    std::string back(staged.size(), '\0');
    staging.readAt(back.data(), back.size(), 0);
    EXPECT_EQ(back, staged);
}

// Chunks of a source written past the byte where it failed are cut when the
// pass settles, so that each file holds just its share of what was staged;
// a file another program lengthened is an error.
TEST(FileStaging, WhatWasWrittenPastTheEndIsCut) {
    Files files;
    FileStaging staging(files.staging, files.maker(2), "c:\\staging");
    const std::string bytes = bytesOf(kHead + 4 * 524288, 3);
    staging.beginSource("", "", sourceOf(files.dir, bytes));
    std::size_t done = 0;
    staging.stageAt(0, bytes.data(), bytes.size(), &done);
    const std::int64_t kept = kHead + 524288 + 1000;
    staging.advance(static_cast<std::size_t>(kept));
    staging.settle();
    EXPECT_EQ(
        files.staging.currentSize() + files.parts[0].currentSize() + files.parts[1].currentSize(),
        kept);
    std::string back(static_cast<std::size_t>(kept), '\0');
    staging.readAt(back.data(), back.size(), 0);
    EXPECT_EQ(back, bytes.substr(0, back.size()));

    files.parts[1].writeAt("x", 1, files.parts[1].currentSize());
    EXPECT_THROW(staging.settle(), RunError);
}

}  // namespace
}  // namespace stowbin
