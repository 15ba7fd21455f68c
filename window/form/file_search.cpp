/*
 * Runs one search at a time on a worker thread and hands its result to the window's thread. A
 * start resets the shared fields, then the worker collects paths, sorts their indices and raises
 * the ended flag. While it runs, the threads share only the atomics; the result and the error are
 * read after the join. Each start needs the thread before it joined by take(), since assigning to
 * a joinable std::thread ends the program.
 */
#include "window/form/file_search.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "platform/file_error.h"
#include "platform/folder_listing.h"
#include "platform/paths.h"
#include "platform/raw_file.h"
#include "window/form/control_error.h"
#include "window/form/desktop_files.h"

namespace stowbin::window::form {

FileSearch::~FileSearch() {
    stop();
    if (m_thread.joinable()) m_thread.join();
}

void FileSearch::start(std::function<void()> search) {
    m_result = {};
    m_error = nullptr;
    m_found = 0;
    m_stop = false;
    m_ended = false;
    m_thread = std::thread([this, search = std::move(search)] {
        try {
            search();
            sortForTheList();
        } catch (...) {
            m_error = std::current_exception();
        }
        m_result.stopped = m_stop.load(std::memory_order_relaxed);
        // Raised last, with release order, so that whoever sees it finds the result and the error
        // complete.
        m_ended.store(true, std::memory_order_release);
    });
}

void FileSearch::sortForTheList() {
    const std::vector<std::optional<std::string>>& paths = m_result.paths;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (paths[i]) m_result.listOrder.push_back(i);
    }
    std::stable_sort(m_result.listOrder.begin(), m_result.listOrder.end(),
                     [&paths](std::size_t a, std::size_t b) {
                         return platform::NameLess(*paths[a], *paths[b]);
                     });
}

// More distinct files than the list holds are sure to fill it, whatever it
// held before, so the search need go no further.
void FileSearch::startDrop(std::vector<std::string> nativePaths) {
    start([this, nativePaths = std::move(nativePaths)] {
        std::unordered_set<std::string> seen;
        ForEachFileUnder(nativePaths, [&](const std::string& native) {
            std::optional<std::string> path = m_drives.toPlatform(native);
            // A repeated path is not counted, yet still heeds a stop, so a long run of repeats can
            // be broken off.
            if (!path || !seen.insert(*path).second) return !m_stop.load(std::memory_order_relaxed);
            m_result.paths.push_back(std::move(path));
            return counted() && seen.size() <= static_cast<std::size_t>(kMaxListEntries);
        });
    });
}

// A name counts only as a regular file that opens for reading.
void FileSearch::startNamed(std::vector<std::string> names) {
    start([this, names = std::move(names)] {
        const std::string workingFolder = platform::WorkingFolder();
        for (const std::string& name : names) {
            const std::optional<std::string> native = platform::AbsolutePath(workingFolder, name);
            std::optional<std::string> path = native ? m_drives.toPlatform(*native) : std::nullopt;
            try {
                if (path) platform::RawFile::openRead(*native);
            } catch (const platform::FileError&) {
                path.reset();
            }
            // Pushed even when empty, so that paths[i] still belongs to names[i], which the form
            // relies on to name the skipped ones.
            m_result.paths.push_back(std::move(path));
            if (!counted()) return;
        }
    });
}

FileSearch::Found FileSearch::take() {
    m_thread.join();
    // The join comes first, so busy() is false again even when the worker's exception is thrown
    // on.
    if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
    return std::exchange(m_result, {});
}

}  // namespace stowbin::window::form
