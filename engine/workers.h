// The threads of one run: a pool for work that may run in any order, and one
// thread that runs its tasks strictly in the order they were given. With a
// single thread both run every task at once on the caller's thread, which
// is the single-threaded path.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace stowbin {

// The threads a run uses when nothing else is asked for: one per core it
// may use, at most eight.
unsigned DefaultWorkerThreads();

class Workers {
public:
    // Starts up to `threads` pool threads and the ordered thread; fewer when
    // the system refuses more, none at all when it refuses the first.
    explicit Workers(unsigned threads);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    bool threaded() const { return !m_pool.empty(); }
    std::size_t poolThreads() const { return m_pool.size(); }

    // Runs the task on a pool thread. Its future carries its exception.
    std::future<void> run(std::function<void()> task);

    // Runs the task after every task given to inOrder before it.
    std::future<void> inOrder(std::function<void()> task);

private:
    struct Queue {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<std::packaged_task<void()>> tasks;
        bool closing = false;
    };
    void stop();  // ends and joins every thread
    static void serve(Queue& queue);
    static std::future<void> post(Queue& queue, std::function<void()> task);

    Queue m_poolQueue;
    Queue m_orderedQueue;
    std::vector<std::thread> m_pool;
    std::thread m_ordered;
};

}  // namespace stowbin
