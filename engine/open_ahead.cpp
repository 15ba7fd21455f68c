#include "engine/open_ahead.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "engine/counted_read.h"
#include "platform/file_error.h"

namespace stowbin {

namespace {

// A batch is opened and read by several pool threads, a part each: one
// thread alone reading small files falls behind the pass that stages them.
constexpr std::size_t kPartFiles = 8;
static_assert(OpenAhead::kBatchFiles % kPartFiles == 0, "a batch is whole parts");

// As the pass reads a file at once: a failure keeps the bytes before it.
void readWhole(const platform::RawFile& file, std::uint8_t* slot, OpenAhead::Read& read) {
    read.data = slot;
    read.got = ReadCounted(file, slot, static_cast<std::size_t>(file.length()), 0, read.counts,
                           read.failure);
}

void openAll(std::vector<OpenAhead::Listed>& files, std::size_t from, std::size_t to,
             IoBuffer& bytes) {
    for (std::size_t i = from; i < to; ++i) {
        OpenAhead::Listed& listed = files[i];
        if (!listed.native) continue;
        try {
            listed.file = platform::RawFile::openRead(*listed.native);
        } catch (const platform::FileError& error) {
            listed.error = error.errnum();
            continue;
        }
        const std::int64_t length = listed.file->length();
        if (length <= 0 || length >= static_cast<std::int64_t>(OpenAhead::kReadWholeBelow))
            continue;
        readWhole(*listed.file, bytes.data() + i * OpenAhead::kReadWholeBelow,
                  listed.bytes.emplace());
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
    for (const std::future<void>& part : m_ahead.opened)
        if (part.valid()) part.wait();
}

void OpenAhead::waitOpened(Batch& batch) {
    for (std::future<void>& part : batch.opened)
        if (part.valid()) part.get();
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
    m_ahead.opened.clear();
    if (!m_openingAhead || m_ahead.files.empty()) return;
    if (m_ahead.bytes.empty()) m_ahead.bytes = IoBuffer(kBatchFiles * kReadWholeBelow);
    // Room for every part's future before the first part runs: a future lost
    // to a failing allocation would leave its part writing into the batch
    // after the batch is gone.
    m_ahead.opened.reserve(kBatchFiles / kPartFiles);
    for (std::size_t from = 0; from < m_ahead.files.size(); from += kPartFiles) {
        const std::size_t to = std::min(m_ahead.files.size(), from + kPartFiles);
        m_ahead.opened.push_back(m_workers.run(
            [batch = &m_ahead, from, to] { openAll(batch->files, from, to, batch->bytes); }));
    }
}

OpenAhead::Listed& OpenAhead::next() {
    if (m_taken == m_current.files.size()) {
        if (m_listed == 0) startBatch();
        waitOpened(m_ahead);
        std::swap(m_current, m_ahead);
        m_taken = 0;
        startBatch();
    }
    return m_current.files[m_taken++];
}

std::span<const OpenAhead::Listed> OpenAhead::openedAfter() const {
    return std::span<const Listed>(m_current.files).subspan(m_taken);
}

void OpenAhead::stopOpeningAhead() {
    waitOpened(m_ahead);
    m_openingAhead = false;
    for (Batch* batch : {&m_current, &m_ahead}) {
        for (Listed& listed : batch->files) {
            listed.file.reset();
            listed.error = 0;
            listed.bytes.reset();
        }
    }
}

platform::RawFile OpenAhead::open(Listed& listed) {
    if (listed.file) return std::move(*std::exchange(listed.file, std::nullopt));
    listed.bytes.reset();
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
