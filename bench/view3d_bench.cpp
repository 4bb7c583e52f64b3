// The perspective sweep: a 400 x 400 grid of hilly terrain into a 1000 x 750
// picture, one core, the default view.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "view3d/renderer.h"

namespace {

void BM_Draw3DCells400x400Into1000x750(benchmark::State& state) {
  terrain::ElevationGrid grid(401, 401);
  for (int32_t y = 0; y <= 400; ++y)
    for (int32_t x = 0; x <= 400; ++x)
      grid.At(x, y) = int16_t(800 + 600 * std::sin(x * 0.03) * std::cos(y * 0.025) + 40 * std::sin(x * 0.4 + y * 0.3));
  core::PixelArray source;
  source.Allocate(401, 401);
  for (int32_t j = 1; j <= 401; ++j)
    for (int32_t i = 1; i <= 401; ++i) source.At(i, j) = uint32_t(i * 97 + j * 131) & 0xFFFFFFu;
  view3d::View3DRecord v;
  v.ofx = 500, v.ofy = 375, v.hmoy = 800, v.size = 40;
  view3d::ProjectionTerms t;
  view3d::SetView3DParams(v, t, true, 400, 400, 1000, 750);
  std::vector<uint32_t> pixels(1000 * 750);
  studies::StudyCanvas canvas;
  canvas.Retarget(studies::StudyImage{pixels.data(), 1000, 750, 1000});
  for (auto _ : state) {
    view3d::Draw3DCells(grid, source, t, v.theta, canvas, {});
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_Draw3DCells400x400Into1000x750)->Unit(benchmark::kMillisecond);

}  // namespace
