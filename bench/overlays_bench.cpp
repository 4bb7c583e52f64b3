// The overlays' drawing and effects. Range rings with labels and radials on an off-screen 2000 x 2000 picture
// window: 1 km steps to 140 km around its centre, about 50,000 ring segments
// and 17 radials of 280 samples, each point a destination on the sphere and
// a pixel conversion, every stroke painted through one painter. The grey
// scale of a 2000 x 2000 pixel array.
#include <memory>
#include <QApplication>

#include <benchmark/benchmark.h>

#include "bench/benchsupport.h"
#include "core/jobsink.h"
#include "overlays/annotation.h"
#include "overlays/elevationband.h"
#include "overlays/greyscale.h"
#include "overlays/rangerings.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"

namespace {

QApplication& App() { return bench::OffscreenApplication("overlays_bench"); }

void BM_DrawRangeRings140km(benchmark::State& state) {
  App();
  std::unique_ptr<pictures::frmPic> owned(pictures::CreatePictureWindow());
  pictures::frmPic& picture = *owned;
  picture.Picture1->SetDrawingSize(2000, 2000);
  picture.Pic().Pictype = 1;
  // About 300 km each way around 47.4 N, 9.5 E.
  picture.Pic().lon1 = picture.Pic().lon4 = 7.5f, picture.Pic().lon2 = picture.Pic().lon3 = 11.5f;
  picture.Pic().lat1 = picture.Pic().lat2 = 48.75f, picture.Pic().lat3 = picture.Pic().lat4 = 46.05f;
  pictures::OverlayWindow& window = picture.Overlays();
  const geodesy::PictureFrame frame = overlays::FrameOf(window);
  overlays::RingCentre centre{9.5f, 47.4f, 0x0000FF, 0xFFFFFF};
  const overlays::RingRequest request{
      2, 1, overlays::kRingLabels | overlays::kRingRadials | overlays::kRingLines, 0x0000FF, 140};
  core::QuietJobSink sink;
  for (auto _ : state) {
    if (!overlays::DrawRingsAround(window, frame, centre, request, sink)) state.SkipWithError("stopped");
    benchmark::DoNotOptimize(picture.Picture1->Image().constBits());
  }
}
BENCHMARK(BM_DrawRangeRings140km)->Unit(benchmark::kMillisecond);

void BM_GreyPixelRows2000(benchmark::State& state) {
  core::PixelArray pixels;
  pixels.Allocate(2000, 2000);
  for (int32_t y = 1; y <= 2000; ++y)
    for (int32_t x = 1; x <= 2000; ++x) pixels.At(x, y) = uint32_t(x * 2654435761u + y) & 0xFFFFFFu;
  for (auto _ : state) {
    overlays::GreyPixelRows(pixels, 1, 2000);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_GreyPixelRows2000)->Unit(benchmark::kMillisecond);

void BM_ColourBandRows2000(benchmark::State& state) {
  terrain::Grid<int16_t> grid(2000, 2000);
  for (int32_t y = 0; y < 2000; ++y)
    for (int32_t x = 0; x < 2000; ++x) grid.At(x, y) = int16_t((x * 7 + y * 13) % 3000);
  core::PixelArray pixels;
  pixels.Allocate(2000, 2000);
  overlays::BandRequest q;
  q.lowest = 500, q.highest = 1500, q.color = 0x00FF00, q.row1 = 1999, q.col1 = 1999;
  for (auto _ : state) {
    overlays::ColourBandRows(grid, pixels, q, 0, 1999);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_ColourBandRows2000)->Unit(benchmark::kMillisecond);

}  // namespace
