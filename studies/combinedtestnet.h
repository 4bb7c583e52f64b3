#pragma once
// The combined coverage's tests: the polar study's net with a second fixed
// unit, and the request of a run over it (dBm thresholds -107 and -67, the
// colour table, cells of 4 pixels). Header-only.
#include <cstdint>

#include "core/programsettings.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "studies/combinedcoverage.h"
#include "studies/polartestmap.h"
#include "studies/studystate.h"
#include "terrain/terrainstate.h"

namespace studies::testing {

// The interference studies' net (testing::MakeInterferenceNetwork): units 1
// and 3 (at lat3, lon3) take part, unit 2 is the mobile; the returned
// request runs over them.
inline CombinedRequest MakeCombinedNet(double lat1, double lon1, double lat3, double lon3) {
  MakeInterferenceNetwork(lat1, lon1, lat3, lon3);
  network::NetworkStateRecord& m = network::NetworkState();
  m.Units[1].BackColor = 0x0000FF;
  m.Units[3].BackColor = 0xFF0000;
  m.StudyUnitFlags[1] = 1;
  m.StudyUnitFlags[3] = 1;
  StudyStateRecord& s = StudyState();
  s.CombineNet = 1;
  s.CombineMobileUnit = 2;
  s.CombineThresholdUnit = kDbm;
  s.CombineThresholds[kDbm] = {-107, -67};
  core::ProgramSettings().SignalColors = core::DefaultSignalColors();
  core::ProgramSettings().RainbowNbCol = 12;
  core::ProgramSettings().CombSize = 4;
  SignalColorMode() = kColorTable;
  CombinedRequest r;
  r.net = 1;
  r.mobileUnit = 2;
  r.thresholdUnit = kDbm;
  r.lower = -107;
  r.upper = -67;
  r.cellSize = 4;
  r.minSI = s.StudyMinSI;
  r.maxRangeKm = m.CoverageSettings.MaxRange;
  r.colorMode = kColorTable;
  r.colorTable = SignalColorTable();
  r.colorCount = SignalColorCount();
  r.legendPosition = CoverageLegendPosition();
  r.combineColor = s.CombineColor;
  return r;
}

// The ridge map, unit 1 in its middle and unit 3 north-east beyond the ridge.
inline CombinedRequest RidgeCombinedNet() {
  LoadRidgeMap();
  const auto& c = terrain::TerrainState().MapCorners;
  const double midLat = (c.Lat[0] + c.Lat[2]) / 2, midLon = (c.Lon[0] + c.Lon[1]) / 2;
  return MakeCombinedNet(midLat, midLon, midLat + 0.05, midLon + 0.09);
}

}  // namespace studies::testing
