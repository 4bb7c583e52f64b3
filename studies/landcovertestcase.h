#pragma once
// A real case for the studies over land cover: a map of 201 x 201 cells and
// 18 km extracted from the SRTM tile N47E009 as the program builds maps, an
// LCV tile of that degree with four blocks of classes at known places (city
// high, forest, city low, mixed forest; pasture elsewhere) loaded as the
// map's land cover, the built-in clutter table, and a net at 900 MHz: unit 1
// (30 m, omnidirectional) in the high city, unit 2 the mobile (1.5 m), unit 3
// (25 m, 50 W) in the forest with a sector pattern (sector.ant) turned to 250
// degrees and tilted 2, unit 4 (10 m) in the low city. The tests that use it
// hold the studies' figures against a computation written apart from the
// program: the profiles sampled from the map and the land-cover tile by the
// studies' own rules, the model of zvwdlx32 called on them, the pattern gain and
// each study's rule. Header-only.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/startup.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "studies/polartestmap.h"
#include "terrain/extract/extract.h"
#include "terrain/internet/internetservers.h"
#include "terrain/landcover/landcover.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/mapfile.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace studies::testing {

// The class of the land-cover tile at a place: four blocks of whole tile
// cells, pasture around them.
inline uint8_t LandCoverCaseClass(double lat, double lon) {
  if (lat >= 47.14 && lat < 47.17 && lon >= 9.24 && lon < 9.29) return 14;
  if (lat >= 47.15 && lat < 47.19 && lon >= 9.36 && lon < 9.42) return 1;
  if (lat >= 47.22 && lat < 47.26 && lon >= 9.25 && lon < 9.30) return 13;
  if (lat >= 47.23 && lat < 47.28 && lon >= 9.37 && lon < 9.43) return 5;
  return 10;
}

// The sector pattern: horizontal -12 (a / 65)^2 dB down to -25, vertical
// -12 ((v - 90) / 12)^2 dB down to -20 in front, 5 dB lower behind.
inline bool WriteSectorPattern(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QTextStream s(&f);
  for (int a = 0; a < 360; ++a) {
    const double d = a <= 180 ? a : 360 - a;
    s << -std::min(25.0, 12.0 * (d / 65.0) * (d / 65.0)) << "\r\n";
  }
  for (int a = 0; a < 360; ++a) {
    const double d = std::fabs(a - 90.0);
    const double g = -std::min(20.0, 12.0 * (d / 12.0) * (d / 12.0));
    s << (a > 180 ? g - 5 : g) << "\r\n";
  }
  return true;
}

// Builds the case: the map from hgtFolder (which holds N47E009.hgt), the
// tile and the pattern written into folder (also made the antenna folder).
// False when a step failed.
inline bool LoadLandCoverCase(const QString& hgtFolder, const QString& folder) {
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  t.MapRecord.CentreLatitude = 47.2083f;
  t.MapRecord.CentreLongitude = 9.3333f;
  t.MapRecord.SizeKm = 18;
  t.ElevationGrid.Resize(201, 201);
  t.NoDataElevation = -1;
  t.MaxPflPts = 2000;
  t.DirectElevationSource = 0;
  t.ElevationLayerFolders[0] = hgtFolder;
  t.ElevationLayerTypes[0] = terrain::kLayerSrtm;
  terrain::ComputeMapCorners(t.MapRecord);
  core::QuietJobSink quiet;
  if (!terrain::FillGridNoData(t.NoDataElevation, quiet) || !terrain::ExtractSrtm(hgtFolder, false, quiet))
    return false;
  terrain::GetLandCoverHeight(-1);  // the built-in clutter table
  QByteArray tile(1201 * 1201, 0);
  for (int r = 0; r < 1201; ++r)
    for (int c = 0; c < 1201; ++c) tile[r * 1201 + c] = static_cast<char>(LandCoverCaseClass(48.0 - r / 1200.0, 9.0 + c / 1200.0));
  QFile f(folder + QStringLiteral("/N47E009.lcv"));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(tile) != tile.size()) return false;
  f.close();
  t.LandCoverFile = f.fileName();
  t.UseLandCover = -1;
  terrain::InternetSettings().LCVinternet = 2;
  if (!terrain::LoadLandCover(quiet) || !t.LandCoverGrid.SameSize(201, 201)) return false;
  core::StartupState().AntennaFolder = folder + QLatin1Char('/');
  if (!WriteSectorPattern(folder + QStringLiteral("/sector.ant"))) return false;

  MakePolarNetwork(47.155, 9.265, 30);
  network::NetworkStateRecord& m = network::NetworkState();
  const network::NetworkModel two = m;
  network::AllocateNetworkArrays(m, 1, 4, 4);
  m.Nets[1] = two.Nets[1];
  m.Nets[1].MinFrequency = 898;
  m.Nets[1].MaxFrequency = 902;
  for (int s = 1; s <= 4; ++s) m.Systems[s] = two.Systems[1];
  const float heights[5] = {0, 30, 1.5f, 25, 10};
  for (int s = 1; s <= 4; ++s) m.Systems[s].AntennaHeight = heights[s];
  m.Systems[3].TxPower = 50;
  const double places[5][2] = {{0, 0}, {47.155, 9.265}, {47.20, 9.33}, {47.17, 9.39}, {47.24, 9.275}};
  for (int u = 1; u <= 4; ++u) PlaceNetMember(m, u, places[u][0], places[u][1], static_cast<int16_t>(u));
  m.StudyAntennaFile[1] = QStringLiteral("omni.ant");
  m.StudyAntennaFile[3] = QStringLiteral("sector.ant");
  m.StudyAntennaAzimuth[3] = 250;
  m.StudyAntennaElevation[3] = 2;
  m.StudyTxUnit = 1;
  m.StudyRxUnit = 2;
  m.StudyNet = 1;
  return true;
}

}  // namespace studies::testing
