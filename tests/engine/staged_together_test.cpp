// Small files that follow one another whole are staged in one write each
// run of them; whatever cannot join a run ends it, and every byte still lands
// at its place in list order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frequency_pass.h"
#include "engine/open_ahead.h"
#include "engine/staging.h"
#include "platform/output_folder.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace stowbin {
namespace {

using platform::OutputFolder;
using platform::RawFile;

// The run's staging file, with its writes counted.
class CountedStaging : public FileStaging {
public:
    CountedStaging(RawFile& file, MakeParts makeParts)
        : FileStaging(file, std::move(makeParts), "c:\\staging") {}

    void stage(const void* data, std::size_t size, std::size_t* done) override {
        ++singleWrites;
        FileStaging::stage(data, size, done);
    }
    bool stageAt(std::int64_t position, std::span<const platform::WritePiece> pieces,
                 std::size_t* done) override {
        const bool written = FileStaging::stageAt(position, pieces, done);
        if (written) piecesWritten.push_back(pieces.size());
        return written;
    }

    int singleWrites = 0;
    std::vector<std::size_t> piecesWritten;  // of each write of several files
};

struct Listing {
    test::TempDir dir;
    platform::DriveTable drives{{{'c', dir.path()}}};
    test::RecordingHost host;
    std::string expected;  // every file's bytes, in list order

    void add(const std::string& name, const std::string& bytes, bool exists = true) {
        host.files.push_back("c:\\" + name);
        if (!exists) return;
        dir.write(name, bytes);
        expected += bytes;
    }

    // What the pass stages of the listed files, with its writes counted.
    std::string staged(int threads) {
        test::TempDir out;
        OutputFolder folder = OutputFolder::open(out.path());
        RawFile file = folder.createNew("staging", OutputFolder::Access::Private);
        std::vector<RawFile> parts;
        CountedStaging staging(file, [&]() -> std::vector<RawFile>& {
            for (int i = 0; i < threads - 1; ++i) parts.push_back(folder.createUnnamed());
            return parts;
        });
        ByteCountTable counts{};
        Workers workers(threads);
        RunFrequencyPass(host, drives, staging, counts, workers);
        std::string bytes(static_cast<std::size_t>(staging.length()), '\0');
        staging.readAt(bytes.data(), bytes.size(), 0);
        lastSingleWrites = staging.singleWrites;
        lastPieces = staging.piecesWritten;
        return bytes;
    }

    int lastSingleWrites = 0;
    std::vector<std::size_t> lastPieces;
};

std::string bytesOf(std::size_t size, char first) {
    std::string bytes(size, first);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(first + i % 7);
    return bytes;
}

TEST(StagedTogether, FilesThatFollowWholeAreWrittenInOneWriteABatch) {
    Listing listing;
    for (int i = 0; i < 64; ++i)
        listing.add("f" + std::to_string(i), bytesOf(100 + 37 * i, static_cast<char>('a' + i)));
    EXPECT_EQ(listing.staged(4), listing.expected);
    EXPECT_EQ(listing.lastSingleWrites, 0);
    EXPECT_EQ(listing.lastPieces, (std::vector<std::size_t>{32, 32}));
}

// A missing file, an empty one, and one too long to be read ahead each end a
// run; the next starts after them. With one thread nothing is read ahead,
// so each file is written on its own.
TEST(StagedTogether, WhatCannotJoinEndsTheRun) {
    Listing listing;
    for (int i = 0; i < 32; ++i) {
        const std::string name = "f" + std::to_string(i);
        if (i == 10) {
            listing.add(name, "", false);
        } else if (i == 20) {
            listing.add(name, "");
        } else if (i == 25) {
            listing.add(name, bytesOf(OpenAhead::kReadWholeBelow, 'L'));
        } else {
            listing.add(name, bytesOf(500 + i, static_cast<char>('a' + i)));
        }
    }
    EXPECT_EQ(listing.staged(4), listing.expected);
    EXPECT_EQ(listing.lastPieces, (std::vector<std::size_t>{10, 9, 4, 6}));
    EXPECT_EQ(listing.lastSingleWrites, 0);

    EXPECT_EQ(listing.staged(1), listing.expected);
    EXPECT_TRUE(listing.lastPieces.empty());
    EXPECT_EQ(listing.lastSingleWrites, 29);
}

// Once a large file has the stream dealt out in stripes over several files,
// a run is written together only where it lies within one stripe; the files
// of a run across a stripe's end are written one at a time, each at its place.
TEST(StagedTogether, ARunAcrossAStripesEndIsWrittenAFileAtATime) {
    Listing listing;
    listing.add("large", bytesOf((4 << 20) + 100000, 'L'));
    for (int i = 0; i < 64; ++i)
        listing.add("s" + std::to_string(i), bytesOf(30000 + i, static_cast<char>('a' + i % 26)));
    EXPECT_EQ(listing.staged(4), listing.expected);
    EXPECT_GT(listing.lastSingleWrites, 0);
    EXPECT_FALSE(listing.lastPieces.empty());
}

}  // namespace
}  // namespace stowbin
