// The staged stream: what the frequency pass stages, and where the writing
// pass reads it back. A run stages into its staging file; a verify stages
// nothing and reads the sources again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/code_tree.h"
#include "platform/file_view.h"
#include "platform/raw_file.h"

namespace stowbin {

class Staging {
public:
    virtual ~Staging() = default;

    // The source whose bytes come next, as the pass opened it.
    virtual void beginSource(const std::string& path, const std::string& nativePath,
                             const platform::RawFile& source) = 0;
    // Where the bytes of that source at `offset` may be put in place by any
    // thread, or null when they are to come through stage(). Bytes put
    // there count as staged once putInPlace() is called for them, in the
    // source's order.
    virtual std::uint8_t* placeFor(std::int64_t /*offset*/) { return nullptr; }
    virtual void putInPlace(std::size_t /*size*/) {}
    // The bytes at placeFor(offset) are in place; their memory may go.
    virtual void placed(std::int64_t /*offset*/, std::size_t /*size*/) noexcept {}
    // Stages bytes of that source; `done` holds how many were staged, also
    // when FileError is raised.
    virtual void stage(const void* data, std::size_t size, std::size_t* done) = 0;
    // No more bytes of that source come, whether it was read to its end or
    // not.
    virtual void endSource() {}
    // The counts of bytes of that source just staged, as the pass retires
    // them in the source's order.
    virtual void counted(const ByteCountTable& /*counts*/) {}
    virtual std::int64_t length() const = 0;
    // A file the staging writes into, which is never a source; or none.
    virtual const platform::FileIdentity* ownFile() const { return nullptr; }

    // Reads staged bytes, as the writing pass does from several threads at
    // once. A failure raises RunError naming what could not be read.
    virtual void readAt(void* buffer, std::size_t size, std::int64_t offset) const = 0;
    // Staged bytes the writing pass has coded and will not read again.
    virtual void release(std::int64_t /*offset*/, std::int64_t /*size*/) noexcept {}
};

// A run's staging: the staging file, written and read through one handle.
// With several threads, a large source's range of the file is taken ahead
// and viewed as memory, so that the pool reads the source straight into its
// place; with one, or where the file system cannot, the bytes are written in
// order.
class FileStaging : public Staging {
public:
    FileStaging(platform::RawFile& file, std::string path, bool manyWriters)
        : m_file(file), m_path(std::move(path)), m_manyWriters(manyWriters) {}

    void beginSource(const std::string&, const std::string&,
                     const platform::RawFile& source) override;
    std::uint8_t* placeFor(std::int64_t offset) override {
        return m_view ? m_view->at(offset) : nullptr;
    }
    void putInPlace(std::size_t size) override { m_staged += static_cast<std::int64_t>(size); }
    void placed(std::int64_t offset, std::size_t size) noexcept override {
        m_view->done(offset, size);
    }
    void stage(const void* data, std::size_t size, std::size_t* done) override;
    void endSource() override;
    std::int64_t length() const override { return m_staged; }
    const platform::FileIdentity* ownFile() const override { return &m_file.identity(); }
    void readAt(void* buffer, std::size_t size, std::int64_t offset) const override;
    void release(std::int64_t offset, std::int64_t size) noexcept override {
        m_file.release(offset, size);
    }

private:
    // Room for a whole source is asked for before its bytes come, where it
    // pays: for a small one the call costs more than its blocks take to
    // find, and a view more than its write.
    static constexpr std::int64_t kReserveFrom = 1 << 20;

    platform::RawFile& m_file;
    std::string m_path;  // the staging file's platform path, for messages
    bool m_manyWriters;
    std::int64_t m_staged = 0;                  // bytes staged so far
    std::optional<platform::WriteView> m_view;  // the source's range, when viewed
};

}  // namespace stowbin
