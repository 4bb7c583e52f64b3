#pragma once
// A small three-net project with its link status for the tests of the
// network report and the network KML. Header-only, used by tests.
#include <QString>

#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "radiolink/linkstatus.h"
#include "terrain/terrainstate.h"

namespace radiolink::testing {

// Units: 1 "A&B" and 2 (Persian name) and 3 "Tower <3>" placed, 4 never
// placed, 5 disabled, 6 placed. Nets: 1 a visible voice net of 1, 2
// (rebroadcast, 30 m override) and 3 on the omni system 1 (10 m); 2 a
// visible star net, master 1 and slaves 3 and 6 on the yagi system 2 (15 m),
// 3 pointed at 45.0/+2.5 degrees and 6 aimed at unit 1; 3 a visible star
// net of the two slaves only.
inline void MakeReportProject(network::NetworkStateRecord& p, LinkStatusCubeRecord& cube) {
  network::AllocateNetworkArrays(p, 3, 6, 2);
  p.ProjectFileName = QStringLiteral("/plans/demo.net");
  p.MapFileName = QStringLiteral("/plans/demo.map");
  const struct {
    const char* name;
    float lon, lat, elevation;
    int16_t flags;
  } units[] = {{"A&B", 9.25f, 47.25f, 500, 1},   {"ساعتیس", 9.5f, 47.5f, 2500, 1}, {"Tower <3>", 9.75f, 47.75f, 1000, 1},
               {"Nowhere", 0, 0, 0, 1},          {"Off", 9.4f, 47.4f, 700, 0},       {"Slave 6", 9.6f, 47.3f, 800, 1}};
  for (int u = 1; u <= 6; ++u) {
    network::UnitRecord& r = p.Units[size_t(u)];
    r.Name = network::FixedText(QString::fromUtf8(units[u - 1].name), network::kUnitNameWidth);
    r.Longitude = units[u - 1].lon;
    r.Latitude = units[u - 1].lat;
    r.Elevation = units[u - 1].elevation;
    r.Flags = units[u - 1].flags;
  }
  p.Systems[1].Name = network::FixedText(QStringLiteral("Handheld omni"), network::kSystemNameWidth);
  p.Systems[1].AntennaHeight = 10;
  p.Systems[2].Name = network::FixedText(QStringLiteral("Yagi link system long name"), network::kSystemNameWidth);
  p.Systems[2].AntennaHeight = 15;
  p.SystemAntennaType[2] = QStringLiteral("yagi.ant");

  p.Nets[1].Name = network::FixedText(QStringLiteral("Voice & data"), network::kNetNameWidth);
  p.Nets[1].TopologyFlags = 256;
  p.Nets[1].MinFrequency = 145.5f;
  p.Nets[1].MaxFrequency = 146;
  for (int u : {1, 2, 3, 5}) p.NetMembership(1, u) = 0x80;
  p.NetMembership(1, 2) = 0x82;
  p.AntennaHeightOverride(1, 2) = 30;

  p.Nets[2].Name = network::FixedText(QStringLiteral("شبکه ستاره"), network::kNetNameWidth);
  p.Nets[2].TopologyFlags = 257;
  p.NetMembership(2, 1) = 0x80;
  p.NetMembership(2, 3) = 0x81;
  p.NetMembership(2, 6) = 0x81;
  for (int u : {1, 3, 6}) p.UnitSystemIndex(2, u) = 2;
  p.AntennaAzimuthCode(2, 3) = 450;
  p.AntennaElevation(2, 3) = 25;
  p.AntennaAzimuthCode(2, 6) = 10001;

  p.Nets[3].Name = network::FixedText(QStringLiteral("Slaves only"), network::kNetNameWidth);
  p.Nets[3].TopologyFlags = 257;
  p.NetMembership(3, 3) = 0x81;
  p.NetMembership(3, 6) = 0x81;
  for (int u : {3, 6}) p.UnitSystemIndex(3, u) = 2;

  // Link status: quality at (n, B, A), connectivity at (n, A, B).
  cube.Reset(3, 6);
  auto link = [&cube](int n, int a, int b, int q, int r) {
    cube(n, b, a) = uint8_t(q);
    cube(n, a, b) = uint8_t(r);
  };
  link(1, 1, 2, 47, 49);
  link(1, 1, 3, 53, 50);
  link(1, 2, 3, 48, 0);
  link(2, 1, 3, 60, 50);
}

// A 1 x 1 degree map (9..10 E, 47..48 N) of 11 x 11 cells, centre 9.5 E 47.5 N.
inline void MakeReportMap() {
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  t.ElevationGrid.Resize(11, 11);
  t.MapCorners.Lon = {9, 10, 10, 9};
  t.MapCorners.Lat = {48, 48, 47, 47};
  t.MapRecord.CentreLongitude = 9.5f;
  t.MapRecord.CentreLatitude = 47.5f;
  t.MapRecord.SizeKm = 111.2f;
}

}  // namespace radiolink::testing
