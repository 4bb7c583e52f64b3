// The merges: one picture pasted over another (the warp behind every
// merge), a mosaic of web tiles fetched from a loopback server by the pool
// of fetchers or read from a warm cache, CADRG frames decoded and merged,
// and an ADRG chart set drawn by the maker's library and pasted.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

#include "core/jobs.h"
#include "core/paths.h"
#include "core/orderedpipeline.h"
#include "core/programsettings.h"
#include "imagery/adrg.h"
#include "imagery/cadrg.h"
#include "imagery/cadrgframes.h"
#include "imagery/fakemergetarget.h"
#include "imagery/pasteframe.h"
#include "imagery/tilefixtures.h"
#include "imagery/warpbands.h"
#include "imagery/webtilemerge.h"
#include "platform/internet_testserver.h"
#include "zvwdlx32/zvwdlx32.h"

namespace {

using imagery::testing::FakeMergeTarget;

void BM_MergePicture2000(benchmark::State& state) {
  // Clears job state an earlier benchmark may have left, before any merge starts.
  core::ResetJobControl();
  // These settings are shared by the whole program, so they are fixed here rather than taken as
  // they happen to stand.
  core::ProgramSettings().MergeContrast = 1;
  core::ProgramSettings().MergeBrightness = 1;
  // The four coordinates are west, north, east and south.
  FakeMergeTarget source(2000, 2000, 9.0f, 48.0f, 10.0f, 47.0f, 0);
  // The product is taken before the mask. At x = 1, y = 1 it is 20 * 0x010203 = 0x14283C, so the
  // three colour bytes climb at different rates.
  for (int32_t y = 1; y <= 2000; ++y)
    for (int32_t x = 1; x <= 2000; ++x) source.committed.At(x, y) = uint32_t(x * 7 + y * 13) * 0x010203u & 0xFFFFFFu;
  // The target a little turned inside the source, so every pixel interpolates.
  FakeMergeTarget target(2000, 2000, 9.1f, 47.9f, 9.9f, 47.1f, 0x808080);
  // Moving one coordinate of corner 2 and one of corner 3 leaves the outline no longer a
  // rectangle. Both stay inside the source, which reaches from 9 to 10 E and 47 to 48 N.
  target.frame.lon2 = 9.95f;
  target.frame.lat3 = 47.05f;
  target.keep = false;  // the committed image stays the same for every round
  for (auto _ : state) {
    // A merge that gave up early would look very fast. The write count must rise by exactly one in
    // each round, or the run is reported as an error.
    const int before = target.writes;
    core::QuietJobSink sink;
    imagery::MergePicture(source, target, 1, true, false, sink);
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
  // Read as pairs, three corners belong to a square from 199.5 to 1799.5. The third is pushed out
  // to 1899.5 both ways, so the shape is no parallelogram and the step between pixels varies. All
  // corners stay within the 2000 x 2000 source.
  const pictures::WarpCorners k{199.5f, 199.5f, 1799.5f, 199.5f, 1899.5f, 1899.5f, 199.5f, 1799.5f};
  core::QuietJobSink sink;  // a running merge
  for (auto _ : state) {
    // The target is not reset between rounds, so each warp adds onto the result of the one before.
    imagery::WarpPixelsInBands(target, 0, 0, 2000, 2000, source, k, o, int(state.range(0)), sink);
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_WarpBands2000)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// 16 x 16 cells at zoom 12 over a 2000 x 2000 picture.
class Mosaic {
 public:
  // Prepares everything the web benchmarks need, in order: the script's folder, the proxy
  // settings, the tile files, then the server that serves them.
  Mosaic() {
    // The loopback server's script: beside this source, or under the folder
    // the benchmark runs from (the source folder or its build folder).
    if (qEnvironmentVariable("ZV_SOURCE_DIR").isEmpty()) {
      // The compiler may record a relative path in __FILE__, which then resolves against the
      // folder the program was started in. The current folder and its parent are therefore tried
      // too, and the first one holding the script wins. A ZV_SOURCE_DIR that is already set is
      // left alone.
      const QString self = QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/..");
      for (const QString& folder : {self, QDir::currentPath(), QDir::currentPath() + QStringLiteral("/..")})
        if (QFileInfo::exists(folder + QStringLiteral("/platform/testdata/internet_testserver.py"))) {
          qputenv("ZV_SOURCE_DIR", QDir(folder).absolutePath().toUtf8());
          break;
        }
    }
    // Proxy settings from the user's environment could send the loopback requests elsewhere.
    platform::testing::ClearProxyEnvironment();
    root_ = dir_.path() + QStringLiteral("/served");
    // Writes 16 x 16 = 256 files laid out as zoom, column and row, for example 12/2150/1430.png.
    // The number given to each picture is derived from its column and row, so neighbouring tiles
    // differ.
    for (int x = kWestColumn; x < kWestColumn + 16; ++x)
      for (int y = kNorthRow; y < kNorthRow + 16; ++y)
        imagery::testing::WriteFileMakingFolders(
            QStringLiteral("%1/12/%2/%3.png").arg(root_).arg(x).arg(y),
            imagery::testing::MakeTilePicture(uint32_t(x * 40503 + y * 977) & 0xFFFFFF));
    // A constructor cannot return a failure, so the result is kept and the benchmarks must ask
    // ok() before they use the server.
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
    // The port is known once the server has started, so the host is put together for each request.
    r.servers.OpenStreetMapHost = QStringLiteral("osm.localhost:%1").arg(server_.Port());
    return r;
  }
  FakeMergeTarget Target() const {
    const imagery::TileServersConfig none;
    const imagery::WebTile nw = imagery::ComputeWebTile(6, 12, kNorthRow, kWestColumn, none);
    const imagery::WebTile se = imagery::ComputeWebTile(6, 12, kNorthRow + 15, kWestColumn + 15, none);
    // The target runs from the north-west tile's outer corner to the south-east tile's, drawn in
    // by this margin so that rounding cannot touch a seventeenth row or column. It must not be
    // much smaller: near 47 degrees neighbouring floats are about 4e-6 apart, and a lesser margin
    // could be rounded away.
    const float e = 1e-5f;
    return FakeMergeTarget(2000, 2000, nw.West + e, nw.South + nw.LatSpan - e, se.West + se.LonSpan - e, se.South + e,
                           0x808080);
  }
  // The folder lies inside the temporary directory and goes away with it. Asking again for an
  // existing folder is harmless.
  QString Folder(const QString& name) const {
    const QString f = dir_.path() + QLatin1Char('/') + name;
    QDir().mkpath(f);
    return f;
  }

 private:
  // At zoom 12 the world is 4096 columns wide, so the west edge is 2150 / 4096 * 360 - 180, or
  // about 8.96 degrees east.
  static constexpr int kWestColumn = 2150, kNorthRow = 1430;
  // Declared before the server because members are destroyed in reverse order: the served files
  // then outlast the server object.
  QTemporaryDir dir_;
  QString root_;
  platform::testing::LoopbackServer server_;
  bool ok_ = false;
};

// Built on first use and shared by both web benchmarks, so the tiles are written and the server
// started once, and not at all when neither benchmark runs.
Mosaic& TheMosaic() {
  static Mosaic m;
  return m;
}

void BM_WebMosaicFetched(benchmark::State& state) {
  Mosaic& m = TheMosaic();
  if (!m.ok()) return state.SkipWithError("loopback server did not start");
  core::ResetJobControl();
  for (auto _ : state) {
    // The target picture is the fixture, not the merge: made untimed.
    state.PauseTiming();
    FakeMergeTarget target = m.Target();
    state.ResumeTiming();
    const imagery::WebMergeRequest r = m.Request(QString(), 0);
    // A new fetcher is made in every round, so setting it up counts towards the time.
    auto fetcher = imagery::NewInternetTileFetcher(r.fetchers);
    core::QuietJobSink sink;
    imagery::MergeWebTiles(r, target, *fetcher, sink);
    // The target is new in each round, so exactly one keep question shows that this merge reached
    // its end.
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
    // One untimed merge fills the cache folder. The timed merges use the same folder and mode and
    // so find the tiles there.
    FakeMergeTarget warm = m.Target();
    const imagery::WebMergeRequest r = m.Request(cache, 1);
    auto fetcher = imagery::NewInternetTileFetcher(r.fetchers);
    core::QuietJobSink sink;
    imagery::MergeWebTiles(r, warm, *fetcher, sink);
  }
  for (auto _ : state) {
    state.PauseTiming();
    FakeMergeTarget target = m.Target();
    state.ResumeTiming();
    const imagery::WebMergeRequest r = m.Request(cache, 1);
    auto fetcher = imagery::NewInternetTileFetcher(r.fetchers);
    core::QuietJobSink sink;
    imagery::MergeWebTiles(r, target, *fetcher, sink);
  }
}
BENCHMARK(BM_WebMosaicWarmCache)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- CADRG ----

QByteArray FrameFile(double north, double west, double side) {
  // Writes a corner as degrees, minutes and seconds with a hemisphere letter, longitude with three
  // degree digits: 45.5, -73.5 becomes 453000N0733000W.
  const auto corner = [](double lat, double lon) {
    const auto dms = [](double v, int degreeDigits) {
      // Rounding the total to whole seconds before splitting it keeps a value just under a full
      // minute from giving 60 in the seconds field.
      const int seconds = int(std::lround(std::fabs(v) * 3600));
      return QByteArray::number(seconds / 3600).rightJustified(degreeDigits, '0') +
             QByteArray::number(seconds / 60 % 60).rightJustified(2, '0') +
             QByteArray::number(seconds % 60).rightJustified(2, '0');
    };
    return dms(lat, 2) + (lat < 0 ? "S" : "N") + dms(lon, 3) + (lon < 0 ? "W" : "E");
  };
  imagery::testing::FrameSpec spec;
  // The corners go clockwise from the north-west: north-west, north-east, south-east, south-west.
  spec.corners = corner(north, west) + corner(north, west + side) + corner(north - side, west + side) +
                 corner(north - side, west);
  // The codes cycle through 0 to 4: i = 2, j = 4 gives 10 % 5 = 0.
  spec.codeOf = [](int i, int j) { return (3 * i + j) % 5; };
  return imagery::testing::WriteFrame(spec);
}

// Succeeds if the file opens and takes every byte. A short write or an error returns a different
// count and so false.
bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void BM_DecodeCadrgFrame(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("frame.ntf"));
  if (!WriteBytes(path, FrameFile(46, -74, 1))) return state.SkipWithError("frame not written");
  core::PixelArray frame;
  // Answers true at each call, so the decoding is never told to stop.
  const auto running = [] { return true; };
  for (auto _ : state) {
    // The requested area, 45.2 to 45.8 N and 73.8 to 73.2 W, lies wholly inside the one-degree
    // frame written above.
    if (!imagery::DecodeCadrgFrameAlone(path, 45.2f, -73.8f, 45.8f, -73.2f, frame, running).decoded)
      return state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_DecodeCadrgFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The listing a folder merge starts with: 40,000 pictures in one folder,
// sorted without regard to case before the merge's first event.
void BM_ListFolderOf40000Pictures(benchmark::State& state) {
  // Static because the library may call this function several times while it settles the iteration
  // count. The 40,000 files are then made once and removed when the program ends.
  static QTemporaryDir dir;
  static const bool made = [] {
    for (int i = 0; i < 40000; ++i) {
      // Names are created in descending order, p39999.jpg first and p00000.jpg last, so creation
      // order does not hand the listing a sorted result. The five padded digits make text order
      // equal number order.
      QFile f(dir.filePath(QStringLiteral("p%1.jpg").arg(39999 - i, 5, 10, QLatin1Char('0'))));
      if (!f.open(QIODevice::WriteOnly)) return false;
    }
    return true;
  }();
  if (!made) {
    state.SkipWithError("the folder could not be filled");
    return;
  }
  for (auto _ : state) {
    QStringList names;
    benchmark::DoNotOptimize(core::ListFilesSorted(dir.path(), QStringLiteral("*.jpg"), names, true));
  }
}
BENCHMARK(BM_ListFolderOf40000Pictures)->Unit(benchmark::kMillisecond)->UseRealTime();

// Four frames of half a degree in a square onto a 2000 x 2000 picture of
// that square, decoded ahead on 1 and 8 threads.
void BM_MergeCadrgFourFrames(benchmark::State& state) {
  QTemporaryDir dir;
  // f / 2 is the row and f % 2 the column: f = 3 puts the frame's north-west corner at 45.5 N,
  // 73.5 W.
  for (int f = 0; f < 4; ++f)
    if (!WriteBytes(dir.filePath(QStringLiteral("charts/f%1.ntf").arg(f)),
                    FrameFile(46 - 0.5 * (f / 2), -74 + 0.5 * (f % 2), 0.5)))
      return state.SkipWithError("frames not written");
  // The thread count is a program-wide setting, so it is put back to 0 after the loop.
  core::StudyThreads() = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    core::ResetJobControl();
    FakeMergeTarget target(2000, 2000, -74.0f, 46.0f, -73.0f, 45.0f, 0x808080);
    state.ResumeTiming();
    core::QuietJobSink sink;
    imagery::MergeCadrg(0, target, dir.filePath(QStringLiteral("charts")), 1, 1, sink);
    // Expects one write for each of the four frames but a single keep question for the whole
    // merge.
    if (target.asked.size() != 1 || target.writes != 4) state.SkipWithError("the merge did not paste four frames");
  }
  core::StudyThreads() = 0;
}
BENCHMARK(BM_MergeCadrgFourFrames)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- ADRG ----

// The two-tile set of imagery's test data made a 4 x 8-tile set: the tile
// map names its two tiles in turn (the image file is the same).
QString AdrgSet(const QString& folder) {
  // Returns the folder of the finished set, or an empty string if a source file cannot be read,
  // the patterns are not found or a file cannot be written. The caller must test for that.
  const QString source = QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/../imagery/testdata/adrg");
  QFile thf(source + QStringLiteral("/TRANSH01.THF")), gen(source + QStringLiteral("/PATTRN01/PATTRN01.GEN")),
      img(source + QStringLiteral("/PATTRN01/PATTRN01.IMG"));
  if (!thf.open(QIODevice::ReadOnly) || !gen.open(QIODevice::ReadOnly) || !img.open(QIODevice::ReadOnly))
    return QString();
  QByteArray general = gen.readAll();
  // The added 1 steps over the separator byte to the G. A failed search gives -1 + 1 = 0, which
  // the test below catches as record <= 0.
  const qsizetype record = general.indexOf("\x1eGIN01") + 1;
  const qsizetype map = general.indexOf("0000100002", record);
  if (record <= 0 || map < 0) return QString();
  // Two three-digit numbers, 4 rows and 8 columns, replace six bytes with six, so the position
  // found for the tile map still holds. The map itself grows from 10 to 160 bytes and is therefore
  // replaced afterwards.
  general.replace(record + 262, 6, "004008");
  QByteArray entries;
  // Adding the row number k / 8 makes a chequerboard: k = 0 gives tile 1, k = 7 gives tile 2, and
  // k = 8, the start of the second row, gives tile 2 again because 8 + 1 is odd.
  for (int k = 0; k < 32; ++k) entries += (k + k / 8) % 2 ? "00002" : "00001";
  general.replace(map, 10, entries);
  if (!WriteBytes(folder + QStringLiteral("/TRANSH01.THF"), thf.readAll()) ||
      !WriteBytes(folder + QStringLiteral("/PATTRN01/PATTRN01.GEN"), general) ||
      !WriteBytes(folder + QStringLiteral("/PATTRN01/PATTRN01.IMG"), img.readAll()))
    return QString();
  return folder;
}

void BM_LoadAdrgMap(benchmark::State& state) {
  QTemporaryDir dir;
  const QString set = AdrgSet(dir.filePath(QStringLiteral("adrg")));
  // The header has to be read before the tile counts are checked below.
  if (set.isEmpty() || imagery::ReadAdrgHeader(set).isEmpty()) return state.SkipWithError("no chart set");
  // The target's extent below relies on this size: 8 columns of 128 pixels make 1024 and 4 rows
  // make 512. If the edited header were read differently, the merge would be timed on another
  // area.
  if (imagery::AdrgSetHeader().TileRows != 4 || imagery::AdrgSetHeader().TileColumns != 8)
    return state.SkipWithError("not a 4 x 8-tile set");
  for (auto _ : state) {
    state.PauseTiming();
    core::ResetJobControl();
    // The set: 1024 x 512 pixels of 0.001 degrees from 9 E, 47.6 N.
    FakeMergeTarget target(2000, 2000, 9.0f, 47.6f, 10.024f, 47.088f, 0x808080);
    state.ResumeTiming();
    core::QuietJobSink sink;
    imagery::LoadAdrgMap(0, target, set, 1, 1, sink, &getadrg);
    if (target.asked.size() != 1) state.SkipWithError("the merge did not finish");
  }
}
BENCHMARK(BM_LoadAdrgMap)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
