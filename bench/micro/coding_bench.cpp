// Micro-benchmarks of the two per-byte loops: counting and coding.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/byte_counter.h"
#include "engine/code_tree.h"
#include "engine/encoder.h"
#include "engine/packed_codes.h"

namespace {

using namespace stowbin;

constexpr std::size_t kSize = 512 * 1024;

// Text-like bytes (a skewed alphabet) or uniformly random ones.
std::vector<std::uint8_t> sample(bool text) {
    // The fixed seed gives both benchmarks the same bytes on every run.
    std::mt19937 random(1);
    std::vector<std::uint8_t> data(kSize);
    std::geometric_distribution<int> skew(0.08);
    // Text bytes run from 32 to 122, each value 0.92 times as likely as the one before until the
    // cap gathers the tail; the other case keeps the low 8 bits of each draw.
    for (auto& b : data)
        b = text ? static_cast<std::uint8_t>(32 + std::min(skew(random), 90)) : random();
    return data;
}

void BM_CountBytes(benchmark::State& state) {
    const auto data = sample(state.range(0) != 0);
    ByteCountTable counts{};
    for (auto _ : state) {
        CountBytes(data.data(), data.size(), counts);
        benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
// Argument 1 selects the text-like bytes, 0 the random ones.
BENCHMARK(BM_CountBytes)->Arg(1)->Arg(0);

void BM_EncodeBlock(benchmark::State& state) {
    const auto data = sample(state.range(0) != 0);
    ByteCountTable counts{};
    // Counting, tree building and packing stay outside the timed loop, so only the coding is
    // measured.
    CountBytes(data.data(), data.size(), counts);
    auto tree = std::make_unique<CodeTree>();
    BuildCodeTree(*tree, counts);
    const PackedCodes codes = PackCodes(*tree);
    std::vector<std::uint8_t> out(EncodedBytesBound(codes, data.size()));
    for (auto _ : state) {
        // A new writer in each iteration starts again at the front of the same buffer, which was
        // sized for one coding of the data.
        BitWriter bits;
        bits.out = out.data();
        EncodeBlock(bits, codes, data.data(), data.size());
        benchmark::DoNotOptimize(bits.out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
    state.counters["longest_code"] = codes.maxLength;
}
BENCHMARK(BM_EncodeBlock)->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
