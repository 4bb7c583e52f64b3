// Speed of RunCombinedCoverage on a picture of a picture set, no window and
// a quiet job sink (the road the dialog and the batch runner take): the polar
// benchmark's 60 km map of 1001 x 1001 cells cut from N47E009.hgt, one
// picture pixel per cell; 5 or 10 fixed units (30 m antennas, omni) on a ring
// of 12 km around 47.284 N, 9.485 E and the mobile unit at 2 m, 448 to 452
// MHz, the colour table; cells of 5 and 1 pixels; 1 to 8 threads.
// Arguments: threads, units, cell size.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <cmath>

#include "bench/benchsupport.h"
#include "core/makerlib.h"
#include "core/orderedpipeline.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/jobsink.h"
#include "network/networkmodel.h"
#include "pictures/pictureset.h"
#include "studies/combinedcoverage.h"
#include "studies/polartestmap.h"

namespace {

constexpr double kLat = 47.284, kLon = 9.485;

// Units 1..n fixed on the ring, unit n + 1 the mobile; all in net 1.
void MakeNetwork(int n) {
  studies::testing::MakePolarNetwork(kLat, kLon, 30);
  network::NetworkStateRecord& m = network::NetworkState();
  const network::NetworkModel two = m;
  network::AllocateNetworkArrays(m, 1, static_cast<int16_t>(n + 1), 2);
  m.Nets[1] = two.Nets[1];
  m.Systems[1] = two.Systems[1];
  m.Systems[2] = two.Systems[2];
  for (int u = 1; u <= n + 1; ++u) {
    const bool mobile = u == n + 1;
    const double a = 2 * 3.14159265358979 * u / n;
    studies::testing::PlaceNetMember(m, u, kLat + (mobile ? 0.0 : 0.108 * std::cos(a)),
                                     kLon + (mobile ? 0.0 : 0.16 * std::sin(a)), mobile ? 2 : 1);
    m.StudyUnitFlags[static_cast<size_t>(u)] = mobile ? 0 : 1;
  }
  studies::StudyStateRecord& s = studies::StudyState();
  s.CombineNet = 1;
  s.CombineMobileUnit = static_cast<int16_t>(n + 1);
  s.CombineThresholdUnit = studies::kDbm;
  s.CombineThresholds[studies::kDbm] = {-107, -67};
}

// The picture of a set of its own the runs draw on (no window).
struct BenchPicture {
  pictures::PictureSet set;
  pictures::Picture* picture = nullptr;
  QImage white;
};

BenchPicture* Prepare() {
  static BenchPicture* bench = []() -> BenchPicture* {
    bench::OffscreenApplication("combined_bench");
    static QTemporaryDir programFolder;
    core::SetProgramFolderForTests(programFolder.path());
    bench::UseBuiltMakerLibrary();
    if (!studies::testing::LoadTileMap(QStringLiteral(ZV_SHARED_DIR "/data/N47E009.hgt"), 47, 9, kLat, kLon, 60.0f,
                                       1001))
      return nullptr;
    studies::testing::SetPolarStudy();
    static BenchPicture b;
    b.picture = &studies::testing::WhiteMapPicture(b.set);
    b.white = b.picture->image.copy();
    return &b;
  }();
  return bench;
}

studies::CombinedRequest Request(int units, int16_t cellSize) {
  studies::CombinedRequest r;
  r.net = 1;
  r.mobileUnit = static_cast<int16_t>(units + 1);
  r.thresholdUnit = studies::kDbm;
  r.lower = -107;
  r.upper = -67;
  r.cellSize = cellSize;
  r.colorMode = studies::kColorTable;
  r.colorTable = studies::SignalColorTable();
  r.colorCount = studies::SignalColorCount();
  r.legendPosition = studies::CoverageLegendPosition();
  return r;
}

void BM_RunCombinedCoverage(benchmark::State& state) {
  BenchPicture* b = Prepare();
  if (!b) {
    state.SkipWithError("no tile N47E009.hgt");
    return;
  }
  core::StudyThreads() = static_cast<int>(state.range(0));
  const int units = static_cast<int>(state.range(1));
  MakeNetwork(units);
  // One small run first, untimed, as the program has made its first drawing
  // before any study: it loads the model library and the legend's fonts
  // (about 10 ms the first time).
  static const bool warm = [&] {
    core::QuietJobSink sink;
    return studies::RunCombinedCoverage(Request(units, 50), *b->picture, sink, b->set).ok;
  }();
  if (!warm) {
    state.SkipWithError("the first, small run did not run to its end");
    return;
  }
  const studies::CombinedRequest request = Request(units, static_cast<int16_t>(state.range(2)));
  int64_t unitCells = 0;
  double area = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b->picture->image = b->white;
    b->picture->Commit();
    core::QuietJobSink sink;
    state.ResumeTiming();
    const studies::CombinedRunResult run = studies::RunCombinedCoverage(request, *b->picture, sink, b->set);
    if (!run.ok) {
      state.SkipWithError("the study did not run to its end");
      return;
    }
    unitCells = static_cast<int64_t>(run.combined.Columns()) * run.combined.Rows() * run.unitsComputed;
    area = run.areaKm2;
  }
  state.counters["unit_cells"] = static_cast<double>(unitCells);
  state.counters["us_per_unit_cell"] = benchmark::Counter(
      static_cast<double>(unitCells) * static_cast<double>(state.iterations()) / 1e6,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["area_km2"] = area;
}
BENCHMARK(BM_RunCombinedCoverage)
    ->ArgsProduct({{1, 2, 4, 8}, {5, 10}, {5, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
