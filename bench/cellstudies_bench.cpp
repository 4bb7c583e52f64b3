// Speed of the interference coverage and the best-site search, the whole
// engine, on a white map picture of a picture set (no window): the polar
// benchmark's 60 km map of 1001 x 1001 cells cut from N47E009.hgt, one
// picture pixel per cell, 448 to 452 MHz.
// Interference: transmitters at 47.284 N 9.485 E and at the Saentis, a mobile
// at 2 m; normal and delay mode; cells of 2 and 1 pixels.
// Best site: network mode with 8 address units on a ring, or a track of 200
// points; cells of 5 pixels (and of 2 for the growth with the cell count).
// Arguments: threads, then (interference) cell size and delay mode, or
// (best site) the number of points, whether they come from a track file, the
// cell size and whether every point's picture is saved (a BMP with its
// companions in a temporary folder).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cmath>

#include "bench/benchsupport.h"
#include "core/makerlib.h"
#include "core/orderedpipeline.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "network/networkmodel.h"
#include "core/jobsink.h"
#include "pictures/picturefiles.h"
#include "pictures/pictureset.h"
#include "studies/bestsites.h"
#include "studies/interference.h"
#include "studies/polartestmap.h"

namespace {

constexpr double kLat = 47.284, kLon = 9.485;

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

// Unit 1 at the centre, units 2..n + 1 on a ring of 12 km, unit n + 2 at the
// Saentis; all in net 1 (unit 1's system 30 m, the others 2 m).
void MakeNetwork(int n) {
  studies::testing::MakePolarNetwork(kLat, kLon, 30);
  network::NetworkStateRecord& m = network::NetworkState();
  const network::NetworkModel two = m;
  network::AllocateNetworkArrays(m, 1, static_cast<int16_t>(n + 2), 2);
  m.Nets[1] = two.Nets[1];
  m.Systems[1] = two.Systems[1];
  m.Systems[2] = two.Systems[2];
  for (int u = 1; u <= n + 2; ++u) {
    const double a = 2 * 3.14159265358979 * u / n;
    double lat = kLat + 0.108 * std::cos(a), lon = kLon + 0.16 * std::sin(a);
    if (u == 1) lat = kLat, lon = kLon;
    if (u == n + 2) lat = 47.249, lon = 9.343;
    studies::testing::PlaceNetMember(m, u, lat, lon, (u == 1 || u == n + 2) ? 1 : 2);
  }
  m.StudyNet = 1;
}

pictures::PictureSet& Set() {
  static pictures::PictureSet set;
  return set;
}

// The map picture of the set; null without the tile.
pictures::Picture* Prepare() {
  static pictures::Picture* picture = []() -> pictures::Picture* {
    // Fonts for the legend.
    bench::OffscreenApplication("cellstudies_bench");
    core::SetProgramFolderForTests(Folder().path());
    bench::UseBuiltMakerLibrary();
    if (!studies::testing::LoadTileMap(QStringLiteral(ZV_SHARED_DIR "/data/N47E009.hgt"), 47, 9, kLat, kLon, 60.0f,
                                       1001))
      return nullptr;
    studies::testing::SetPolarStudy();
    return &studies::testing::WhiteMapPicture(Set());
  }();
  return picture;
}

// White again, committed (each best-site point starts again from it).
void Fresh(pictures::Picture* picture) {
  picture->image.fill(0xFFFFFFFFu);
  picture->Commit();
}

void BM_Interference(benchmark::State& state) {
  pictures::Picture* picture = Prepare();
  if (!picture) {
    state.SkipWithError("no tile N47E009.hgt");
    return;
  }
  core::StudyThreads() = static_cast<int>(state.range(0));
  MakeNetwork(1);  // units 1 (47.284 N 9.485 E), 2 (the mobile), 3 (the Saentis)
  network::NetworkStateRecord& m = network::NetworkState();
  m.StudyTxUnit = 1;
  m.StudyRxUnit = 2;
  studies::StudyStateRecord& s = studies::StudyState();
  s.InterferingUnit = 3;
  s.StudyLowThreshold = -100;
  s.StudyMinSI = 10;
  s.MaxDelay = state.range(2) ? 20e-6f : 0;
  core::ProgramSettings().CombSize = static_cast<int16_t>(state.range(1));
  const studies::InterferenceRequest request = studies::testing::InterferenceRequestOfTheSetUp();
  int64_t links = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Fresh(picture);
    core::QuietJobSink sink;
    state.ResumeTiming();
    const studies::InterferenceRunResult run = studies::RunInterferenceCoverage(request, *picture, sink, Set());
    if (!run.ok) {
      state.SkipWithError("the study did not run to its end");
      return;
    }
    links = 2LL * run.nx * run.ny;
  }
  state.counters["links"] = static_cast<double>(links);
  state.counters["us_per_link"] =
      benchmark::Counter(static_cast<double>(links) * static_cast<double>(state.iterations()) / 1e6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Interference)
    ->ArgsProduct({{1, 2, 4, 8}, {2, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BestSites(benchmark::State& state) {
  pictures::Picture* picture = Prepare();
  if (!picture) {
    state.SkipWithError("no tile N47E009.hgt");
    return;
  }
  core::StudyThreads() = static_cast<int>(state.range(0));
  const int points = static_cast<int>(state.range(1));
  const bool track = state.range(2) != 0;
  MakeNetwork(track ? 1 : points);
  network::NetworkStateRecord& m = network::NetworkState();
  m.StudyTxUnit = 1;
  m.StudyRxUnit = 2;
  m.Units[static_cast<size_t>(m.UnitCount)].Flags = 0;  // the Saentis takes no part
  QString source = QStringLiteral("net");
  if (track) {
    source = Folder().filePath(QStringLiteral("points%1.plt").arg(points));
    QFile f(source);
    f.open(QIODevice::WriteOnly);
    f.write("OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n0,2,255,,0,0\r\n0\r\n");
    for (int k = 0; k < points; ++k) {
      const double a = 2 * 3.14159265358979 * k / points, r = 0.05 + 0.15 * (k % 7) / 7.0;
      f.write(QStringLiteral("%1,%2,0,-777,0,,\r\n").arg(kLat + 0.7 * r * std::cos(a), 0, 'f', 6).arg(kLon + r * std::sin(a), 0, 'f', 6).toLatin1());
    }
  }
  studies::StudyState().CoverageDirection = 2;
  core::ProgramSettings().CombSize = static_cast<int16_t>(state.range(3));
  const bool save = state.range(4) != 0;
  const studies::BestSiteRequest request = studies::testing::BestSiteRequestOfTheSetUp(source, save);
  studies::BestSitePointPicture savePoint;
  if (save)
    savePoint = [picture](int32_t number, const pictures::Picture&) {
      pictures::SavePicture(*picture, Folder().filePath(QStringLiteral("cov%1.bmp").arg(number, 4, 10, QLatin1Char('0'))));
    };
  int64_t links = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Fresh(picture);
    core::QuietJobSink sink;
    state.ResumeTiming();
    const studies::BestSiteRunResult run = studies::RunBestSites(request, *picture, sink, Set(), savePoint);
    if (!run.ok) {
      state.SkipWithError("the search did not run to its end");
      return;
    }
    links = static_cast<int64_t>(run.k) * (run.nx + 1) * (run.ny + 1);
  }
  state.counters["links"] = static_cast<double>(links);
  state.counters["us_per_link"] =
      benchmark::Counter(static_cast<double>(links) * static_cast<double>(state.iterations()) / 1e6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BestSites)
    ->ArgsProduct({{1, 2, 4, 8}, {8}, {0}, {5}, {0}})
    ->ArgsProduct({{1, 8}, {8}, {0}, {2}, {0}})
    ->ArgsProduct({{1, 8}, {200}, {1}, {5}, {0}})
    ->ArgsProduct({{8}, {8}, {0}, {5}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
