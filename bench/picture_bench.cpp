// The picture core's hot paths: the quadrilateral warp of a whole picture
// (bilinear, one core) and, in picturebox_bench, the commit and restore of a
// picture box.
#include <benchmark/benchmark.h>

#include "pictures/warp.h"
#include "pictures/warprows.h"

namespace {

using SilentJob = core::QuietJobSink;

core::PixelArray Pattern(int32_t w, int32_t h) {
  core::PixelArray p;
  p.Allocate(w, h);
  for (int32_t y = 1; y <= h; ++y)
    for (int32_t x = 1; x <= w; ++x) p.At(x, y) = uint32_t(x * 2654435761u + y * 40503u) & 0xFFFFFFu;
  return p;
}

// A 2000 x 2000 target blended from a slightly rotated quadrilateral of a
// 2000 x 2000 source: every pixel interpolated, combined and stored.
void BM_WarpBilinearBlend2000(benchmark::State& state) {
  const core::PixelArray source = Pattern(2000, 2000);
  core::PixelArray target = Pattern(2000, 2000);
  SilentJob job;
  const pictures::WarpCorners corners{30.5f, 10.25f, 1980.75f, 40.5f, 1960.25f, 1990.5f, 10.5f, 1970.75f};
  pictures::WarpOptions options;
  options.mode = pictures::kWarpBlend;
  options.level = 1.2f;
  options.contrast = 1.1f;
  options.quiet = true;
  for (auto _ : state) {
    pictures::WarpPixels(target, 0, 0, 2000, 2000, source, corners, options, job);
    benchmark::DoNotOptimize(target.data());
  }
  state.SetItemsProcessed(state.iterations() * 2000LL * 2000LL);
}
BENCHMARK(BM_WarpBilinearBlend2000)->Unit(benchmark::kMillisecond);

// The same with the plain row loops, as on a processor without AVX2.
void BM_WarpBilinearBlend2000PlainRows(benchmark::State& state) {
  pictures::warprows::UseWideRows(false);
  BM_WarpBilinearBlend2000(state);
  pictures::warprows::UseWideRows(true);
}
BENCHMARK(BM_WarpBilinearBlend2000PlainRows)->Unit(benchmark::kMillisecond);

void BM_WarpNearestCopy2000(benchmark::State& state) {
  const core::PixelArray source = Pattern(2000, 2000);
  core::PixelArray target = Pattern(2000, 2000);
  SilentJob job;
  const pictures::WarpCorners corners{0, 0, 1999, 0, 1999, 1999, 0, 1999};
  pictures::WarpOptions options;
  options.nearest = true;
  options.quiet = true;
  for (auto _ : state) {
    pictures::WarpPixels(target, 0, 0, 2000, 2000, source, corners, options, job);
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_WarpNearestCopy2000)->Unit(benchmark::kMillisecond);

}  // namespace
