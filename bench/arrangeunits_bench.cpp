// Sorting the largest unit table by name: 2,000 units with pseudo-random
// names in 50 nets, about two million key comparisons and the permutation of
// every (net, unit) table. Target: at most 0.1 s on one core.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "editors/unittable.h"
#include "network/networkmodel.h"

namespace {

network::NetworkModel RandomNames() {
  network::NetworkModel m;
  network::AllocateNetworkArrays(m, 50, 2000, 10);
  uint32_t seed = 12345;
  for (int k = 1; k <= m.UnitCount; ++k) {
    QString name;
    for (int i = 0; i < 12; ++i) {
      seed = seed * 1664525u + 1013904223u;
      name.append(QChar(u'a' + char16_t((seed >> 16) % 26)));
    }
    m.Units[size_t(k)].Name = network::FixedText(name, network::kUnitNameWidth);
    m.AntennaAzimuthCode(1 + k % 50, k) = int16_t(10000 + 1 + (k * 7) % m.UnitCount);
  }
  return m;
}

void BM_ArrangeUnitsSort(benchmark::State& state) {
  const network::NetworkModel start = RandomNames();
  for (auto _ : state) {
    state.PauseTiming();
    network::NetworkModel m = start;
    state.ResumeTiming();
    editors::ArrangeUnits(m, editors::kArrangeSort);
    benchmark::DoNotOptimize(m.Units[1].Name);
  }
}
BENCHMARK(BM_ArrangeUnitsSort)->Unit(benchmark::kMillisecond);

}  // namespace
