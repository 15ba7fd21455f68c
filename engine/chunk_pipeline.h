// The skeleton both passes share: a ring of chunks, each worked on by the
// pool in any order, then finished by the ordered thread strictly in the
// order the chunks were started, then retired on the caller's thread in that
// order too. The ring bounds the memory in flight, and no chunk is handed
// out again, or released, while a task may still use it.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <future>
#include <utility>

#include "engine/workers.h"

namespace stowbin {

template <class Chunk>
class ChunkPipeline {
public:
    static constexpr std::size_t kDepth = 8;

    // `retire` runs on the caller's thread for each chunk whose tasks both
    // succeeded, oldest first.
    ChunkPipeline(Workers& workers, std::function<void(Chunk&)> retire)
        : m_workers(workers), m_retire(std::move(retire)) {}
    ~ChunkPipeline() { drain(); }
    ChunkPipeline(const ChunkPipeline&) = delete;
    ChunkPipeline& operator=(const ChunkPipeline&) = delete;

    // The chunk to fill next. When every chunk is in flight the oldest is
    // retired first, and an exception of its tasks or of `retire` is raised
    // here.
    Chunk& next() {
        if (m_started - m_retired == kDepth) retireOldest();
        return m_chunks[m_started % kDepth];
    }

    // Starts the chunk that next() handed out: `work` on the pool, then
    // `finish` on the ordered thread once `work` is done and every chunk
    // started earlier has finished. An exception of either reaches the
    // caller when the chunk retires; a failing `work` skips `finish`.
    void start(std::function<void()> work, std::function<void()> finish) {
        Slot& slot = m_slots[m_started % kDepth];
        slot.worked = m_workers.run(std::move(work)).share();
        ++m_started;
        slot.finished = m_workers.inOrder([worked = slot.worked, finish = std::move(finish)] {
            worked.get();
            finish();
        });
    }

    // Retires every chunk in flight, oldest first.
    void finishAll() {
        while (m_retired < m_started) retireOldest();
    }

    // Waits for every task in flight and drops the chunks without retiring
    // them; what their tasks raised is dropped too. For a pass that is
    // ending on an exception.
    void drain() noexcept {
        for (; m_retired < m_started; ++m_retired) {
            Slot& slot = m_slots[m_retired % kDepth];
            waitFor(slot);
            slot = Slot{};
        }
    }

    // A chunk by its place in the ring, for work done on the caller's thread
    // while nothing is in flight.
    Chunk& idleChunk() { return m_chunks[0]; }

private:
    struct Slot {
        std::shared_future<void> worked;
        std::future<void> finished;  // not valid if it could not be handed on
    };

    static void waitFor(const Slot& slot) noexcept {
        if (slot.worked.valid()) slot.worked.wait();
        if (slot.finished.valid()) slot.finished.wait();
    }

    void retireOldest() {
        Slot& slot = m_slots[m_retired % kDepth];
        Chunk& chunk = m_chunks[m_retired % kDepth];
        waitFor(slot);
        ++m_retired;
        Slot done = std::exchange(slot, Slot{});
        done.worked.get();
        if (!done.finished.valid()) throw std::future_error(std::future_errc::no_state);
        done.finished.get();
        m_retire(chunk);
    }

    Workers& m_workers;
    std::function<void(Chunk&)> m_retire;
    std::array<Chunk, kDepth> m_chunks{};
    std::array<Slot, kDepth> m_slots{};
    std::size_t m_started = 0;  // chunks started so far
    std::size_t m_retired = 0;  // of those, the ones no longer in flight
};

}  // namespace stowbin
