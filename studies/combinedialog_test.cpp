#include "studies/combinedialog.h"

#include <cmath>

#include <gtest/gtest.h>

#include "network/networkmodel.h"
#include "network/unitvalues.h"
#include "studies/studystate.h"

namespace studies {
namespace {

// Units 1..4; net 1 holds 1, 2, 3; net 2 holds 4 only.
network::NetworkModel FourUnits() {
  network::NetworkModel m;
  network::AllocateNetworkArrays(m, 2, 4, 2);
  for (int u = 1; u <= 3; ++u) m.NetMembership(1, u) = 0x80;
  m.NetMembership(2, 4) = 0x80;
  return m;
}

TEST(CombineDialogTest, DrawNeedsAMobileMemberAndAnotherSelectedMember) {
  const network::NetworkModel m = FourUnits();
  struct Case {
    int16_t mobile, net;
    std::vector<bool> selected;  // units 0..4
    bool enabled;
  };
  const Case cases[] = {
      {2, 1, {false, true, false, false, false}, true},   // unit 1 serves mobile 2
      {2, 1, {false, false, true, false, false}, false},  // only the mobile itself is selected
      {2, 1, {false, false, false, false, true}, false},  // unit 4 is not in net 1
      {4, 1, {false, true, false, false, false}, false},  // the mobile is not in net 1
      {0, 1, {false, true, false, false, false}, false},  // no mobile chosen
      {2, 0, {false, true, false, false, false}, false},  // no net chosen
      {2, 3, {false, true, false, false, false}, false},  // no such net
  };
  for (const Case& c : cases)
    EXPECT_EQ(CombineDrawEnabled(m, c.mobile, c.net, c.selected), c.enabled) << c.mobile << " in " << c.net;
}

TEST(CombineDialogTest, NetworkAntennasFollowTheAzimuthCode) {
  network::NetworkModel m = FourUnits();
  m.SystemAntennaType[1] = QStringLiteral("yagi.ant");
  m.UnitSystemIndex(1, 1) = 1;
  m.UnitSystemIndex(1, 2) = 2;
  m.AntennaAzimuthCode(1, 1) = 10002;  // aimed at unit 2
  m.AntennaAzimuthCode(1, 2) = 1235;   // 123.5 degrees
  m.AntennaElevation(1, 2) = -25;      // -2.5 degrees
  m.Units[1].Latitude = 47.0f, m.Units[1].Longitude = 9.0f;
  m.Units[2].Latitude = 47.1f, m.Units[2].Longitude = 9.0f;
  LoadNetworkAntennas(m, 1);
  EXPECT_EQ(m.StudyAntennaFile[1], QStringLiteral("yagi.ant"));
  EXPECT_NEAR(m.StudyAntennaAzimuth[1], 0.0, 1e-3);  // due north to unit 2
  EXPECT_FLOAT_EQ(m.StudyAntennaElevation[1], static_cast<float>(network::ComputeUnitElevationAngle(m, 1, 1, 2)));
  EXPECT_EQ(m.StudyAntennaFile[2], QString());
  EXPECT_FLOAT_EQ(m.StudyAntennaAzimuth[2], 123.5f);
  EXPECT_FLOAT_EQ(m.StudyAntennaElevation[2], -2.5f);
  // No net: nothing changes.
  m.StudyAntennaAzimuth[2] = 7;
  LoadNetworkAntennas(m, 0);
  EXPECT_FLOAT_EQ(m.StudyAntennaAzimuth[2], 7.0f);
  // Aimed at a unit standing at its own place: no bearing exists, and the
  // pattern points at 0 as the gains take it (not at -1 degree).
  m.Units[2].Latitude = m.Units[1].Latitude, m.Units[2].Longitude = m.Units[1].Longitude;
  LoadNetworkAntennas(m, 1);
  EXPECT_FLOAT_EQ(m.StudyAntennaAzimuth[1], 0.0f);
  EXPECT_FLOAT_EQ(m.StudyAntennaAzimuth[1], float(network::GetUnitAntennaPointing(m, 1, 1).Azimuth));
}

TEST(CombineDialogTest, ColourScaleIsLinearOrGeometricForMicrovolts) {
  const std::array<float, 11> dbm = CombinedColourScale(kDbm, -107, -67);
  EXPECT_FLOAT_EQ(dbm[0], -107.0f);
  EXPECT_FLOAT_EQ(dbm[5], -87.0f);
  EXPECT_FLOAT_EQ(dbm[10], -67.0f);
  const std::array<float, 11> uv = CombinedColourScale(kMicrovolt, 1, 100);
  EXPECT_FLOAT_EQ(uv[0], 1.0f);
  EXPECT_FLOAT_EQ(uv[1], 1.58f);
  EXPECT_FLOAT_EQ(uv[5], 10.0f);
  EXPECT_FLOAT_EQ(uv[10], 100.0f);
  EXPECT_EQ(CombineThresholdRange(kSUnit), (std::pair<double, double>{1, 60}));
  EXPECT_EQ(CombineThresholdRange(kDbMicrovoltPerMetre), (std::pair<double, double>{-9, 200}));
}

// A lower bound of 0 or below (or a bound of 0 above) has no geometric
// series; the boxes take it as typed (shown red), and the scale must not hand
// "nan" to the picture's legend and the colour window.
TEST(CombineDialogTest, ColourScaleStaysFiniteForBoundsWithoutASeries) {
  const struct {
    int16_t unit;
    double a, b;
  } cases[] = {{kMicrovolt, 0, 100}, {kMicrovolt, -5, 100}, {kMicrovolt, 1, 0},
               {kMicrovolt, 0, 0},   {kDbm, -1e308, 1e308}};
  for (const auto& c : cases) {
    const std::array<float, 11> v = CombinedColourScale(c.unit, c.a, c.b);
    for (int i = 0; i <= 10; ++i) EXPECT_TRUE(std::isfinite(v[size_t(i)])) << c.unit << ' ' << c.a << ' ' << c.b << ' ' << i;
  }
  // The bounds of an ordinary series are kept.
  const std::array<float, 11> uv = CombinedColourScale(kMicrovolt, 2, 200);
  EXPECT_FLOAT_EQ(uv[0], 2.0f);
  EXPECT_FLOAT_EQ(uv[10], 200.0f);
}

}  // namespace
}  // namespace studies
