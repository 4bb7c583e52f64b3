#pragma once
// Maps, networks and a picture for the polar coverage's tests and benchmark:
// a synthetic map with a north-south ridge, or a 60 km map of about 1000 x
// 1000 cells cut from an SRTM tile; a net of two units at 450 MHz; a
// picture stand-in showing the map one pixel per cell, bound to the
// studies' ports; a job sink that acts at a progress count. Header-only.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/jobsink.h"
#include "core/programsettings.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/unitvalues.h"
#include "pictures/colorscales.h"
#include "pictures/pictureset.h"
#include "radiolink/linkbudget.h"
#include "studies/testrequests.h"
#include "studies/studystate.h"
#include "studies/testwindow.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace studies::testing {

// A quiet sink that runs a hook at each progress count: what the user or a
// live fix does while a study lets events through.
struct HookedJobSink : core::QuietJobSink {
  std::function<void(int32_t count)> atProgress;
  bool Progress(int32_t count) override {
    if (atProgress) atProgress(count);
    return QuietJobSink::Progress(count);
  }
};

// Pixels that differ between two pictures of one size.
inline size_t DifferingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t differ = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) differ += a[i] != b[i];
  return differ;
}

// A grid of cells x cells around a centre, corners from the map record.
inline void MakeGrid(int32_t cells, double centreLat, double centreLon, float sizeKm) {
  terrain::TerrainStateRecord& s = terrain::TerrainState();
  s.ElevationGrid.Resize(cells, cells);
  s.LandCoverGrid.Resize(0, 0);
  s.UseLandCover = 0;
  s.DirectElevationSource = 0;
  s.MaxPflPts = 2000;
  s.MapRecord.CentreLatitude = static_cast<float>(centreLat);
  s.MapRecord.CentreLongitude = static_cast<float>(centreLon);
  s.MapRecord.SizeKm = sizeKm;
  s.MapRecord.Mapmode = 0;
  terrain::ComputeMapCorners(s.MapRecord);
}

// Unit u placed dx cells east and dy cells north of a point of the current
// map (a corner, a point on an edge); fractions of a cell too.
inline void PlaceUnitBeside(int16_t u, float longitude, float latitude, double dx, double dy) {
  const terrain::TerrainStateRecord& s = terrain::TerrainState();
  const auto& c = s.MapCorners;
  network::UnitRecord& r = network::NetworkState().Units[static_cast<size_t>(u)];
  r.Longitude = static_cast<float>(longitude + dx * (double(c.Lon[1]) - c.Lon[0]) / s.ElevationGrid.LastX());
  r.Latitude = static_cast<float>(latitude + dy * (double(c.Lat[0]) - c.Lat[2]) / s.ElevationGrid.LastY());
}

// 401 x 401 cells of 100 m: flat at 100 m with a ridge of 1000 m from
// column 240 to 244, 4 km east of the centre.
inline void LoadRidgeMap() {
  MakeGrid(401, 47.0, 9.0, 40.0f);
  terrain::ElevationGrid& g = terrain::TerrainState().ElevationGrid;
  for (int y = 0; y < g.height(); ++y)
    for (int x = 0; x < g.width(); ++x) g.At(x, y) = (x >= 240 && x <= 244) ? 1000 : 100;
}

// A map of cells x cells and sizeKm around (lat, lon) cut from a 1201 x 1201
// big-endian tile of the degree square (tileLat, tileLon), nearest posts.
inline bool LoadTileMap(const QString& hgtPath, int tileLat, int tileLon, double lat, double lon, float sizeKm,
                        int32_t cells) {
  QFile f(hgtPath);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = f.readAll();
  constexpr int kPosts = 1201;
  if (bytes.size() != 2 * kPosts * kPosts) return false;
  MakeGrid(cells, lat, lon, sizeKm);
  terrain::TerrainStateRecord& s = terrain::TerrainState();
  const auto& c = s.MapCorners;
  for (int y = 0; y < cells; ++y) {
    for (int x = 0; x < cells; ++x) {
      const double la = c.Lat[2] + (c.Lat[0] - c.Lat[2]) * y / (cells - 1);
      const double lo = c.Lon[0] + (c.Lon[1] - c.Lon[0]) * x / (cells - 1);
      const int row = std::clamp(static_cast<int>(std::lround((tileLat + 1 - la) * (kPosts - 1))), 0, kPosts - 1);
      const int col = std::clamp(static_cast<int>(std::lround((lo - tileLon) * (kPosts - 1))), 0, kPosts - 1);
      const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData()) + 2 * (row * kPosts + col);
      s.ElevationGrid.At(x, y) = static_cast<int16_t>((p[0] << 8) | p[1]);
    }
  }
  return true;
}

// A map of cells x cells cut from a 1201 x 1201 big-endian tile of the
// degree square (tileLat, tileLon) one post a cell: its north-west cell is the
// tile's post at row northRow (from the north) and column westCol, its corners
// are those posts' places, and its north-south size is their span on a sphere
// of 6367 km. Every height is the tile's own, so a computation outside the
// program can read the same heights from the tile's bytes.
inline bool LoadPostAlignedTileMap(const QString& hgtPath, int tileLat, int tileLon, int northRow, int westCol,
                                   int32_t cells) {
  QFile f(hgtPath);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = f.readAll();
  constexpr int kPosts = 1201;
  if (bytes.size() != 2 * kPosts * kPosts || northRow + cells > kPosts || westCol + cells > kPosts) return false;
  const double north = tileLat + 1 - northRow / 1200.0, south = north - (cells - 1) / 1200.0;
  const double west = tileLon + westCol / 1200.0, east = west + (cells - 1) / 1200.0;
  MakeGrid(cells, (north + south) / 2, (west + east) / 2, 1.0f);
  terrain::TerrainStateRecord& s = terrain::TerrainState();
  s.MapRecord.SizeKm = static_cast<float>((north - south) * 3.14159265358979323846 / 180 * 6367.0);
  auto& c = s.MapCorners;
  c.Lon = {static_cast<float>(west), static_cast<float>(east), static_cast<float>(east), static_cast<float>(west)};
  c.Lat = {static_cast<float>(north), static_cast<float>(north), static_cast<float>(south), static_cast<float>(south)};
  for (int y = 0; y < cells; ++y)
    for (int x = 0; x < cells; ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData()) +
                      2 * ((northRow + cells - 1 - y) * kPosts + westCol + x);
      s.ElevationGrid.At(x, y) = static_cast<int16_t>((p[0] << 8) | p[1]);
    }
  return true;
}

// Unit u at (lat, lon) on its ground (the map's elevation there), enabled,
// a member of net 1 on the given system.
inline void PlaceNetMember(network::NetworkStateRecord& m, int u, double lat, double lon, int16_t system) {
  network::UnitRecord& r = m.Units[static_cast<size_t>(u)];
  r.Latitude = static_cast<float>(lat);
  r.Longitude = static_cast<float>(lon);
  float x = 0, y = 0, e = 0;
  uint8_t c = 0;
  terrain::ConvertGeoToGridCell(r.Longitude, r.Latitude, x, y, e, 0, c);
  r.Elevation = e;
  r.Flags = 1;
  m.NetMembership(1, u) = 0x80;
  m.UnitSystemIndex(1, u) = system;
}

// Unit 1 the centre (antenna centreHeight m), unit 2 the mobile (2 m), both
// omnidirectional, in one net of 448 to 452 MHz with percentages 50 and
// climate 5; 10 W, -107 dBm, 0.5 dB line loss, 2 dBi.
inline void MakePolarNetwork(double centreLat, double centreLon, float centreHeight) {
  network::NetworkStateRecord& m = network::NetworkState();
  network::AllocateNetworkArrays(m, 1, 2, 2);
  network::NetRecord& n = m.Nets[1];
  n.MinFrequency = 448;
  n.MaxFrequency = 452;
  n.Polarization = 1;
  n.GroundPermittivity = 15;
  n.GroundConductivity = 0.005f;
  n.SurfaceRefractivity = 301;
  n.Climate = 5;
  n.VariabilityMode = 1;
  n.TimePercent = n.LocationPercent = n.SituationPercent = 50;
  n.TopologyFlags = 256;
  for (int s = 1; s <= 2; ++s) {
    m.Systems[s].TxPower = 10;
    m.Systems[s].RxThreshold = -107;
    m.Systems[s].LineLoss = 0.5f;
    m.Systems[s].AntennaGain = 2;
  }
  m.Systems[1].AntennaHeight = centreHeight;
  m.Systems[2].AntennaHeight = 2;
  m.Units[1].Latitude = static_cast<float>(centreLat);
  m.Units[1].Longitude = static_cast<float>(centreLon);
  float x = 0, y = 0, e = 0;
  uint8_t c = 0;
  terrain::ConvertGeoToGridCell(m.Units[1].Longitude, m.Units[1].Latitude, x, y, e, 0, c);
  m.Units[1].Elevation = e;
  m.Units[2].Latitude = static_cast<float>(centreLat + 0.01);
  m.Units[2].Longitude = static_cast<float>(centreLon);
  for (int u = 1; u <= 2; ++u) {
    m.NetMembership(1, u) = 0x80;
    m.UnitSystemIndex(1, u) = static_cast<int16_t>(u);
    m.Units[u].Flags = 1;
  }
  m.StudyTxUnit = 1;
  m.StudyRxUnit = 2;
  m.StudyNet = 1;
  radiolink::UnitRadioValues() = radiolink::UnitRadioSources{};
  radiolink::UnitRadioValues().AntennaHeight = [](int16_t net, int16_t unit) {
    return network::GetUnitAntennaHeight(net, unit);
  };
  radiolink::UnitRadioValues().LineLoss = [](int16_t net, int16_t unit) {
    return network::GetUnitLineLoss(net, unit);
  };
}

// The study settings of the speed target: 30 km, 0 to 360 degrees at 1
// degree, dBm thresholds -107 and -67 with the colour table, a contour.
inline void SetPolarStudy() {
  network::CoverageSettingsRecord& c = network::NetworkState().CoverageSettings;
  c.MaxRange = 30;
  c.MinRange = 0.001f;
  c.AzimuthMin = 0;
  c.AzimuthMax = 360;
  c.AzimuthStep = 1;
  c.AntennaAzimuth = 0;
  c.AntennaFile = QStringLiteral("omni.ant");
  c.ThresholdMode = kDbm;
  c.AreaStyle = kAreaFill;
  c.AreaColor = 0;
  c.Contour = 1;
  c.ContourColor = 0x000000;
  StudyStateRecord& s = StudyState();
  s.StudyLowThreshold = -107;
  s.StudyHighThreshold = -67;
  s.CoverageDirection = 0;
  s.CoverageDrawPattern = 0;
  core::ProgramSettings().SignalColors = core::DefaultSignalColors();
  core::ProgramSettings().RainbowNbCol = 12;
  core::ProgramSettings().StratLegendCov = 2;
  core::ProgramSettings().StudyOptions = 0;
  SignalColorMode() = kColorTable;
  SignalLegendValues() = {-107, -103, -99, -95, -91, -87, -83, -79, -75, -71, -67};
}

// The interference studies' net: units 1 (wanted, 30 m) and 3 (interferer,
// 20 m) at the two places, unit 2 the mobile; one net at 450 MHz.
inline void MakeInterferenceNetwork(double lat1, double lon1, double lat3, double lon3) {
  MakePolarNetwork(lat1, lon1, 30);
  network::NetworkStateRecord& m = network::NetworkState();
  network::NetworkModel copy = m;
  network::AllocateNetworkArrays(m, 1, 3, 3);
  m.Nets[1] = copy.Nets[1];
  for (int s = 1; s <= 2; ++s) m.Systems[s] = copy.Systems[s];
  m.Systems[3] = copy.Systems[1];
  m.Systems[3].AntennaHeight = 20;
  for (int u = 1; u <= 2; ++u) m.Units[u] = copy.Units[u];
  m.Units[3].Latitude = static_cast<float>(lat3);
  m.Units[3].Longitude = static_cast<float>(lon3);
  float x = 0, y = 0, e = 0;
  uint8_t c = 0;
  terrain::ConvertGeoToGridCell(m.Units[3].Longitude, m.Units[3].Latitude, x, y, e, 0, c);
  m.Units[3].Elevation = e;
  m.Units[3].Flags = 1;
  for (int u = 1; u <= 3; ++u) {
    m.NetMembership(1, u) = 0x80;
    m.UnitSystemIndex(1, u) = static_cast<int16_t>(u);
  }
  m.StudyTxUnit = 1;
  m.StudyRxUnit = 2;
  m.StudyNet = 1;
  m.CoverageSettings.ThresholdMode = kDbm;
  m.CoverageSettings.AreaColor = 0x00FF00;
  StudyStateRecord& s = StudyState();
  s.InterferingUnit = 3;
  s.StudyLowThreshold = -100;
  s.StudyMinSI = 10;
  s.InterferenceColor = 0x0000FF;
  s.DelayWindowColor = 0x00FFFF;
  core::ProgramSettings().CombSize = 4;
}

// The ridge map with the wanted transmitter at its middle and the interferer
// beyond the ridge.
inline void RidgeInterferenceNetwork() {
  LoadRidgeMap();
  const auto& c = terrain::TerrainState().MapCorners;
  const double midLat = (c.Lat[0] + c.Lat[2]) / 2, midLon = (c.Lon[0] + c.Lon[1]) / 2;
  MakeInterferenceNetwork(midLat, midLon, midLat + 0.05, midLon + 0.09);
}

// A white picture of the current map in the set, one pixel a grid cell,
// committed (it becomes the set's current picture).
inline pictures::Picture& WhiteMapPicture(pictures::PictureSet& set) {
  const terrain::TerrainStateRecord& t = terrain::TerrainState();
  geodesy::PictureFrame frame;
  frame.Pictype = 1;
  frame.lon1 = t.MapCorners.Lon[0], frame.lat1 = t.MapCorners.Lat[0];
  frame.lon2 = t.MapCorners.Lon[1], frame.lat2 = t.MapCorners.Lat[1];
  frame.lon3 = t.MapCorners.Lon[2], frame.lat3 = t.MapCorners.Lat[2];
  frame.lon4 = t.MapCorners.Lon[3], frame.lat4 = t.MapCorners.Lat[3];
  QImage white(t.ElevationGrid.width(), t.ElevationGrid.height(), QImage::Format_RGB32);
  white.fill(0xFFFFFFFFu);
  return set.New(frame, white, QString());
}

// A picture window showing the current map, one pixel per cell, bound as
// the current picture with a keep question that keeps.
struct MapPicture {
  MapPicture() {
    const terrain::TerrainStateRecord& s = terrain::TerrainState();
    picture = std::make_unique<PictureStandIn>(s.ElevationGrid.width(), s.ElevationGrid.height());
    pictures::PictureRecord& r = picture->record;
    r.Pictype = geodesy::kMapPicture;
    r.lon1 = s.MapCorners.Lon[0], r.lat1 = s.MapCorners.Lat[0];
    r.lon2 = s.MapCorners.Lon[1], r.lat2 = s.MapCorners.Lat[1];
    r.lon3 = s.MapCorners.Lon[2], r.lat3 = s.MapCorners.Lat[2];
    r.lon4 = s.MapCorners.Lon[3], r.lat4 = s.MapCorners.Lat[3];
    bound = std::make_unique<BoundPicture>(*picture);
    Ports& p = StudyPorts();
    p.AskKeepOverlay = [this](const QString&) {
      ++keepQuestions;
      return keepAnswer;
    };
    p.SetStatusLabel = [this](const QString& text) { status = text; };
    p.PickTextFileToSave = [this](const QString&, const QString&) {
      ++saveQuestions;
      return savePath;
    };
  }
  std::unique_ptr<PictureStandIn> picture;
  std::unique_ptr<BoundPicture> bound;
  int16_t keepAnswer = kKeptInPicture;
  int keepQuestions = 0, saveQuestions = 0;
  // The picture has a signal layer (a run's grid not yet dropped).
  bool HasSignalLayer() const { return picture->record.signal.header.pix > 0; }
  QString status;
  QString savePath;
};

}  // namespace studies::testing
