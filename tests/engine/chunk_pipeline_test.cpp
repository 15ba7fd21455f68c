#include "engine/chunk_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace stowbin {
namespace {

struct Chunk {
    int index = -1;
    std::unique_ptr<std::atomic<bool>> inUse = std::make_unique<std::atomic<bool>>(false);
};

// Work that takes longer for earlier chunks, so that on several threads
// chunks finish their work out of order.
void slowWork(Chunk& chunk, int count) {
    chunk.inUse->store(true);
    std::this_thread::sleep_for(std::chrono::microseconds(50 * (count - chunk.index % count)));
    chunk.inUse->store(false);
}

class ChunkPipelineTest : public testing::TestWithParam<unsigned> {};

TEST_P(ChunkPipelineTest, FinishesAndRetiresInTheOrderStarted) {
    Workers workers(GetParam());
    std::vector<int> finished;  // touched by the ordered thread only while chunks are busy
    std::vector<int> retired;
    {
        ChunkPipeline<Chunk> pipeline(workers,
                                      [&](Chunk& chunk) { retired.push_back(chunk.index); });
        for (int i = 0; i < 40; ++i) {
            Chunk& chunk = pipeline.next();
            chunk.index = i;
            pipeline.start([&chunk] { slowWork(chunk, 8); },
                           [&finished, &chunk] { finished.push_back(chunk.index); });
        }
        pipeline.finishAll();
    }
    std::vector<int> expected(40);
    for (int i = 0; i < 40; ++i) expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(finished, expected);
    EXPECT_EQ(retired, expected);
}

// An exception of a chunk's work or finish reaches the caller when that
// chunk retires; later chunks are not retired, and every task has ended
// before the pipeline lets go of its chunks.
TEST_P(ChunkPipelineTest, ExceptionReachesTheCallerAndEveryTaskIsWaitedFor) {
    for (const bool inFinish : {false, true}) {
        SCOPED_TRACE(inFinish ? "finish throws" : "work throws");
        Workers workers(GetParam());
        std::vector<int> retired;
        std::vector<Chunk*> chunks;
        auto pipeline = std::make_unique<ChunkPipeline<Chunk>>(
            workers, [&](Chunk& chunk) { retired.push_back(chunk.index); });
        EXPECT_THROW(
            {
                for (int i = 0; i < 30; ++i) {
                    Chunk& chunk = pipeline->next();
                    chunk.index = i;
                    chunks.push_back(&chunk);
                    const bool fails = i == 3;
                    pipeline->start(
                        [&chunk, fails, inFinish] {
                            slowWork(chunk, 8);
                            if (fails && !inFinish) throw std::runtime_error("work");
                        },
                        [fails, inFinish] {
                            if (fails && inFinish) throw std::runtime_error("finish");
                        });
                }
                pipeline->finishAll();
            },
            std::runtime_error);
        EXPECT_EQ(retired, (std::vector<int>{0, 1, 2}));
        pipeline->drain();
        for (const Chunk* chunk : chunks) EXPECT_FALSE(chunk->inUse->load());
        pipeline.reset();
    }
}

// A pipeline destroyed with chunks in flight, as when an exception unwinds
// the pass, waits for their tasks first.
TEST_P(ChunkPipelineTest, DestructorDrainsEveryTask) {
    Workers workers(GetParam());
    std::atomic<int> running{0};
    std::atomic<int> done{0};
    {
        ChunkPipeline<Chunk> pipeline(workers, [](Chunk&) {});
        for (int i = 0; i < static_cast<int>(ChunkPipeline<Chunk>::kDepth); ++i) {
            pipeline.next().index = i;
            pipeline.start(
                [&] {
                    ++running;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    --running;
                },
                [&] { ++done; });
        }
    }
    EXPECT_EQ(running.load(), 0);
    EXPECT_EQ(done.load(), static_cast<int>(ChunkPipeline<Chunk>::kDepth));
}

INSTANTIATE_TEST_SUITE_P(Threads, ChunkPipelineTest, testing::Values(1u, 2u, 8u),
                         [](const testing::TestParamInfo<unsigned>& info) {
                             return std::to_string(info.param);
                         });

}  // namespace
}  // namespace stowbin
