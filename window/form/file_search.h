// The search for the files of a drop, or of the names given at start, on a
// thread of its own: walking a folder tree of 100,000 files took the window
// seconds, during which it answered nothing. The thread only reads the file
// system and calls nothing of the window's: the window's thread looks at
// its count now and then, and takes what it found once it has ended.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/drives.h"

namespace stowbin::window::form {

class FileSearch {
public:
    // What a search found, in the order the list would take it one by one.
    struct Found {
        // A drop: the files' paths in drive form, once each. Names given at
        // start: one entry a name, none where it is no readable file.
        std::vector<std::optional<std::string>> paths;
        // The indices of the paths there are, in the list's sorted order:
        // sorted here, off the window's thread, where 10,000 paths took
        // most of the time the list took to fill.
        std::vector<std::size_t> listOrder;
        bool stopped = false;  // stop() came before the search ended
    };

    explicit FileSearch(const platform::DriveTable& drives) : m_drives(drives) {}
    // Stops a search still going and waits for its thread.
    ~FileSearch();
    FileSearch(const FileSearch&) = delete;
    FileSearch& operator=(const FileSearch&) = delete;

    // The regular files under dropped native paths, as ForEachFileUnder
    // gives them; a path on no drive is passed over. The search ends once
    // it has found more distinct files than a list can hold.
    void startDrop(std::vector<std::string> nativePaths);
    // The names given at start, each taken from the working folder.
    void startNamed(std::vector<std::string> names);

    // From start() until take().
    bool busy() const { return m_thread.joinable(); }
    bool ended() const { return m_ended.load(std::memory_order_acquire); }
    std::size_t found() const { return m_found.load(std::memory_order_relaxed); }
    void stop() { m_stop.store(true, std::memory_order_relaxed); }
    // Once ended: what the search found. An exception it met is thrown here.
    Found take();

private:
    void start(std::function<void()> search);
    void sortForTheList();
    // Counts one more file; false once the search is to stop.
    bool counted() {
        m_found.fetch_add(1, std::memory_order_relaxed);
        return !m_stop.load(std::memory_order_relaxed);
    }

    const platform::DriveTable& m_drives;
    Found m_result;
    std::exception_ptr m_error;
    std::atomic<std::size_t> m_found{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ended{false};
    std::thread m_thread;
};

}  // namespace stowbin::window::form
