#include "terrain/pathprofile.h"

#include <QBuffer>
#include <QFile>

#include <cmath>

#include "geodesy/geodesystate.h"
#include "terrain/formats/directreaders.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/mapfile.h"
#include "terrain/profilestate.h"
#include "terrain/sampling.h"
#include "terrain/terraintestsupport.h"
#include "testsupport/testsupport.h"

namespace terrain {
namespace {

using testing::TerrainTest;

class PathProfileTest : public TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    geodesy::ResetGeodesyState();
    ProfileRadioParametersState() = ProfileRadioParameters{};
  }
  static ProfileRequest Request(double lat1, double lon1, double lat2, double lon2, int16_t mode = 0,
                                int32_t count = 0) {
    ProfileRequest r;
    r.Lat1 = lat1;
    r.Lon1 = lon1;
    r.Lat2 = lat2;
    r.Lon2 = lon2;
    r.Mode = mode;
    r.Count = count;
    return r;
  }
};

// Interval counts of the model profile: about 30 m apart, at least 5, at most
// MaxPflPts. 0.001 degrees of latitude is about 111 m.
TEST_F(PathProfileTest, ModelProfileIntervalCounts) {
  struct Case {
    double dLatDeg;
    int32_t maxPflPts;
    int n;
  } cases[] = {
      {3.0 / 111.2, 2000, 100},    // about 3 km
      {0.1 / 111.2, 2000, 5},      // about 100 m: the minimum
      {0.045 / 111.2, 2000, 5},    // 45 m: 1.5 rounds to 2, raised to 5
      {9.0, 2000, 2000},           // 1000 km
      {9.0, 1999, 1999},
      {9.0, 9999, 2002},           // never past the arrays
  };
  for (const Case& c : cases) {
    TerrainState().MaxPflPts = c.maxPflPts;
    ASSERT_TRUE(BuildPathProfile(Request(40, 10, 40 + c.dLatDeg, 10))) << c.dLatDeg;
    const ProfileStateRecord& p = ProfileState();
    EXPECT_EQ(p.ElevationProfile[1], c.n) << c.dLatDeg;
    EXPECT_NEAR(p.ElevationProfile[2] * c.n, p.ProfileLengthKm * 1000, 1e-6);
    EXPECT_NEAR(p.ProfileAzimuth, 0, 1e-6);
    EXPECT_NEAR(p.ProfileBackAzimuth, 180, 1e-6);
  }
}

TEST_F(PathProfileTest, RefusedRequests) {
  ProfileState().ElevationProfile[1] = 7;
  struct Case {
    double lat1, lon1, lat2, lon2;
  } cases[] = {{0, 0, 10, 10}, {10, 10, 0, 0}, {10, 20, -10, -160}};
  for (int16_t source : {int16_t(0), int16_t(1), int16_t(2)}) {
    TerrainState().DirectElevationSource = source;
    for (const Case& c : cases) {
      EXPECT_EQ(BuildPathProfile(Request(c.lat1, c.lon1, c.lat2, c.lon2)), source < 2);
      EXPECT_EQ(ProfileState().ElevationProfile[1], 0);
    }
  }
}

// A display profile refused for an end at 0, 0 keeps none of the points of
// the profile drawn before it.
TEST_F(PathProfileTest, RefusedDisplayProfileDropsTheLastOnesPoints) {
  ASSERT_TRUE(BuildPathProfile(Request(40, 10, 40.1, 10, -1, 10)));
  ASSERT_EQ(ProfileState().ProfileDisplayPoints.size(), 11u);
  BuildPathProfile(Request(0, 0, 40.1, 10, -1, 10));
  EXPECT_EQ(ProfileState().ProfileDisplayPoints.size(), 1u);
}

TEST_F(PathProfileTest, ClearsLandCoverAndModelOutput) {
  ProfileState().ProfileModelOutput.fill(3);
  ProfileState().ProfileLandCover.fill(4);
  TerrainState().UseLandCover = 0;
  BuildPathProfile(Request(40, 10, 40.01, 10));
  EXPECT_EQ(ProfileState().ProfileModelOutput[10], 0);
  EXPECT_EQ(ProfileState().ProfileLandCover[10], 0);
}

TEST_F(PathProfileTest, WithoutTerrainDataSourceTwoFails) {
  TerrainState().DirectElevationSource = 2;
  TerrainState().ElevationLayerTypes.fill(kLayerNone);
  TerrainState().NoDataElevation = -3;
  EXPECT_FALSE(BuildPathProfile(Request(40, 10, 40.01, 10)));
  EXPECT_EQ(ProfileState().ElevationProfile[5], -3);
  TerrainState().DirectElevationSource = 1;
  EXPECT_TRUE(BuildPathProfile(Request(40, 10, 40.01, 10)));
}

TEST_F(PathProfileTest, DisplayProfileRayAndFresnel) {
  // A flat grid at 100 m from the map in memory.
  TerrainState().ElevationGrid.Resize(11, 11);
  TerrainState().ElevationGrid.Fill(100);
  TerrainState().MapCorners.Lon = {9, 11, 11, 9};
  TerrainState().MapCorners.Lat = {41, 41, 39, 39};
  ASSERT_TRUE(BuildPathProfile(Request(39.5, 10, 40.5, 10)));
  const int n = static_cast<int>(ProfileState().ElevationProfile[1]);
  ProfileState().ElevationProfile[3] = 111;      // the ends take the model profile's elevations
  ProfileState().ElevationProfile[n + 3] = 222;

  ProfileRequest r = Request(39.5, 10, 40.5, 10, -1, 10);
  r.Height1 = 130;
  r.Height2 = 150;
  ASSERT_TRUE(BuildPathProfile(r));
  const auto& pts = ProfileState().ProfileDisplayPoints;
  ASSERT_EQ(pts.size(), 11u);
  EXPECT_DOUBLE_EQ(pts[0].Elevation, 111);
  EXPECT_DOUBLE_EQ(pts[10].Elevation, 222);
  EXPECT_DOUBLE_EQ(pts[5].Elevation, 100);
  for (const auto& pt : pts) EXPECT_EQ(pt.FresnelRadius, 0);  // no net chosen
  const double Dk = ProfileState().ProfileLengthKm;
  // Mid-point: the straight ray lowered by the bulge for k = 1.
  EXPECT_NEAR(pts[5].RayHeight, 140 - Dk * (0.5 * Dk * 0.5) / 12.75, 1e-6);
  EXPECT_NEAR(pts[5].Lat, 40, 1e-9);

  // With a net chosen: Ns 301 gives k of about 4/3, and Fresnel radii inside.
  SetProfileRadioParameters({1, 300, 301});
  ASSERT_TRUE(BuildPathProfile(r));
  const double g = (1 - 0.04665 * std::exp(301 / 179.3)) / 12.75;
  EXPECT_NEAR(1 / (12.75 * g), 1.33, 0.01);
  EXPECT_NEAR(pts[5].RayHeight, 140 - Dk * (0.5 * Dk * 0.5) * g, 1e-6);
  EXPECT_NEAR(pts[5].FresnelRadius, std::sqrt(0.25 * Dk / 300) / 0.001827906, 1e-6);
  EXPECT_EQ(pts[0].FresnelRadius, 0);
  EXPECT_EQ(pts[10].FresnelRadius, 0);
}

TEST_F(PathProfileTest, TableRows) {
  TerrainState().ElevationGrid.Resize(11, 11);
  TerrainState().ElevationGrid.Fill(100);
  TerrainState().MapCorners.Lon = {9, 11, 11, 9};
  TerrainState().MapCorners.Lat = {41, 41, 39, 39};
  TerrainState().UseLandCover = 0;
  ASSERT_TRUE(BuildPathProfile(Request(39.5, 10, 41.5, 10)));  // the north part lies off the map
  QBuffer table;
  table.open(QIODevice::WriteOnly);
  ProfileRequest r = Request(39.5, 10, 41.5, 10, 1, 4);
  r.Height1 = 120;
  r.Height2 = 120;
  ASSERT_TRUE(BuildPathProfile(r, &table));
  const QStringList rows = QString::fromLatin1(table.data()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(rows.size(), 5);
  const QStringList first = rows[0].split(QLatin1Char('\t'));
  ASSERT_EQ(first.size(), 11);
  EXPECT_EQ(first[0], QStringLiteral("0000.0000"));
  EXPECT_EQ(first[1], QStringLiteral("0100.0"));
  EXPECT_EQ(first[2], QStringLiteral("0"));
  EXPECT_EQ(first[3], QStringLiteral("0"));
  EXPECT_EQ(first[4], QStringLiteral("000.0"));
  EXPECT_EQ(first[5], QStringLiteral("39.500000"));
  EXPECT_EQ(first[6], QStringLiteral("010.000000"));
  EXPECT_EQ(first[7], QStringLiteral("0005.0"));  // grid column
  EXPECT_EQ(first[8], QStringLiteral("0002.5"));  // grid row
  EXPECT_EQ(first[9], QStringLiteral("0120.0"));
  EXPECT_EQ(first[10], QStringLiteral("0020.0"));
  // A point without data: seven fields and a trailing tab.
  EXPECT_TRUE(rows[4].endsWith(QLatin1Char('\t')));
  const QStringList off = rows[4].split(QLatin1Char('\t'));
  EXPECT_EQ(off.size(), 8);
  EXPECT_EQ(off[1], QStringLiteral("NODATA"));
  // No file to write to: the call fails.
  EXPECT_FALSE(BuildPathProfile(r, nullptr));

  // A ray below the ground: the clearance keeps its sign.
  QBuffer low;
  low.open(QIODevice::WriteOnly);
  r.Height1 = 50;
  r.Height2 = 50;
  ASSERT_TRUE(BuildPathProfile(r, &low));
  const QStringList lowFirst = QString::fromLatin1(low.data()).split(QStringLiteral("\r\n")).first().split(QLatin1Char('\t'));
  ASSERT_EQ(lowFirst.size(), 11);
  EXPECT_EQ(lowFirst[9], QStringLiteral("0050.0"));
  EXPECT_EQ(lowFirst[10], QStringLiteral("-0050.0"));
}

// The exported table's class column and its clutter agree: a land-cover
// byte above 15 (a file of another classification) is printed as 15, no
// class, beside class 15's height, where it printed "200".
TEST_F(PathProfileTest, TableRowsPrintAClassOutsideTheTableAsNoClass) {
  TerrainState().ElevationGrid.Resize(11, 11);
  TerrainState().ElevationGrid.Fill(100);
  TerrainState().MapCorners.Lon = {9, 11, 11, 9};
  TerrainState().MapCorners.Lat = {41, 41, 39, 39};
  for (const char* tile : {"N39E010.lcv", "N40E010.lcv"})
    ASSERT_TRUE(testing::WriteBytes(Path(QStringLiteral("lcv/") + QLatin1String(tile)), QByteArray(121 * 121, char(200))));
  TerrainState().LandCoverFile = Path(QStringLiteral("lcv/*.lcv"));
  TerrainState().UseLandCover = 1;
  ProfileRequest r = Request(39.5, 10, 40.5, 10, 1, 4);
  r.Height1 = 120;
  r.Height2 = 120;
  QBuffer table;
  table.open(QIODevice::WriteOnly);
  ASSERT_TRUE(BuildPathProfile(r, &table));
  const QStringList rows = QString::fromLatin1(table.data()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(rows.size(), 5);
  for (const QString& row : rows) {
    const QStringList fields = row.split(QLatin1Char('\t'));
    ASSERT_GE(fields.size(), 4) << row.toStdString();
    EXPECT_EQ(fields[2], QStringLiteral("15")) << row.toStdString();
    EXPECT_EQ(fields[3], QString::number(GetLandCoverHeight(15))) << row.toStdString();
  }
}

TEST_F(PathProfileTest, OtherNegativeModesFailWithoutWritingPastTheDisplayProfile) {
  EXPECT_FALSE(BuildPathProfile(Request(40, 10, 40.1, 10, -2, 10)));
  EXPECT_EQ(ProfileState().ProfileDisplayPoints.size(), 1u);
}

// A count no 16-bit loop can reach fails before the display profile is sized
// for it (a billion points would not fit in memory).
TEST_F(PathProfileTest, WildCountsFailWithoutSizingTheDisplayProfile) {
  for (int32_t count : {1000000000, 32768, -3}) {
    SCOPED_TRACE(count);
    EXPECT_FALSE(BuildPathProfile(Request(40, 10, 40.1, 10, -1, count)));
    EXPECT_EQ(ProfileState().ProfileDisplayPoints.size(), 1u);
  }
  ASSERT_TRUE(BuildPathProfile(Request(40, 10, 40.1, 10, -1, 32767)));
  EXPECT_EQ(ProfileState().ProfileDisplayPoints.size(), 32768u);
}

TEST_F(PathProfileTest, AcrossTheAntimeridianLongitudesWrap) {
  ProfileRequest r = Request(10, 179.9, 10, -179.9, -1, 4);
  ASSERT_TRUE(BuildPathProfile(Request(10, 179.9, 10, -179.9)));
  ASSERT_TRUE(BuildPathProfile(r));
  const auto& pts = ProfileState().ProfileDisplayPoints;
  EXPECT_NEAR(pts[1].Lon, 179.95, 1e-3);
  EXPECT_NEAR(pts[3].Lon, -179.95, 1e-3);
  for (const auto& pt : pts) {
    EXPECT_GE(pt.Lon, -180);
    EXPECT_LT(pt.Lon, 180);
  }
}

// End to end on the real tile: a path from the Lake Constance shore to the
// Alpstein, from the tile read directly and from a map cut from the same
// tile at its full resolution; both give the same profile.
TEST_F(PathProfileTest, RealTileDirectAndGridProfilesAgree) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  const QString folder = QFileInfo(tile).absolutePath();
  TerrainStateRecord& s = TerrainState();
  s.ElevationLayerTypes = {kLayerNone, kLayerNone, kLayerNone, kLayerNone, kLayerSrtm};
  s.ElevationLayerFolders[4] = folder;
  s.UseLandCover = 0;
  const ProfileRequest bregenzToSaentis = Request(47.503, 9.747, 47.2494, 9.3433);

  s.DirectElevationSource = 1;
  ASSERT_TRUE(BuildPathProfile(bregenzToSaentis));
  const ProfileStateRecord direct = ProfileState();
  const int n = static_cast<int>(direct.ElevationProfile[1]);
  const double D = direct.ProfileLengthKm * 1000;
  EXPECT_NEAR(D, 41000, 1500);
  EXPECT_EQ(n, static_cast<int>(std::nearbyint(D / 30)));
  EXPECT_NEAR(direct.ElevationProfile[2], D / n, 1e-9);
  EXPECT_NEAR(direct.ElevationProfile[3], 396, 15);          // the lake shore at Bregenz
  EXPECT_GT(direct.ProfileMaxHeight, 2400);                  // the Alpstein ridge
  EXPECT_NEAR(direct.ProfileAzimuth, 228, 3);

  // The same from a map of the whole tile (1201 x 1201, corners on the tile edges).
  QFile f(tile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  s.ElevationGrid.Resize(1201, 1201);
  for (int r = 0; r <= 1200; ++r)
    for (int c = 0; c <= 1200; ++c) s.ElevationGrid.At(c, 1200 - r) = qFromBigEndian<int16_t>(bytes.constData() + 2 * (r * 1201 + c));
  s.MapCorners.Lon = {9, 10, 10, 9};
  s.MapCorners.Lat = {48, 48, 47, 47};
  s.DirectElevationSource = 0;
  ASSERT_TRUE(BuildPathProfile(bregenzToSaentis));
  const ProfileStateRecord& grid = ProfileState();
  ASSERT_EQ(grid.ElevationProfile[1], n);
  // The grid path passes positions through 32-bit floats (a thousandth of a
  // cell near 10 degrees), which on the steepest slopes moves a value by a
  // few tenths of a metre; the grid also rounds to tenths.
  for (int i = 0; i <= n; ++i)
    ASSERT_NEAR(grid.ElevationProfile[i + 3], direct.ElevationProfile[i + 3], 0.5) << "point " << i;

  // The profile table over the same path from the direct reader.
  s.DirectElevationSource = 1;
  QBuffer table;
  table.open(QIODevice::WriteOnly);
  ProfileRequest r = bregenzToSaentis;
  r.Mode = 1;
  r.Count = n;
  ASSERT_TRUE(BuildPathProfile(r, &table));
  const QStringList rows = QString::fromLatin1(table.data()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(rows.size(), n + 1);
  const QStringList last = rows.last().split(QLatin1Char('\t'));
  ASSERT_EQ(last.size(), 11);
  EXPECT_NEAR(last[0].toDouble(), direct.ProfileLengthKm, 1e-3);
  // The ends carry the elevations of the model profile built last (the grid one).
  EXPECT_NEAR(last[1].toDouble(), ProfileState().ElevationProfile[n + 3], 0.05);
  EXPECT_EQ(last[7], QStringLiteral("0000.0"));  // no grid column with a direct source
}

// The highest point of the tile, found by scanning it, read back through a
// saved and reloaded map cut from the tile and through the direct reader.
TEST_F(PathProfileTest, RealTileSummitThroughMapAndDirectReader) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  QFile f(tile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  auto sample = [&](int c, int r) { return qFromBigEndian<int16_t>(bytes.constData() + 2 * (r * 1201 + c)); };
  int bestC = 0, bestR = 0;
  for (int r = 0; r <= 1200; ++r)
    for (int c = 0; c <= 1200; ++c)
      if (sample(c, r) > sample(bestC, bestR)) bestC = c, bestR = r;
  const int summit = sample(bestC, bestR);
  EXPECT_GT(summit, 2900);  // the tile reaches into the high Alps
  const double lat = 48 - bestR / 1200.0;
  const double lon = 9 + bestC / 1200.0;

  float e = 0;
  ASSERT_TRUE(ReadSrtmElevation(lat, lon, e, QFileInfo(tile).absolutePath()));
  EXPECT_NEAR(e, summit, 1);

  // A 201 x 161 map around the summit, cut at the tile's own spacing.
  const int c0 = std::max(0, bestC - 100), r0 = std::max(0, bestR - 80);
  const int nx = std::min(201, 1201 - c0), ny = std::min(161, 1201 - r0);
  TerrainStateRecord& s = TerrainState();
  s.ElevationGrid.Resize(nx, ny);
  for (int y = 0; y < ny; ++y)
    for (int x = 0; x < nx; ++x) s.ElevationGrid.At(x, y) = sample(c0 + x, r0 + ny - 1 - y);
  s.MapCorners.Lon = {float(9 + c0 / 1200.0), float(9 + (c0 + nx - 1) / 1200.0), float(9 + (c0 + nx - 1) / 1200.0),
                      float(9 + c0 / 1200.0)};
  s.MapCorners.Lat = {float(48 - r0 / 1200.0), float(48 - r0 / 1200.0), float(48 - (r0 + ny - 1) / 1200.0),
                      float(48 - (r0 + ny - 1) / 1200.0)};
  s.LandCoverGrid.Resize(nx, ny);
  const QString path = Path("summit.map");
  ASSERT_TRUE(SaveMapFile(path));
  ResetTerrainState();
  core::QuietJobSink quiet;
  ASSERT_TRUE(LoadMapFile(path, quiet));
  float x = 0, y = 0;
  uint8_t cls = 0;
  ASSERT_NE(ConvertGeoToGridCell(float(lon), float(lat), x, y, e, 0, cls), 0);
  EXPECT_NEAR(e, summit, 1);  // within the tile's resolution
}

// The flat coast tile: sea level is data (0 m), not a void, so a path from the
// Kattegat to the shore is computed even when missing data refuses a link.
TEST_F(PathProfileTest, RealCoastTileSeaLevelIsData) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N57E011.hgt");
  TerrainStateRecord& s = TerrainState();
  s.ElevationLayerTypes = {kLayerNone, kLayerNone, kLayerNone, kLayerNone, kLayerSrtm};
  s.ElevationLayerFolders[4] = QFileInfo(tile).absolutePath();
  s.DirectElevationSource = 2;
  s.UseLandCover = 0;
  ASSERT_TRUE(BuildPathProfile(Request(57.5, 11.2, 57.75, 11.96)));
  const ProfileStateRecord& p = ProfileState();
  const int n = static_cast<int>(p.ElevationProfile[1]);
  EXPECT_NEAR(n, p.ProfileLengthKm * 1000 / 30, 1);
  EXPECT_EQ(p.ElevationProfile[3], 0);  // open sea
  EXPECT_LE(p.ProfileMinElevation, 0);
  EXPECT_GT(p.ProfileMaxHeight, 5);     // the shore rises above the sea
  EXPECT_LT(p.ProfileMaxHeight, 200);   // and the tile stays low
}

}  // namespace
}  // namespace terrain
