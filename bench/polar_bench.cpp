// Speed of ComputePolarCoverage, the whole call, off screen on a real picture
// window with the keep choice preset and no sound: a 60 km map of 1001 x
// 1001 cells cut from N47E009.hgt, one picture pixel per cell; the centre at
// 47.284 N, 9.485 E with a 30 m antenna, the mobile at 2 m, both
// omnidirectional, 448 to 452 MHz, percentages 50, climate 5; 30 km, 0 to
// 360 degrees at 1 degree (361 radials of 500 samples) and at 0.2 degree
// (1801 radials), the colour table with a contour; 1, 2, 4 and 8 threads.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>
#include <QTemporaryDir>

#include "apps/zvwirn/composition.h"
#include "bench/benchsupport.h"
#include "core/makerlib.h"
#include "core/paths.h"
#include "core/orderedpipeline.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "studies/polarcoverage.h"
#include "studies/polartestmap.h"

namespace {

pictures::frmPic* Prepare() {
  static pictures::frmPic* picture = [] () -> pictures::frmPic* {
    bench::OffscreenApplication("polar_bench");
    // The coverage log goes into a temporary program folder, not beside the
    // benchmark.
    static QTemporaryDir programFolder;
    core::SetProgramFolderForTests(programFolder.path());
    bench::UseBuiltMakerLibrary();
    if (!studies::testing::LoadTileMap(QStringLiteral(ZV_SHARED_DIR "/data/N47E009.hgt"), 47, 9, 47.284, 9.485,
                                       60.0f, 1001))
      return nullptr;
    studies::testing::MakePolarNetwork(47.284, 9.485, 30);
    zvwirn::BindStudyPorts(nullptr);
    const terrain::TerrainStateRecord& s = terrain::TerrainState();
    pictures::frmPic* f = pictures::CreatePictureWindow();
    f->Pic().Pictype = 1;
    f->Pic().lon1 = s.MapCorners.Lon[0], f->Pic().lat1 = s.MapCorners.Lat[0];
    f->Pic().lon2 = s.MapCorners.Lon[1], f->Pic().lat2 = s.MapCorners.Lat[1];
    f->Pic().lon3 = s.MapCorners.Lon[2], f->Pic().lat3 = s.MapCorners.Lat[2];
    f->Pic().lon4 = s.MapCorners.Lon[3], f->Pic().lat4 = s.MapCorners.Lat[3];
    f->Picture1->SetDrawingSize(s.ElevationGrid.width(), s.ElevationGrid.height());
    f->Picture1->Image().fill(Qt::white);
    pictures::Pictures().SetCurrent(&f->Pic());
    return f;
  }();
  return picture;
}

void BM_ComputePolarCoverage(benchmark::State& state) {
  pictures::frmPic* picture = Prepare();
  if (!picture) {
    state.SkipWithError("no tile N47E009.hgt");
    return;
  }
  core::StudyThreads() = static_cast<int>(state.range(0));
  int32_t radials = 0;
  for (auto _ : state) {
    state.PauseTiming();
    studies::testing::SetPolarStudy();
    network::NetworkState().CoverageSettings.AzimuthStep = static_cast<float>(state.range(1)) / 10.0f;
    picture->Picture1->Image().fill(Qt::white);
    pictures::Pictures().SetCurrent(&picture->Pic());
    pictures::SetKeepQuestionForTests([](const QString&) { return int16_t(0); });
    state.ResumeTiming();
    if (!studies::ComputePolarCoverage()) {
      state.SkipWithError("the study did not run to its end");
      return;
    }
    radials = studies::LastPolarRun().radials;
  }
  state.counters["radials"] = radials;
  state.counters["area_km2"] = studies::LastPolarRun().areaKm2;
  // A 32-bit digest of the picture's pixels, so that a change meant to leave
  // them as they were can be checked against an earlier build.
  const QImage& image = picture->Picture1->Image();
  uint32_t digest = 2166136261u;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* line = image.constScanLine(y);
    for (qsizetype k = 0; k < image.bytesPerLine(); ++k) digest = (digest ^ line[k]) * 16777619u;
  }
  state.counters["pixels_digest"] = digest;
}
BENCHMARK(BM_ComputePolarCoverage)
    ->ArgsProduct({{1, 2, 4, 8}, {10, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
