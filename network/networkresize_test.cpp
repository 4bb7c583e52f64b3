/*
 * Checks the memory estimate for a network and the enlarging of a filled one. The enlarging test
 * puts index-dependent values into the old elements, keeps a copy of the whole model, grows nets
 * and units but not systems, and compares old and new by index. It then samples the added elements
 * and finally asks the same model for smaller counts.
 */
#include <gtest/gtest.h>

#include "network/networkmodel.h"

namespace network {
namespace {

TEST(NewNetworkEstimate, BytesAndTheShownKilobytes) {
  struct Case {
    int n, u, s;
    int32_t bytes;
    const char* shown;
  };
  // First row by hand: units 75 * 10 = 750, systems 84 * 500 = 42000, nets 5 * (10 * 17 + 104) =
  // 1370, together 44120 bytes. A "K" is 1000 bytes here, hence 44K.
  const Case cases[] = {
      {5, 10, 500, 44120, "44K"},
      {25, 50, 25, 79700, "80K"},
      {50, 2000, 2000, 201023200, "201023K"},
      {1, 12, 27, 3500, "4K"},  // halves to even
      {3, 12, 31, 4500, "4K"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NewNetworkBytes(c.n, c.u, c.s), c.bytes) << c.n << "/" << c.u << "/" << c.s;
    EXPECT_EQ(NewNetworkEstimateText(c.n, c.u, c.s), QLatin1String(c.shown));
  }
}

TEST(EnlargeNetwork, KeepsEveryOldValueAndDefaultsTheNewOnes) {
  NetworkModel m;
  AllocateNetworkArrays(m, 25, 50, 25);
  // A distinct value in every old element of every array.
  for (int u = 1; u <= 50; ++u) {
    m.Units[u].Name = QStringLiteral("unit %1").arg(u);
    m.Units[u].Longitude = float(u);
    m.UnitIconByte[u] = uint8_t(u);
    m.UnitText[u] = QStringLiteral("text %1").arg(u);
    m.StudyUnitFlags[u] = int16_t(u);
    m.StudyAntennaAzimuth[u] = float(u + 1);
    m.StudyAntennaElevation[u] = float(u + 2);
    m.StudyAntennaFile[u] = QStringLiteral("a%1.ant").arg(u);
  }
  for (int s = 1; s <= 25; ++s) {
    m.Systems[s].TxPower = float(s);
    m.SystemCableLossPerMetre[s] = float(s) / 10;
    m.SystemAntennaType[s] = QStringLiteral("s%1.ant").arg(s);
  }
  for (int n = 1; n <= 25; ++n) {
    m.Nets[n].MinFrequency = float(n);
    m.NetExtraLossPercent[n] = n;
    for (int u = 1; u <= 50; ++u) {
      // Bit 7 is set in each cell, so none equals the default 0 even where the low bits are 0.
      m.NetMembership(n, u) = uint8_t(0x80 | ((n + u) & 3));
      // Unique per pair because u stays below 100: net 2, unit 7 holds 207.
      m.AntennaHeightOverride(n, u) = float(n * 100 + u);
      // The remainder keeps this within 1..25, the existing systems.
      m.UnitSystemIndex(n, u) = int16_t(1 + (n * u) % 25);
      m.AntennaAzimuthCode(n, u) = int16_t(n + u);
      m.AntennaElevation(n, u) = int16_t(n - u);
    }
  }
  m.CurrentUnit = 7;
  const NetworkModel old = m;

  EnlargeNetworkArrays(m, 30, 60, 25);
  EXPECT_EQ(m.NetCount, 30);
  EXPECT_EQ(m.UnitCount, 60);
  EXPECT_EQ(m.SystemCount, 25);
  for (int u = 1; u <= 50; ++u) {
    EXPECT_EQ(m.Units[u].Name, old.Units[u].Name);
    EXPECT_EQ(m.Units[u].Longitude, old.Units[u].Longitude);
    EXPECT_EQ(m.UnitIconByte[u], old.UnitIconByte[u]);
    EXPECT_EQ(m.UnitText[u], old.UnitText[u]);
    EXPECT_EQ(m.StudyUnitFlags[u], old.StudyUnitFlags[u]);
    EXPECT_EQ(m.StudyAntennaAzimuth[u], old.StudyAntennaAzimuth[u]);
    EXPECT_EQ(m.StudyAntennaElevation[u], old.StudyAntennaElevation[u]);
    EXPECT_EQ(m.StudyAntennaFile[u], old.StudyAntennaFile[u]);
  }
  for (int s = 1; s <= 25; ++s) {
    EXPECT_EQ(m.Systems[s].TxPower, old.Systems[s].TxPower);
    EXPECT_EQ(m.SystemCableLossPerMetre[s], old.SystemCableLossPerMetre[s]);
    EXPECT_EQ(m.SystemAntennaType[s], old.SystemAntennaType[s]);
  }
  for (int n = 1; n <= 25; ++n) {
    EXPECT_EQ(m.Nets[n].MinFrequency, old.Nets[n].MinFrequency);
    EXPECT_EQ(m.NetExtraLossPercent[n], old.NetExtraLossPercent[n]);
    for (int u = 1; u <= 50; ++u) {
      // The net index varies fastest, so going from 25 to 30 nets moves cell (1, 2) from offset 25
      // to 30; copying the cells as one flat block would fail here.
      ASSERT_EQ(m.NetMembership(n, u), old.NetMembership(n, u)) << n << "," << u;
      ASSERT_EQ(m.AntennaHeightOverride(n, u), old.AntennaHeightOverride(n, u));
      ASSERT_EQ(m.UnitSystemIndex(n, u), old.UnitSystemIndex(n, u));
      ASSERT_EQ(m.AntennaAzimuthCode(n, u), old.AntennaAzimuthCode(n, u));
      ASSERT_EQ(m.AntennaElevation(n, u), old.AntennaElevation(n, u));
    }
  }
  // New elements carry the defaults.
  EXPECT_EQ(m.Nets[30].Name, DefaultNetName(30));
  EXPECT_TRUE(m.Nets[30].Name.startsWith(QStringLiteral("شبکه 30")));
  EXPECT_EQ(m.UnitSystemIndex(30, 60), 1);
  // Cell (26, 1) takes offset 25, where (1, 2) held 0x83 before the growth.
  EXPECT_EQ(m.NetMembership(26, 1), 0);
  EXPECT_EQ(m.Units[60].Name, DefaultUnitName(60));
  EXPECT_EQ(m.CurrentUnit, 1);

  // Never shrinks: smaller counts keep the current ones.
  EnlargeNetworkArrays(m, 10, 10, 10);
  EXPECT_EQ(m.NetCount, 30);
  EXPECT_EQ(m.UnitCount, 60);
  EXPECT_EQ(m.SystemCount, 25);
}

}  // namespace
}  // namespace network
