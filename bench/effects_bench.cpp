// The picture effects' kernels on a 2000 x 2000 terrain with a lake (as
// mapdrawing_bench's): contours, the flood filling about half the map, the
// relief shading at light 30 and elevation 15 on one and on eight threads,
// and a 30 degree rotation's frame with its merge.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/orderedpipeline.h"
#include "imagery/pasteframe.h"
#include "overlays/contours.h"
#include "overlays/effectframe.h"
#include "overlays/effectrows.h"
#include "overlays/elevationband.h"
#include "overlays/flood.h"
#include "overlays/greyscale.h"
#include "overlays/reframe.h"
#include "overlays/shading.h"

namespace {

constexpr int kSide = 2000;

// The grid is built by the lambda on the first call and kept for the rest of the run, so all
// benchmarks in this file read the same ground and none pays for it inside its loop.
const terrain::Grid<int16_t>& Terrain() {
  static const terrain::Grid<int16_t> grid = [] {
    terrain::Grid<int16_t> g;
    g.Resize(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        // The terms bound the height: 1200 plus or minus 600, 300, 120 and 20 stays within 160 to
        // 2240, which fits int16_t. At x = 0, y = 0 the sines vanish and the result is 1200 + 0 -
        // 20 = 1180.
        double h = 1200 + 600 * std::sin(x * 0.004) * std::cos(y * 0.003) + 300 * std::sin(x * 0.021 + y * 0.017) +
                   120 * std::sin(x * 0.09) * std::sin(y * 0.11) + double((x * 7919 + y * 104729) % 41) - 20;
        // The lake is a flat disc of radius 160 around (600, 1200). BM_FloodHalf2000 puts its seed
        // at that centre, so the two must move together.
        if (std::hypot(x - kSide * 0.3, y - kSide * 0.6) < kSide * 0.08) h = 400;
        g.At(x, y) = int16_t(std::lround(h));
      }
    return g;
  }();
  return grid;
}

// Returns a new array on each call, because the kernels change pixels in place. Pixel indices run
// from 1, unlike the grid's. The product wraps in unsigned arithmetic before the mask keeps 24
// bits: x = 1, y = 1 gives 0x9E3779B2, stored as 0x3779B2.
core::PixelArray Picture() {
  core::PixelArray p;
  p.Allocate(kSide, kSide);
  for (int32_t y = 1; y <= kSide; ++y)
    for (int32_t x = 1; x <= kSide; ++x) p.At(x, y) = uint32_t(x * 2654435761u + y) & 0xFFFFFFu;
  return p;
}

void BM_ContourRows2000(benchmark::State& state) {
  const terrain::Grid<int16_t>& grid = Terrain();
  core::PixelArray pixels = Picture();
  overlays::ContourRequest q;
  q.interval = 100, q.color = 0xA0B4C8, q.area = {0, kSide - 1, 0, kSide - 1};
  // One byte for each of the 4,000,000 cells, made outside the loop so that its allocation is not
  // timed. Neither it nor the picture is remade between rounds.
  std::vector<uint8_t> marks(size_t(kSide) * kSide);
  for (auto _ : state) {
    // The bands are made inside the loop here, so their cost counts. BM_RowsThreaded2000 makes
    // them once beforehand and times the rows alone.
    const overlays::ContourBands bands = overlays::MakeContourBands(grid, q.interval);
    overlays::TintContourRows(grid, bands, q, 0, kSide - 1, pixels, marks);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_ContourRows2000)->Unit(benchmark::kMillisecond);

// Rows of the band, the contours and grey spread over the threads as the effects do.
void BM_RowsThreaded2000(benchmark::State& state) {
  const terrain::Grid<int16_t>& grid = Terrain();
  core::PixelArray pixels = Picture();
  // The second argument picks the kernel: 0 the band, 1 the contours, 2 grey.
  const int threads = int(state.range(0)), kernel = int(state.range(1));
  overlays::BandRequest band;
  band.lowest = 800, band.highest = 1500, band.color = 0x00FF00, band.row1 = kSide - 1, band.col1 = kSide - 1;
  overlays::ContourRequest contour;
  contour.interval = 100, contour.color = 0xA0B4C8, contour.area = {0, kSide - 1, 0, kSide - 1};
  std::vector<uint8_t> marks(size_t(kSide) * kSide);
  const overlays::ContourBands bands = overlays::MakeContourBands(grid, contour.interval);
  for (auto _ : state) {
    // Each call gets the single row r as both first and last row, so calls on different threads
    // are given different rows of the shared picture and marks. Grey takes picture rows counted
    // from 1, hence r + 1: r = 0 greys row 1 and r = 1999 greys row 2000.
    overlays::ForEachRow(0, kSide - 1, threads, [&](int32_t r) {
      if (kernel == 0) overlays::ColourBandRows(grid, pixels, band, r, r);
      else if (kernel == 1) overlays::TintContourRows(grid, bands, contour, r, r, pixels, marks);
      else overlays::GreyPixelRows(pixels, r + 1, r + 1);
    }, [](int32_t) { return true; });
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetLabel(kernel == 0 ? "band" : kernel == 1 ? "contours" : "grey");
}
// Two thread counts times three kernels give six runs. Real time is needed because the default CPU
// time covers the main thread and would miss work done on others.
BENCHMARK(BM_RowsThreaded2000)->ArgsProduct({{1, 8}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The band and grey on one thread in their plain and wide row loops (the
// threaded figures above use the wide ones where the processor has them).
void BM_PlainAndWideRows2000(benchmark::State& state) {
  const bool wide = state.range(1) != 0;
  // This check has to come before the row loops are switched, so that leaving early changes no
  // setting for later benchmarks.
  if (wide && !overlays::effectrows::ProcessorHasWideRows())
    return state.SkipWithError("the processor has no wide vector instructions");
  const terrain::Grid<int16_t>& grid = Terrain();
  core::PixelArray pixels = Picture();
  // The arguments passed are 0 and 2, the same kernel numbers as in BM_RowsThreaded2000. Anything
  // but 0 means grey.
  const bool band = state.range(0) == 0;
  overlays::BandRequest q;
  q.lowest = 800, q.highest = 1500, q.color = 0x00FF00, q.row1 = kSide - 1, q.col1 = kSide - 1;
  // The choice outlives this function, so it is set back to wide after the loop. Without that, a
  // benchmark run after a plain round would measure the plain loops.
  overlays::effectrows::UseWideRows(wide);
  for (auto _ : state) {
    if (band) overlays::ColourBandRows(grid, pixels, q, 0, kSide - 1);
    else overlays::GreyPixelRows(pixels, 1, kSide);
    benchmark::DoNotOptimize(pixels.data());
  }
  overlays::effectrows::UseWideRows(true);
  state.SetLabel(std::string(band ? "band" : "grey") + (wide ? " wide" : " plain"));
}
BENCHMARK(BM_PlainAndWideRows2000)->ArgsProduct({{0, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FloodHalf2000(benchmark::State& state) {
  const terrain::Grid<int16_t>& grid = Terrain();
  core::PixelArray pixels = Picture();
  overlays::FloodRequest q;
  // The seed is (600, 1200), the middle of the lake at 400, well under the flood height of 1000.
  q.seedX = int32_t(kSide * 0.3), q.seedY = int32_t(kSide * 0.6), q.height = 1000, q.mode = 1;
  size_t flooded = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> marks = overlays::FloodMarks(grid, q);
    overlays::PaintFlood(grid, marks, q, pixels);
    // The marks live for one round, so they are counted inside the loop and the count is part of
    // the time.
    flooded = size_t(std::count(marks.begin(), marks.end(), 1));
  }
  // The share lets a reader check that the flood still covers about half the map: 2,000,000 marked
  // cells would give 0.5.
  state.counters["flooded_share"] = double(flooded) / (double(kSide) * kSide);
}
BENCHMARK(BM_FloodHalf2000)->Unit(benchmark::kMillisecond);

void BM_Shading2000(benchmark::State& state) {
  const terrain::Grid<int16_t>& grid = Terrain();
  core::PixelArray pixels = Picture();
  overlays::ShadeRequest q;
  q.elevation = 15, q.reduction = 30, q.light = 30, q.sizeKm = 60;
  // The plan depends on the grid and the request, which stay fixed, so it is made once. The time
  // covers the mask and the darkening.
  const overlays::ShadePlan plan = overlays::PlanShading(grid, q);
  for (auto _ : state) {
    const std::vector<uint8_t> mask = overlays::ShadowMask(grid, plan, int(state.range(0)));
    overlays::DarkenShadows(mask, plan.X, plan.Y, q.reduction, pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
  // Sample count in millions: 3000 by 2000 samples would show as 6.
  state.counters["samples_M"] = double(plan.us.size()) * double(plan.vs.size()) / 1e6;
}
BENCHMARK(BM_Shading2000)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two pictures as the merge sees them, without windows.
class Target : public imagery::MergeTarget {
 public:
  Target(const geodesy::PictureFrame& frame, core::PixelArray pixels) : frame_(frame), pixels_(std::move(pixels)) {}
  geodesy::PictureFrame Frame() const override { return frame_; }
  bool HasCommittedImage() const override { return true; }
  void CommitDrawing() override {}
  // Copies instead of moving, since the one source picture has to serve every round.
  bool CommittedPixels(core::PixelArray& p) const override {
    p = pixels_;
    return true;
  }
  void BecomeJobTarget() override {}
  // Drops the pixels and notes their width, so storing the result adds nothing to the merge's
  // time.
  bool WritePixels(const core::PixelArray& p) override {
    written_ = p.width();
    return true;
  }
  bool AskKeep(const QString&) override { return true; }

 private:
  geodesy::PictureFrame frame_;
  core::PixelArray pixels_;
  int32_t written_ = 0;
};

void BM_Rotate30Merge2000(benchmark::State& state) {
  geodesy::PictureFrame frame;
  frame.Pictype = 1, frame.width = kSide, frame.height = kSide;
  // Corners run clockwise from the north-west: 1 is 9 E 48 N, 2 is 10 E 48 N, 3 is 10 E 47 N and 4
  // is 9 E 47 N.
  frame.lon1 = frame.lon4 = 9, frame.lon2 = frame.lon3 = 10, frame.lat1 = frame.lat2 = 48, frame.lat3 = frame.lat4 = 47;
  const Target source(frame, Picture());
  for (auto _ : state) {
    core::QuietJobSink job;
    // Computing the turned frame and allocating a target of its size are repeated each round and
    // belong to the time, while the source above is made once, untimed.
    const geodesy::PictureFrame turned = overlays::RotatedFrame(frame, 30, 1);
    core::PixelArray white;
    white.Allocate(turned.width, turned.height);
    Target target(turned, std::move(white));
    imagery::MergePicture(source, target, 0, false, false, job);
  }
}
BENCHMARK(BM_Rotate30Merge2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
