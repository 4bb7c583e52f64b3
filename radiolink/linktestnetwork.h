#pragma once
// A network over real terrain for the link tests and benchmark: a 40 km x
// 40 km map of 513 x 513 cells cut from an SRTM tile, units at fixed
// pseudo-random places, one visible voice net at 450 MHz with every unit a
// member in role 0, 2 m antennas. Header-only, used by tests and bench.
#include <QFile>
#include <QString>

#include <cmath>
#include <cstdint>

#include "network/networkmodel.h"
#include "radiolink/linkbudget.h"
#include "terrain/sampling.h"
#include "terrain/ports.h"
#include "terrain/terrainstate.h"

namespace radiolink::testing {

// Fills the terrain model with the 40 km square whose south-west corner is
// (47.25 N, 9.2 E), sampled from a 1201 x 1201 big-endian tile at its
// nearest posts. False when the tile cannot be read.
inline bool LoadTileMap(const QString& hgtPath) {
  QFile f(hgtPath);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = f.readAll();
  constexpr int kPosts = 1201;
  if (bytes.size() != 2 * kPosts * kPosts) return false;
  constexpr int kCells = 513;
  const double south = 47.25, west = 9.2;
  const double latSpan = 40.0 / 111.2;
  const double lonSpan = latSpan / std::cos((south + latSpan / 2) * M_PI / 180.0);
  terrain::TerrainStateRecord& s = terrain::TerrainState();
  s.ElevationGrid.Resize(kCells, kCells);
  s.LandCoverGrid.Resize(0, 0);
  s.UseLandCover = 0;
  s.DirectElevationSource = 0;
  s.MaxPflPts = 2000;
  for (int y = 0; y < kCells; ++y) {
    for (int x = 0; x < kCells; ++x) {
      const double lat = south + latSpan * y / (kCells - 1);
      const double lon = west + lonSpan * x / (kCells - 1);
      const int row = static_cast<int>(std::lround((48.0 - lat) * (kPosts - 1)));
      const int col = static_cast<int>(std::lround((lon - 9.0) * (kPosts - 1)));
      const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData()) + 2 * (row * kPosts + col);
      s.ElevationGrid.At(x, y) = static_cast<int16_t>((p[0] << 8) | p[1]);
    }
  }
  s.MapCorners.Lon = {static_cast<float>(west), static_cast<float>(west + lonSpan), static_cast<float>(west + lonSpan),
                      static_cast<float>(west)};
  s.MapCorners.Lat = {static_cast<float>(south + latSpan), static_cast<float>(south + latSpan),
                      static_cast<float>(south), static_cast<float>(south)};
  s.MapRecord.SizeKm = 40;
  return true;
}

// Great-circle bearings in degrees on a sphere: enough for a test network.
inline double Bearing(double lat1, double lon1, double lat2, double lon2) {
  const double k = M_PI / 180.0;
  const double y = std::sin((lon2 - lon1) * k) * std::cos(lat2 * k);
  const double x = std::cos(lat1 * k) * std::sin(lat2 * k) - std::sin(lat1 * k) * std::cos(lat2 * k) * std::cos((lon2 - lon1) * k);
  return std::fmod(std::atan2(y, x) / k + 360.0, 360.0);
}

// Positions, bearings and antenna heights of model's units for the profile
// builders and the budget. model must outlive the bindings.
inline void BindUnitServices(const network::NetworkModel& model) {
  terrain::TerrainPorts().UnitPosition = [&model](int16_t u, float* lon, float* lat) {
    if (!model.IsUnit(u)) return false;
    *lon = model.Units[u].Longitude;
    *lat = model.Units[u].Latitude;
    return true;
  };
  terrain::TerrainPorts().ComputeUnitBearings = [&model](int16_t a, int16_t b, double* az, double* back) {
    const auto& ua = model.Units[a];
    const auto& ub = model.Units[b];
    *az = Bearing(ua.Latitude, ua.Longitude, ub.Latitude, ub.Longitude);
    *back = Bearing(ub.Latitude, ub.Longitude, ua.Latitude, ua.Longitude);
  };
  UnitRadioValues() = UnitRadioSources{};
  UnitRadioValues().AntennaHeight = [&model](int16_t n, int16_t u) {
    const int16_t s = model.UnitSystemIndex.Get(n, u);
    return model.IsSystem(s) ? model.Systems[s].AntennaHeight : 0.0f;
  };
}

// units units in one voice net over the loaded map, placed by a fixed
// linear congruential sequence, each with the map's elevation at its place.
inline void MakeVoiceNetwork(network::NetworkModel& model, int16_t units) {
  network::AllocateNetworkArrays(model, 1, units, 1);
  network::NetRecord& net = model.Nets[1];
  net.MinFrequency = 450;
  net.MaxFrequency = 450;
  net.TopologyFlags = 256;  // visible voice net
  model.Systems[1].AntennaHeight = 2;
  const terrain::TerrainStateRecord& s = terrain::TerrainState();
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 8) & 0xFFFF) / 65536.0;
  };
  for (int16_t u = 1; u <= units; ++u) {
    network::UnitRecord& r = model.Units[u];
    r.Longitude = s.MapCorners.Lon[0] + static_cast<float>(next() * (s.MapCorners.Lon[1] - s.MapCorners.Lon[0]));
    r.Latitude = s.MapCorners.Lat[2] + static_cast<float>(next() * (s.MapCorners.Lat[0] - s.MapCorners.Lat[2]));
    float x = 0, y = 0, e = 0;
    uint8_t c = 0;
    terrain::ConvertGeoToGridCell(r.Longitude, r.Latitude, x, y, e, 0, c);
    r.Elevation = e;
    model.NetMembership(1, u) = 0x80;  // member, role 0 (command)
  }
}

}  // namespace radiolink::testing
