// The merges: one picture pasted over another (the warp behind every
// merge), and a mosaic of web tiles fetched from a loopback server by the
// pool of fetchers or read from a warm cache.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "core/jobs.h"
#include "core/programsettings.h"
#include "imagery/fakemergetarget.h"
#include "imagery/pasteframe.h"
#include "imagery/tilefixtures.h"
#include "imagery/warpbands.h"
#include "imagery/webtilemerge.h"
#include "platform/internet_testserver.h"

namespace {

using imagery::testing::FakeMergeTarget;

void BM_MergePicture2000(benchmark::State& state) {
  core::ResetJobControl();
  core::ProgramSettings().MergeContrast = 1;
  core::ProgramSettings().MergeBrightness = 1;
  FakeMergeTarget source(2000, 2000, 9.0f, 48.0f, 10.0f, 47.0f, 0);
  for (int32_t y = 1; y <= 2000; ++y)
    for (int32_t x = 1; x <= 2000; ++x) source.committed.At(x, y) = uint32_t(x * 7 + y * 13) * 0x010203u & 0xFFFFFFu;
  // The target a little turned inside the source, so every pixel interpolates.
  FakeMergeTarget target(2000, 2000, 9.1f, 47.9f, 9.9f, 47.1f, 0x808080);
  target.frame.lon2 = 9.95f;
  target.frame.lat3 = 47.05f;
  target.keep = false;  // the committed image stays the same for every round
  for (auto _ : state) {
    const int before = target.writes;
    imagery::MergePicture(source, target, 1, true, false);
    if (target.writes != before + 1) state.SkipWithError("the merge wrote nothing back");
    benchmark::DoNotOptimize(target.box.data());
  }
}
BENCHMARK(BM_MergePicture2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The warp of MergePicture alone (bilinear, add), in bands on 1 and 8 threads.
void BM_WarpBands2000(benchmark::State& state) {
  core::PixelArray source, target;
  source.Allocate(2000, 2000);
  target.Allocate(2000, 2000);
  for (int32_t y = 1; y <= 2000; ++y)
    for (int32_t x = 1; x <= 2000; ++x) source.At(x, y) = uint32_t(x * 7 + y * 13) * 0x010203u & 0xFFFFFFu;
  pictures::WarpOptions o;
  o.mode = 1;
  o.quiet = true;
  const pictures::WarpCorners k{199.5f, 199.5f, 1799.5f, 199.5f, 1899.5f, 1899.5f, 199.5f, 1799.5f};
  core::JobState() = 10;  // a running merge
  for (auto _ : state) {
    imagery::WarpPixelsInBands(target, 0, 0, 2000, 2000, source, k, o, int(state.range(0)));
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_WarpBands2000)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// 16 x 16 cells at zoom 12 over a 2000 x 2000 picture.
class Mosaic {
 public:
  Mosaic() {
    // The loopback server's script: beside this source, or under the folder
    // the benchmark runs from (the source folder or its build folder).
    if (qEnvironmentVariable("ZV_SOURCE_DIR").isEmpty()) {
      const QString self = QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/..");
      for (const QString& folder : {self, QDir::currentPath(), QDir::currentPath() + QStringLiteral("/..")})
        if (QFileInfo::exists(folder + QStringLiteral("/platform/testdata/internet_testserver.py"))) {
          qputenv("ZV_SOURCE_DIR", QDir(folder).absolutePath().toUtf8());
          break;
        }
    }
    platform::testing::ClearProxyEnvironment();
    root_ = dir_.path() + QStringLiteral("/served");
    for (int x = kWestColumn; x < kWestColumn + 16; ++x)
      for (int y = kNorthRow; y < kNorthRow + 16; ++y)
        imagery::testing::WriteFileMakingFolders(
            QStringLiteral("%1/12/%2/%3.png").arg(root_).arg(x).arg(y),
            imagery::testing::MakeTilePicture(uint32_t(x * 40503 + y * 977) & 0xFFFFFF));
    ok_ = server_.Start(QStringLiteral("http"), root_, dir_.path() + QStringLiteral("/log"));
  }
  bool ok() const { return ok_; }
  imagery::WebMergeRequest Request(const QString& cache, int16_t mode) const {
    imagery::WebMergeRequest r;
    r.kind = imagery::kOpenStreetMap;
    r.zoom = 12;
    r.cacheFolder = cache;
    r.cacheMode = mode;
    r.fetchers = 6;
    r.tempParent = dir_.path();
    r.servers.OpenStreetMapHost = QStringLiteral("osm.localhost:%1").arg(server_.Port());
    return r;
  }
  FakeMergeTarget Target() const {
    const imagery::TileServersConfig none;
    const imagery::WebTile nw = imagery::ComputeWebTile(6, 12, kNorthRow, kWestColumn, none);
    const imagery::WebTile se = imagery::ComputeWebTile(6, 12, kNorthRow + 15, kWestColumn + 15, none);
    const float e = 1e-5f;
    return FakeMergeTarget(2000, 2000, nw.West + e, nw.South + nw.LatSpan - e, se.West + se.LonSpan - e, se.South + e,
                           0x808080);
  }
  QString Folder(const QString& name) const {
    const QString f = dir_.path() + QLatin1Char('/') + name;
    QDir().mkpath(f);
    return f;
  }

 private:
  static constexpr int kWestColumn = 2150, kNorthRow = 1430;
  QTemporaryDir dir_;
  QString root_;
  platform::testing::LoopbackServer server_;
  bool ok_ = false;
};

Mosaic& TheMosaic() {
  static Mosaic m;
  return m;
}

void BM_WebMosaicFetched(benchmark::State& state) {
  Mosaic& m = TheMosaic();
  if (!m.ok()) return state.SkipWithError("loopback server did not start");
  core::ResetJobControl();
  for (auto _ : state) {
    FakeMergeTarget target = m.Target();
    const imagery::WebMergeRequest r = m.Request(QString(), 0);
    auto fetcher = imagery::NewInternetTileFetcher(r.fetchers);
    imagery::MergeWebTiles(r, target, *fetcher);
    if (target.asked.size() != 1) state.SkipWithError("the merge did not finish");
  }
}
BENCHMARK(BM_WebMosaicFetched)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WebMosaicWarmCache(benchmark::State& state) {
  Mosaic& m = TheMosaic();
  if (!m.ok()) return state.SkipWithError("loopback server did not start");
  core::ResetJobControl();
  const QString cache = m.Folder(QStringLiteral("cache"));
  {
    FakeMergeTarget warm = m.Target();
    const imagery::WebMergeRequest r = m.Request(cache, 1);
    auto fetcher = imagery::NewInternetTileFetcher(r.fetchers);
    imagery::MergeWebTiles(r, warm, *fetcher);
  }
  for (auto _ : state) {
    FakeMergeTarget target = m.Target();
    const imagery::WebMergeRequest r = m.Request(cache, 1);
    auto fetcher = imagery::NewInternetTileFetcher(r.fetchers);
    imagery::MergeWebTiles(r, target, *fetcher);
  }
}
BENCHMARK(BM_WebMosaicWarmCache)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
