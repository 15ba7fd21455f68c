// The staged stream: what the frequency pass stages, and where the writing
// pass reads it back. A run stages into its staging file; a verify stages
// nothing and reads the sources again.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/code_tree.h"
#include "platform/raw_file.h"

namespace stowbin {

class Staging {
public:
    virtual ~Staging() = default;

    // The source whose bytes come next, as the pass opened it.
    virtual void beginSource(const std::string& path, const std::string& nativePath,
                             const platform::RawFile& source) = 0;
    // Stages bytes of that source; `done` holds how many were staged, also
    // when FileError is raised.
    virtual void stage(const void* data, std::size_t size, std::size_t* done) = 0;
    // Writes bytes of that source at their place in the staged stream, from
    // any thread, where the staging can (as stage() for `done`); false when
    // they must come through stage() instead. They are staged once
    // advance() counts them, in the stream's order.
    virtual bool stageAt(std::int64_t /*position*/, const void* /*data*/, std::size_t /*size*/,
                         std::size_t* /*done*/) {
        return false;
    }
    // The same for bytes of several sources that follow one another, written
    // together, from the ordered thread.
    virtual bool stageAt(std::int64_t /*position*/,
                         std::span<const platform::WritePiece> /*pieces*/, std::size_t* /*done*/) {
        return false;
    }
    virtual void advance(std::size_t /*size*/) {}
    // The counts of bytes of that source just staged, as the pass retires
    // them in the source's order.
    virtual void counted(const ByteCountTable& /*counts*/) {}
    virtual std::int64_t length() const = 0;
    // Whether the staging writes into that file, which is then never a
    // source.
    virtual bool isOwnFile(const platform::FileIdentity& /*file*/) const { return false; }

    // Reads staged bytes, as the writing pass does from several threads at
    // once. A failure raises RunError naming what could not be read.
    virtual void readAt(void* buffer, std::size_t size, std::int64_t offset) const = 0;
    // Staged bytes the writing pass has coded and will not read again.
    virtual void release(std::int64_t /*offset*/, std::int64_t /*size*/) noexcept {}
};

// A run's staging: the staging file, and the parts of the staging copy
// beside it where several threads write, each read back through the handle
// that wrote it. The parts are made when a source the pool writes takes the
// stream past its first 4 MiB; what came before stays in the staging file,
// and from there on the stream is dealt out in stripes, one file after
// another, so that the chunks in flight go to different files. Small files
// are staged by the pass's own thread, a run of them in one write where the
// run lies within one stripe.
class FileStaging : public Staging {
public:
    // `makeParts` makes the files that follow the staging file, or is empty
    // for one writer.
    using MakeParts = std::function<std::vector<platform::RawFile>&()>;
    FileStaging(platform::RawFile& file, MakeParts makeParts, std::string path)
        : m_files{&file}, m_makeParts(std::move(makeParts)), m_path(std::move(path)) {}

    // Room for a whole source is asked for before its bytes come, where it
    // pays: for a small one the call costs more than its blocks take to
    // find.
    void beginSource(const std::string&, const std::string&,
                     const platform::RawFile& source) override;
    void stage(const void* data, std::size_t size, std::size_t* done) override;
    bool stageAt(std::int64_t position, const void* data, std::size_t size,
                 std::size_t* done) override;
    bool stageAt(std::int64_t position, std::span<const platform::WritePiece> pieces,
                 std::size_t* done) override;
    void advance(std::size_t size) override { m_length += static_cast<std::int64_t>(size); }
    std::int64_t length() const override { return m_length; }
    bool isOwnFile(const platform::FileIdentity& file) const override;
    void readAt(void* buffer, std::size_t size, std::int64_t offset) const override;
    void release(std::int64_t offset, std::int64_t size) noexcept override;

    // Once the pass is over: cuts what was written past the stream's end
    // (a source that failed after later chunks of it were written), then
    // fails as a read of a staging file that changed where a file's size is
    // not what the run wrote, as when another program wrote into it.
    void settle();

private:
    static constexpr std::int64_t kReserveFrom = 1 << 20;
    // A run this short gains nothing from several files.
    static constexpr std::int64_t kHead = 4 << 20;
    static constexpr std::int64_t kStripe = 512 * 1024;

    struct Place {
        std::size_t part;
        std::int64_t offset;      // in that part
        std::int64_t contiguous;  // bytes from there on in the same part
    };
    Place placeOf(std::int64_t position) const;
    // How many bytes of the stream before `position` a part holds, which is
    // also where the part's bytes from `position` on begin.
    std::int64_t partEnd(std::size_t part, std::int64_t position) const;
    void noteWritten(std::int64_t end);

    std::vector<platform::RawFile*> m_files;  // the staging file, then the parts
    MakeParts m_makeParts;                    // emptied once used
    std::int64_t m_head = INT64_MAX;          // where the stripes begin, once the parts are made
    std::string m_path;                       // the staging file's platform path, for messages
    std::int64_t m_length = 0;                // bytes staged
    std::atomic<std::int64_t> m_written{0};   // the end of the furthest bytes written
};

}  // namespace stowbin
