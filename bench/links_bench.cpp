// Speed of ComputeAllLinks(0): a 40 km x 40 km map (513 x 513 cells) cut
// from N47E009.hgt, 100 and 2,000 units at fixed pseudo-random places in
// one visible voice net (every pair linked), 450 MHz, 2 m antennas, on one
// thread and on eight.
#include <benchmark/benchmark.h>

#include <QString>

#include "radiolink/linkstatus.h"
#include "radiolink/linktestnetwork.h"
#include "terrain/terrainstate.h"

namespace {

bool Prepare(network::NetworkModel& model, int16_t units) {
  static bool loaded = radiolink::testing::LoadTileMap(QStringLiteral(ZV_SHARED_DIR "/data/N47E009.hgt"));
  if (!loaded) return false;
  if (model.UnitCount != units) radiolink::testing::MakeVoiceNetwork(model, units);
  radiolink::testing::BindUnitServices(model);
  return true;
}

void BM_ComputeAllLinks(benchmark::State& state) {
  static network::NetworkModel model;
  const auto units = static_cast<int16_t>(state.range(0));
  if (!Prepare(model, units)) {
    state.SkipWithError("no tile N47E009.hgt");
    return;
  }
  radiolink::LinkRunSettings settings;
  settings.Mode = 0;
  settings.ModelEntry = &LRnew;
  settings.Threads = static_cast<int>(state.range(1));
  settings.NetExtraLossPercent.assign(2, 0.0);
  radiolink::LinkStatusCubeRecord cube;
  for (auto _ : state) {
    cube.Reset(model.NetCount, model.UnitCount);
    radiolink::ComputeAllLinksOn(cube, model, settings, {});
    benchmark::DoNotOptimize(cube.cells().data());
  }
  const double pairs = units * (units - 1) / 2.0;
  state.counters["pairs"] = pairs;
  // Seconds per pair, shown in the unit's scale (1e-6 = 1 us).
  state.counters["per_pair"] =
      benchmark::Counter(pairs * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate |
                                                                              benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComputeAllLinks)
    ->Args({100, 1})
    ->Args({100, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ComputeAllLinks)
    ->Args({2000, 1})
    ->Args({2000, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
