// The 3-D views: the perspective sweep (a 400 x 400 grid of hilly terrain
// into a 1000 x 750 picture and a full tile's 2000 x 2000 into 1600 x 1200,
// one core, the default view), one 1800 x 800 unit view, and a 100-frame
// flight at 1 and 8 threads with its frames written.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "view3d/renderer.h"
#include "view3d/player.h"
#include "view3d/unitview.h"
#include "view3d/unitviewrun.h"
#include "zvwdlx32/zvwdlx32.h"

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

// The same sweep over a full tile's 2000 x 2000 grid into 1600 x 1200.
namespace {

void BM_Draw3DCells2000x2000Into1600x1200(benchmark::State& state) {
  terrain::ElevationGrid grid(2001, 2001);
  for (int32_t y = 0; y <= 2000; ++y)
    for (int32_t x = 0; x <= 2000; ++x)
      grid.At(x, y) = int16_t(800 + 600 * std::sin(x * 0.006) * std::cos(y * 0.005) + 40 * std::sin(x * 0.08 + y * 0.06));
  core::PixelArray source;
  source.Allocate(2001, 2001);
  for (int32_t j = 1; j <= 2001; ++j)
    for (int32_t i = 1; i <= 2001; ++i) source.At(i, j) = uint32_t(i * 97 + j * 131) & 0xFFFFFFu;
  view3d::View3DRecord v;
  v.ofx = 800, v.ofy = 600, v.hmoy = 800, v.size = 60;
  view3d::ProjectionTerms t;
  view3d::SetView3DParams(v, t, true, 2000, 2000, 1600, 1200);
  std::vector<uint32_t> pixels(1600 * 1200);
  studies::StudyCanvas canvas;
  canvas.Retarget(studies::StudyImage{pixels.data(), 1600, 1200, 1600});
  for (auto _ : state) {
    view3d::Draw3DCells(grid, source, t, v.theta, canvas, {});
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_Draw3DCells2000x2000Into1600x1200)->Unit(benchmark::kMillisecond);

// A map like the demo's: a 1001 x 1001 grid of the Alpstein tile (every third
// sample of N47E009 from its south-west corner; hills of sines without the
// tile), its picture in height colours.
struct DemoMap {
  std::vector<int16_t> cells = std::vector<int16_t>(1001 * 1001);
  std::vector<uint32_t> colours = std::vector<uint32_t>(1001 * 1001);
  ZvGrid grid{cells.data(), 1000, 1000};
  ZvPixels source{colours.data(), 1001, 1001};
  DemoMap() {
    QFile file(QStringLiteral(ZV_SHARED_DIR "/data/N47E009.hgt"));
    QByteArray tile;
    if (file.open(QIODevice::ReadOnly)) tile = file.readAll();
    const bool real = tile.size() == 1201 * 1201 * 2 || tile.size() == 3601 * 3601 * 2;
    const int side = tile.size() == 3601 * 3601 * 2 ? 3601 : 1201, step = side == 3601 ? 3 : 1;
    for (int y = 0; y <= 1000; ++y)
      for (int x = 0; x <= 1000; ++x) {
        int16_t h;
        if (real) {
          const int row = side - 1 - std::min(side - 1, y * step), col = std::min(side - 1, x * step);
          const auto* p = reinterpret_cast<const uint8_t*>(tile.constData()) + (size_t(row) * side + col) * 2;
          h = int16_t((p[0] << 8) | p[1]);
        } else {
          h = int16_t(800 + 600 * std::sin(x * 0.01) * std::cos(y * 0.012));
        }
        cells[size_t(y) * 1001 + x] = h;
        const uint32_t c = uint32_t(std::clamp(h / 10, 0, 255));
        colours[size_t(y) * 1001 + x] = (c << 16) | ((255 - c) << 8) | 64u;
      }
  }
};

void BM_UnitView1800x800(benchmark::State& state) {
  static const DemoMap map;
  core::PixelArray out, scratch;
  out.Allocate(1800, 800);
  view3d::UnitViewGeometry g;
  g.xA = 200, g.yA = 800, g.hA = 2600, g.xB = 700, g.yB = 300, g.hB = 1500;
  g.azimuth = std::atan2(g.yB - g.yA, g.xB - g.xA), g.viewAngle = float(40 * M_PI / 180), g.sizeKm = 30;
  for (auto _ : state) {
    benchmark::DoNotOptimize(view3d::RenderUnitView(&drawpic3Dp, g, {g.xA, g.yA, g.hA}, map.grid, map.source, out,
                                                    scratch, nullptr));
  }
}
BENCHMARK(BM_UnitView1800x800)->Unit(benchmark::kMillisecond);

// A 100-frame 320 x 200 flight written frame by frame (each frame rendered,
// marked and written as its BMP file on a worker, shown in order on the
// calling thread); threads from the argument.
void BM_Flight100Frames320x200(benchmark::State& state) {
  static const DemoMap map;
  QTemporaryDir folder;
  view3d::UnitViewGeometry g;
  g.xA = 200, g.yA = 800, g.hA = 2600, g.xB = 700, g.yB = 300, g.hB = 1500;
  g.azimuth = std::atan2(g.yB - g.yA, g.xB - g.xA), g.viewAngle = float(40 * M_PI / 180), g.sizeKm = 30;
  const std::vector<view3d::EyePosition> eyes = view3d::FlightEyes(g, 100, 100);
  QImage frame(320, 200, QImage::Format_RGB32);
  for (auto _ : state) {
    const bool written = view3d::WriteFlightFrames(
        &drawpic3Dp, g, eyes, map.grid, map.source, 320, 200, int(state.range(0)), folder.path(),
        [&](int32_t, const QImage& shown) {
          for (int y = 0; y < 200; ++y) std::memcpy(frame.scanLine(y), shown.constScanLine(y), 320 * 4);
          return true;
        });
    if (!written) {
      state.SkipWithError("a frame was not written");
      return;
    }
  }
}
// The same flight with every frame converted and written on the calling
// thread in order, as the frames were before they were written on the
// workers (for comparison).
void BM_Flight100Frames320x200WrittenInOrder(benchmark::State& state) {
  static const DemoMap map;
  QTemporaryDir folder;
  view3d::UnitViewGeometry g;
  g.xA = 200, g.yA = 800, g.hA = 2600, g.xB = 700, g.yB = 300, g.hB = 1500;
  g.azimuth = std::atan2(g.yB - g.yA, g.xB - g.xA), g.viewAngle = float(40 * M_PI / 180), g.sizeKm = 30;
  const std::vector<view3d::EyePosition> eyes = view3d::FlightEyes(g, 100, 100);
  QImage frame(320, 200, QImage::Format_RGB32);
  for (auto _ : state) {
    view3d::RenderFlight(&drawpic3Dp, g, eyes, map.grid, map.source, 320, 200, int(state.range(0)),
                         [&](int32_t i, const core::PixelArray& p, int32_t) {
                           for (int y = 0; y < 200; ++y)
                             std::memcpy(frame.scanLine(y), p.Row(y + 1), 320 * 4);
                           return frame.convertToFormat(QImage::Format_RGB888)
                               .save(folder.filePath(view3d::FlightFrameName(i + 1)), "BMP");
                         });
  }
}
BENCHMARK(BM_Flight100Frames320x200WrittenInOrder)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_Flight100Frames320x200)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
