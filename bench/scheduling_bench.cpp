// What the machine gives a job spread over threads, as a yardstick for the
// studies' figures beside busy processes: a job of equal items with no
// order, no shared data and nothing done between items, timed alone
// (BM_DivisibleJob), and the same items taken in order through the studies'
// ordered pipeline (BM_OrderedPipelineJob). Run both quiet and with other
// processes busy: the first ratio is the most any study could keep, the
// second what the pipeline itself keeps. Items of about 0.8 ms; 361 and
// 1801 items, as the polar coverage's 1 and 0.2 degree runs.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/orderedpipeline.h"

namespace {

constexpr int kSpin = 450000;

double Item(int64_t i) {
  double x = static_cast<double>(i) * 1e-3;
  for (int k = 0; k < kSpin; ++k) x = x * 0.9999999 + 1e-9 * k;
  return x;
}

void BM_DivisibleJob(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const int64_t items = state.range(1);
  std::vector<double> out(static_cast<size_t>(items));
  for (auto _ : state) {
    std::atomic<int64_t> next{0};
    auto work = [&] {
      for (int64_t i; (i = next.fetch_add(1)) < items;) out[static_cast<size_t>(i)] = Item(i);
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
    for (auto& w : workers) w.join();
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_OrderedPipelineJob(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const int64_t items = state.range(1);
  double sum = 0;
  for (auto _ : state) {
    core::OrderedPipeline<double> pipeline(items, threads,
                                           [](core::NoScratch&, int64_t i, double& out) { out = Item(i); });
    for (int64_t i = 0; i < items; ++i) sum += pipeline.Take(i);
    pipeline.Stop();
  }
  benchmark::DoNotOptimize(sum);
}

}  // namespace

BENCHMARK(BM_DivisibleJob)->ArgsProduct({{1, 8}, {361, 1801}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OrderedPipelineJob)->ArgsProduct({{1, 8}, {361, 1801}})->Unit(benchmark::kMillisecond)->UseRealTime();
