// Speed of RunPolarCoverage, the whole engine, on a white map picture of a
// picture set (no window): a 60 km map of 1001 x 1001 cells cut from
// N47E009.hgt, one picture pixel per cell; the centre at 47.284 N, 9.485 E
// with a 30 m antenna, the mobile at 2 m, both omnidirectional, 448 to 452
// MHz, percentages 50, climate 5; 30 km, 0 to 360 degrees at 1 degree (361
// radials of 500 samples) and at 0.2 degree (1801 radials), the colour table
// with a contour; 1, 2, 4 and 8 threads.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include "bench/benchsupport.h"
#include "core/jobsink.h"
#include "core/makerlib.h"
#include "core/orderedpipeline.h"
#include "core/paths.h"
#include "pictures/pictureset.h"
#include "studies/polarcoverage.h"
#include "studies/polartestmap.h"

namespace {

// The map picture, white, in a set of its own; null without the tile.
pictures::Picture* Prepare(pictures::PictureSet& set) {
  static pictures::Picture* picture = [&set]() -> pictures::Picture* {
    // Fonts for the legend.
    bench::OffscreenApplication("polar_bench");
    static QTemporaryDir programFolder;
    core::SetProgramFolderForTests(programFolder.path());
    bench::UseBuiltMakerLibrary();
    if (!studies::testing::LoadTileMap(QStringLiteral(ZV_SHARED_DIR "/data/N47E009.hgt"), 47, 9, 47.284, 9.485,
                                       60.0f, 1001))
      return nullptr;
    studies::testing::MakePolarNetwork(47.284, 9.485, 30);
    return &studies::testing::WhiteMapPicture(set);
  }();
  return picture;
}

void BM_RunPolarCoverage(benchmark::State& state) {
  static pictures::PictureSet set;
  pictures::Picture* picture = Prepare(set);
  if (!picture) {
    state.SkipWithError("no tile N47E009.hgt");
    return;
  }
  core::StudyThreads() = static_cast<int>(state.range(0));
  studies::PolarResult result;
  for (auto _ : state) {
    state.PauseTiming();
    studies::testing::SetPolarStudy();
    network::NetworkState().CoverageSettings.AzimuthStep = static_cast<float>(state.range(1)) / 10.0f;
    const studies::PolarRequest request = studies::testing::PolarRequestOfTheSetUp();
    picture->image.fill(0xFFFFFFFFu);
    core::QuietJobSink sink;
    state.ResumeTiming();
    result = studies::RunPolarCoverage(request, *picture, sink, set);
    if (!result.ok) {
      state.SkipWithError("the study did not run to its end");
      return;
    }
  }
  state.counters["radials"] = result.radials;
  state.counters["area_km2"] = result.areaKm2;
  // A 32-bit digest of the picture's pixels, so that a change meant to leave
  // them as they were can be checked against an earlier build. (The legend's
  // text takes the application's default font: with no window ever made it
  // is another font than in a program with windows.)
  const QImage& image = picture->image;
  uint32_t digest = 2166136261u;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* line = image.constScanLine(y);
    for (qsizetype k = 0; k < image.bytesPerLine(); ++k) digest = (digest ^ line[k]) * 16777619u;
  }
  state.counters["pixels_digest"] = digest;
}
BENCHMARK(BM_RunPolarCoverage)
    ->ArgsProduct({{1, 2, 4, 8}, {10, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
