// Shaded map drawing of a 2000 x 2000 grid: rainbow mode, graded colours,
// 100 m contours, the bitmap written to the temporary folder.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "zvwdlx32/zvwdlx32.h"

namespace {

// Hills and valleys between about 0 and 2500 m with a flat lake.
std::vector<int16_t> Terrain(int n) {
  // Cells lie row after row, so (x, y) is at y * n + x: with n = 2000, x = 5 and y = 3 give 6005.
  std::vector<int16_t> cells(size_t(n) * size_t(n));
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      double h = 1200 + 600 * std::sin(x * 0.004) * std::cos(y * 0.003) + 300 * std::sin(x * 0.021 + y * 0.017) +
                 120 * std::sin(x * 0.09) * std::sin(y * 0.11) + double((x * 7919 + y * 104729) % 41) - 20;
      if (std::hypot(x - n * 0.3, y - n * 0.6) < n * 0.08) h = 400;
      cells[size_t(y) * n + x] = int16_t(std::lround(h));
    }
  }
  return cells;
}

}  // namespace

static void BM_FastDraw(benchmark::State& state) {
  const int n = int(state.range(0));
  std::vector<int16_t> cells = Terrain(n);
  // The grid takes the last index of each axis, not the count, and points into cells, which must
  // outlive it.
  ZvGrid grid{cells.data(), n - 1, n - 1};
  std::array<int16_t, 11> t{};
  std::array<int16_t, 12> r{}, g{}, b{};
  // Eleven limits, 0 to 2500 in steps of 250, go with twelve colours, one more than the limits.
  for (int i = 0; i < 11; ++i) t[i] = int16_t(250 * i);
  for (int i = 0; i < 12; ++i) {
    r[i] = int16_t(20 * i);
    g[i] = int16_t(250 - 20 * i);
    b[i] = int16_t(100 + 10 * i);
  }
  // The plus turns the lambda into a plain function pointer, which stays valid after this
  // statement.
  callback(reinterpret_cast<intptr_t>(+[](int32_t) -> int32_t { return 1; }));
  const std::string path = (std::filesystem::temp_directory_path() / "zv_fastdraw_bench.bmp").string();
  for (auto _ : state) {
    // A zeroed record each round keeps anything written into it from reaching the next.
    ZvMapRecord map{};
    map.SizeKm = 60;
    map.Mapmode = 5;
    map.con = 30;
    map.bri = 70;
    map.light = 335;
    map.minx = 0;
    map.maxx = 2500;
    map.c1 = kZvContour100m;
    const int32_t ok = fastdraw(&map, &grid, path.c_str(), 0, 0, int16_t(n), int16_t(n), t.data(), r.data(),
                                g.data(), b.data(), -1, 0);
    if (ok != 1) state.SkipWithError("fastdraw wrote no file");
  }
  std::remove(path.c_str());
}
// Process CPU time includes worker threads. Sizes above 32767 would not fit fastdraw's int16_t
// arguments.
BENCHMARK(BM_FastDraw)->Arg(2000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
