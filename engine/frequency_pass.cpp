#include "engine/frequency_pass.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "engine/byte_counter.h"
#include "engine/progress.h"
#include "platform/file_error.h"

namespace stowbin {

namespace {

// Copies `length` bytes of the source into the staging file, counting them.
// A source that ends early fails with EIO once its last bytes are staged.
void copyCounted(Host& host, platform::RawFile& source, std::int64_t length,
                 platform::RawFile& staging, ByteCountTable& counts,
                 std::vector<std::uint8_t>& buffer) {
    ProgressMarks marks(host);
    std::int64_t position = 0;
    while (position < length) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::int64_t>(length - position, buffer.size()));
        const std::size_t got = source.read(buffer.data(), wanted);
        CountBytes(buffer.data(), got, counts);
        staging.writeAll(buffer.data(), got);
        position += static_cast<std::int64_t>(got);
        marks.passed(position);
        if (got < wanted) throw platform::FileError(EIO);
    }
}

}  // namespace

int RunFrequencyPass(Host& host, const platform::DriveTable& drives, platform::RawFile& staging,
                     ByteCountTable& counts, std::vector<std::uint8_t>& buffer) {
    int filesRead = 0;
    const int lastIndex = host.listCount() - 1;
    for (int i = 0; i <= lastIndex; ++i) {
        const std::string path = host.listItem(static_cast<std::int16_t>(i));
        const std::string couldNotOpen = "Couldn't open '" + path + "'\n";
        const auto native = drives.toNative(path);
        if (!native || !platform::FileExistsNative(*native)) {
            host.appendStatusText(couldNotOpen);
            continue;
        }
        try {
            platform::RawFile source = platform::RawFile::openRead(*native);
            const std::int64_t length = source.length();
            host.setProgressTotalCaption(TotalCaption(length));
            host.appendStatusText("Reading '" + path + "'... ");
            copyCounted(host, source, length, staging, counts, buffer);
            source.close();
        } catch (const platform::FileError&) {
            host.appendStatusText(couldNotOpen);
            continue;
        }
        host.appendStatusText("done\n");
        host.refreshStatus();
        host.processEvents();
        ++filesRead;
    }
    return filesRead;
}

}  // namespace stowbin
