#include "engine/open_ahead.h"

#include <cerrno>
#include <utility>

#include "platform/file_error.h"

namespace stowbin {

namespace {

// Large enough that handing a batch to the pool costs little per file, small
// enough to hold few descriptors: two batches are open at most.
constexpr int kBatchFiles = 32;

void openAll(std::vector<OpenAhead::Listed>& files) {
    for (OpenAhead::Listed& listed : files) {
        if (!listed.native) continue;
        try {
            listed.file = platform::RawFile::openRead(*listed.native);
        } catch (const platform::FileError& error) {
            listed.error = error.errnum();
        }
    }
}

}  // namespace

OpenAhead::OpenAhead(const Host& host, const platform::DriveTable& drives, Workers& workers)
    : m_host(host),
      m_drives(drives),
      m_workers(workers),
      m_count(host.listCount()),
      m_openingAhead(workers.threaded()) {}

OpenAhead::~OpenAhead() {
    if (m_ahead.opened.valid()) m_ahead.opened.wait();
}

// Without a pool, or once descriptors ran out, each file of the batch is
// opened as it is taken.
void OpenAhead::startBatch() {
    m_ahead.files.clear();
    for (; m_listed < m_count && m_ahead.files.size() < kBatchFiles; ++m_listed) {
        Listed& listed = m_ahead.files.emplace_back();
        listed.path = m_host.listItem(static_cast<std::int16_t>(m_listed));
        listed.native = m_drives.toNative(listed.path);
    }
    if (m_openingAhead && !m_ahead.files.empty())
        m_ahead.opened = m_workers.run([files = &m_ahead.files] { openAll(*files); });
}

OpenAhead::Listed& OpenAhead::next() {
    if (m_taken == m_current.files.size()) {
        if (m_listed == 0) startBatch();
        if (m_ahead.opened.valid()) m_ahead.opened.get();
        std::swap(m_current, m_ahead);
        m_taken = 0;
        startBatch();
    }
    return m_current.files[m_taken++];
}

void OpenAhead::stopOpeningAhead() {
    if (m_ahead.opened.valid()) m_ahead.opened.get();
    m_openingAhead = false;
    for (Batch* batch : {&m_current, &m_ahead}) {
        for (Listed& listed : batch->files) {
            listed.file.reset();
            listed.error = 0;
        }
    }
}

platform::RawFile OpenAhead::open(Listed& listed) {
    if (listed.file) return std::move(*std::exchange(listed.file, std::nullopt));
    const bool noDescriptor = listed.error == EMFILE || listed.error == ENFILE;
    if (listed.error != 0 && !noDescriptor) throw platform::FileError(listed.error);
    if (noDescriptor) stopOpeningAhead();
    try {
        return platform::RawFile::openRead(*listed.native);
    } catch (const platform::FileError& error) {
        if (!m_openingAhead || (error.errnum() != EMFILE && error.errnum() != ENFILE)) throw;
    }
    stopOpeningAhead();
    return platform::RawFile::openRead(*listed.native);
}

}  // namespace stowbin
