#include "engine/workers.h"

#include <algorithm>

#include "platform/interrupts.h"
#include "platform/process.h"

namespace stowbin {

// With the chunks placed on the pool, the pool codes and places while the
// ordered thread only writes, and more threads pay until the writes set the
// pace: past eight they only cost CPU time.
unsigned DefaultWorkerThreads() {
    return std::clamp(platform::UsableCores(), 1u, 8u);
}

// A thread that cannot be made (a process or memory limit) leaves the run
// with the threads it has; without a pool thread it runs every task on the
// caller's thread, which writes the same archive.
Workers::Workers(unsigned threads) {
    if (threads <= 1) return;
    // The threads start with the interrupts held, which they keep.
    const platform::InterruptsHeld held;
    try {
        m_pool.reserve(threads);
        m_ordered = std::thread(serve, std::ref(m_orderedQueue));
        for (unsigned i = 0; i < threads; ++i) m_pool.emplace_back(serve, std::ref(m_poolQueue));
    } catch (const std::exception&) {
        if (m_pool.empty()) stop();
    }
}

Workers::~Workers() {
    stop();
}

void Workers::stop() {
    for (Queue* queue : {&m_poolQueue, &m_orderedQueue}) {
        const std::lock_guard lock(queue->mutex);
        queue->closing = true;
        queue->ready.notify_all();
    }
    for (std::thread& thread : m_pool) thread.join();
    m_pool.clear();
    if (m_ordered.joinable()) m_ordered.join();
}

void Workers::serve(Queue& queue) {
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::unique_lock lock(queue.mutex);
            queue.ready.wait(lock, [&] { return queue.closing || !queue.tasks.empty(); });
            if (queue.tasks.empty()) return;
            task = std::move(queue.tasks.front());
            queue.tasks.pop_front();
        }
        task();
    }
}

std::future<void> Workers::post(Queue& queue, std::function<void()> task) {
    std::packaged_task<void()> packaged(std::move(task));
    std::future<void> done = packaged.get_future();
    const std::lock_guard lock(queue.mutex);
    queue.tasks.push_back(std::move(packaged));
    queue.ready.notify_one();
    return done;
}

std::future<void> Workers::run(std::function<void()> task) {
    if (!threaded()) return inOrder(std::move(task));
    return post(m_poolQueue, std::move(task));
}

std::future<void> Workers::inOrder(std::function<void()> task) {
    if (threaded()) return post(m_orderedQueue, std::move(task));
    std::packaged_task<void()> packaged(std::move(task));
    packaged();
    return packaged.get_future();
}

}  // namespace stowbin
