// Speed of the propagation model (LRnew): one far-end call and the loss at
// every point, on rough terrain profiles of 1000 and 2000 intervals; and, for
// comparison, the every-point result obtained by one call per prefix.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "zvwdlx32/model.h"
#include "zvwdlx32/model_cases.h"

namespace {

// A 50 m spaced profile of rolling, rough terrain around 400 m with a ridge,
// made from a fixed sum of sinusoids so that every run sees the same ground.
std::vector<double> RoughProfile(int n) {
  std::vector<double> p(kProfileArraySize, 0.0);
  p[1] = n;
  p[2] = 50.0;
  for (int i = 0; i <= n; ++i) {
    double x = i * 50.0;
    double z = 400.0 + 120.0 * std::sin(x / 9000.0) + 45.0 * std::sin(x / 2300.0 + 1.0) +
               18.0 * std::sin(x / 610.0 + 2.0) + 7.0 * std::sin(x / 170.0 + 0.5) + 3.0 * std::sin(x / 55.0);
    if (std::abs(i - n * 6 / 10) < 4) z += 250.0;  // a sharp ridge at 60 %
    p[i + 3] = z;
  }
  return p;
}

ModelRecord Record(int pointLossMode) { return zvitmcases::TypicalRecord(pointLossMode); }

void BM_OneCall(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> profile = RoughProfile(n);
  std::vector<double> out(kProfileArraySize, 0.0);
  for (auto _ : state) {
    ModelRecord r = Record(n);
    LRnew(profile.data(), out.data(), nullptr, nullptr, nullptr, &r);
    benchmark::DoNotOptimize(r.PathLoss);
  }
}
BENCHMARK(BM_OneCall)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_EveryPoint(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> profile = RoughProfile(n);
  std::vector<double> out(kProfileArraySize, 0.0);
  for (auto _ : state) {
    ModelRecord r = Record(0);
    LRnew(profile.data(), out.data(), nullptr, nullptr, nullptr, &r);
    benchmark::DoNotOptimize(out[n + 3]);
  }
}
BENCHMARK(BM_EveryPoint)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same every-point result by one far-end call per prefix.
void BM_OneCallPerPrefix(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> profile = RoughProfile(n);
  std::vector<double> out(kProfileArraySize, 0.0);
  for (auto _ : state) {
    for (int i = 1; i <= n; ++i) {
      profile[1] = i;
      ModelRecord r = Record(i);
      LRnew(profile.data(), out.data(), nullptr, nullptr, nullptr, &r);
      benchmark::DoNotOptimize(r.PathLoss);
    }
    profile[1] = n;
  }
}
BENCHMARK(BM_OneCallPerPrefix)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
