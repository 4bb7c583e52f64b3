// Speed of the relay pass of ComputeAllLinks on one cluster net at the
// written limits: 500 and 2,000 enabled members of which every third is a
// node (the relay role), the hop limit 20, members in a chain (stations
// along a road) each linked directly with the next few (4) or the next
// hundred, so that reaching the far end takes many relays and pass after
// pass changes entries.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "network/networkmodel.h"
#include "radiolink/linkstatus.h"

namespace {

// One cluster net of `members` members in a chain: each pair closer than
// `reach` places is connected directly.
void MakeChainNet(network::NetworkModel& model, radiolink::LinkStatusCubeRecord& cube, int16_t members, int reach) {
  network::AllocateNetworkArrays(model, 1, members, 10);
  model.Nets[1].TopologyFlags = 256 + 2;
  model.Nets[1].MaxRelays = 20;
  for (int16_t u = 1; u <= members; ++u) model.NetMembership(1, u) = uint8_t(0x80 | (u % 3 == 0 ? 0 : 1));
  cube.Reset(1, members);
  for (int16_t a = 1; a <= members; ++a)
    for (int16_t b = a + 1; b <= members && b - a < reach; ++b) {
      cube(1, b, a) = 60;
      cube(1, a, b) = 50;
    }
}

void BM_RelayPassOfClusterNet(benchmark::State& state) {
  const auto members = static_cast<int16_t>(state.range(0));
  const auto reach = static_cast<int>(state.range(1));
  network::NetworkModel model;
  radiolink::LinkStatusCubeRecord cube;
  for (auto _ : state) {
    state.PauseTiming();
    MakeChainNet(model, cube, members, reach);
    state.ResumeTiming();
    radiolink::RelayPassOfNet(cube, model, 1, 0, 20);
    benchmark::DoNotOptimize(cube.cells().data());
  }
}
BENCHMARK(BM_RelayPassOfClusterNet)
    ->Args({500, 4})
    ->Args({2000, 4})
    ->Args({2000, 100})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
