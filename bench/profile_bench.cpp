// Speed of the terrain look-ups that every link, study cell and radial makes:
// one grid sample, a unit-to-unit profile of 2000 intervals across the grid,
// and a 2000-interval great-circle profile read point by point from an SRTM
// tile through the direct reader (file kept open between points).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "terrain/formats/directreaders.h"
#include "terrain/pathprofile.h"
#include "terrain/profilestate.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace {

void MakeGrid() {
  terrain::TerrainStateRecord& s = terrain::TerrainState();
  if (s.ElevationGrid.width() == 2001) return;
  s.ElevationGrid.Resize(2001, 2001);
  for (int32_t y = 0; y < 2001; ++y)
    for (int32_t x = 0; x < 2001; ++x) s.ElevationGrid.At(x, y) = static_cast<int16_t>((x * 7 + y * 13) % 3000);
  s.LandCoverGrid.Resize(2001, 2001);
  s.MapCorners.Lon = {9, 10, 10, 9};
  s.MapCorners.Lat = {48, 48, 47, 47};
  s.MapRecord.SizeKm = 111;
  s.MaxPflPts = 2000;
}

void BM_SampleElevation(benchmark::State& state) {
  MakeGrid();
  float x = 0.37f, e = 0;
  uint8_t c = 0;
  for (auto _ : state) {
    terrain::SampleElevation(x, 1234.56f, e, c);
    x += 0.91f;
    if (x > 1999) x = 0.37f;
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(BM_SampleElevation);

void BM_UnitProfile2000(benchmark::State& state) {
  MakeGrid();
  for (auto _ : state) benchmark::DoNotOptimize(terrain::BuildProfileBetween(9.01f, 47.02f, 9.98f, 47.97f, 0, 0));
}
BENCHMARK(BM_UnitProfile2000);

// Profiles read point by point from the SRTM tiles of `folder`, the lowest layer.
terrain::TerrainStateRecord& UseDirectSrtmFolder(const QString& folder) {
  terrain::TerrainStateRecord& s = terrain::TerrainState();
  s.DirectElevationSource = 1;
  s.ElevationLayerTypes = {terrain::kLayerNone, terrain::kLayerNone, terrain::kLayerNone, terrain::kLayerNone,
                           terrain::kLayerSrtm};
  s.ElevationLayerFolders[4] = folder;
  s.UseLandCover = 0;
  s.MaxPflPts = 2000;
  return s;
}

void BM_DirectPathProfile2000(benchmark::State& state) {
  static QTemporaryDir dir;
  const QString folder = dir.path() + QStringLiteral("/");
  const QString tile = folder + QStringLiteral("N47E009.hgt");
  if (!QFile::exists(tile)) {
    const QString real = QStringLiteral(ZV_SHARED_DIR "/data/N47E009.hgt");
    if (!QFile::copy(real, tile)) {
      QByteArray b(2 * 1201 * 1201, 0);
      for (int i = 0; i < 1201 * 1201; ++i) qToBigEndian<int16_t>(static_cast<int16_t>(i % 2500), b.data() + 2 * i);
      QFile f(tile);
      if (!f.open(QIODevice::WriteOnly)) state.SkipWithError("cannot write the tile");
      f.write(b);
    }
  }
  terrain::TerrainStateRecord& s = UseDirectSrtmFolder(folder);
  terrain::ProfileRequest r;
  r.Lat1 = 47.05;
  r.Lon1 = 9.05;
  r.Lat2 = 47.95;
  r.Lon2 = 9.95;
  for (auto _ : state) benchmark::DoNotOptimize(terrain::BuildPathProfile(r));
  s.DirectElevationSource = 0;
}
BENCHMARK(BM_DirectPathProfile2000);

// The same 2000-point direct profile over a 1-arc-second tile (3601 rows of
// 7202 bytes, made here: no such tile is in the shared data), run east–west
// along one row pair (Arg 0) and north–south across 3240 rows (Arg 1): the
// reader's window holds about 36 rows, so the second refills it as it goes.
void BM_DirectProfile1ArcSecond(benchmark::State& state) {
  static QTemporaryDir dir;
  const QString folder = dir.path() + QStringLiteral("/");
  const QString tile = folder + QStringLiteral("N47E009.hgt");
  if (!QFile::exists(tile)) {
    constexpr int kSide = 3601;
    QByteArray b(2 * kSide * kSide, 0);
    for (int i = 0; i < kSide * kSide; ++i)
      qToBigEndian<int16_t>(static_cast<int16_t>((i % kSide) * 3 % 2500 + (i / kSide) % 700), b.data() + 2 * i);
    QFile f(tile);
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size()) state.SkipWithError("cannot write the tile");
  }
  terrain::TerrainStateRecord& s = UseDirectSrtmFolder(folder);
  terrain::ProfileRequest r;
  if (state.range(0) == 0) {
    r.Lat1 = r.Lat2 = 47.5;
    r.Lon1 = 9.05;
    r.Lon2 = 9.95;
  } else {
    r.Lon1 = r.Lon2 = 9.5;
    r.Lat1 = 47.05;
    r.Lat2 = 47.95;
  }
  for (auto _ : state) benchmark::DoNotOptimize(terrain::BuildPathProfile(r));
  s.DirectElevationSource = 0;
}
BENCHMARK(BM_DirectProfile1ArcSecond)->Arg(0)->Arg(1);

}  // namespace
