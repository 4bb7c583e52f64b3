// Height statistics over a 2000 x 2000 grid.
#include <benchmark/benchmark.h>

#include <vector>

#include "zvwdlx32/zvwdlx32.h"

// Times getmapstat over a square grid of repeating heights 0 to 2999, with a fresh record for each
// pass.
static void BM_GetMapStat(benchmark::State& state) {
  const int n = int(state.range(0));
  std::vector<int16_t> cells(size_t(n) * size_t(n));
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = int16_t(i % 3000);
  // Extents are given as last indexes: 1999 for n = 2000.
  ZvGrid grid{cells.data(), n - 1, n - 1};
  for (auto _ : state) {
    ZvMapRecord map{};
    map.hmin = 9999;
    map.hmax = -999;
    getmapstat(&map, &grid, 0);
    benchmark::DoNotOptimize(map.hmoy);
  }
}
BENCHMARK(BM_GetMapStat)->Arg(2000);
