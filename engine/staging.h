// The staged stream: what the frequency pass stages, and where the writing
// pass reads it back. A run stages into its staging file; a verify stages
// nothing and reads the sources again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
class FileStaging : public Staging {
public:
    FileStaging(platform::RawFile& file, std::string path)
        : m_file(file), m_path(std::move(path)) {}

    // Room for a whole source is asked for before its bytes come, where it
    // pays: for a small one the call costs more than its blocks take to
    // find.
    void beginSource(const std::string&, const std::string&,
                     const platform::RawFile& source) override {
        if (source.length() >= kReserveFrom) m_file.reserve(source.length());
    }
    void stage(const void* data, std::size_t size, std::size_t* done) override {
        m_file.writeAll(data, size, done);
    }
    std::int64_t length() const override { return m_file.length(); }
    const platform::FileIdentity* ownFile() const override { return &m_file.identity(); }
    void readAt(void* buffer, std::size_t size, std::int64_t offset) const override;
    void release(std::int64_t offset, std::int64_t size) noexcept override {
        m_file.release(offset, size);
    }

private:
    static constexpr std::int64_t kReserveFrom = 1 << 20;

    platform::RawFile& m_file;
    std::string m_path;  // the staging file's platform path, for messages
};

}  // namespace stowbin
