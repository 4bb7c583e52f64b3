// The profile sampling loops on real terrain: the wide and plain forms give
// what the scalar sampling gives at every point, and the unit profiles and
// the link status cube come out the same whichever form runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "radiolink/linkpasstest.h"
#include "radiolink/linkstatus.h"
#include "radiolink/linktestnetwork.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/profilerows.h"
#include "terrain/profilestate.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"
#include "testsupport/testsupport.h"

namespace radiolink {
namespace {

namespace rows = terrain::profilerows;

using testing::RunLinkStatus;

class ProfileSamplingOnTile : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString tile = testsupport::SharedFile(QStringLiteral("data/N47E009.hgt"));
    terrain::ResetTerrainState();
    terrain::ResetProfileState();
    if (!testing::LoadTileMap(tile)) GTEST_SKIP() << "no tile " << tile.toStdString();
  }
  void TearDown() override { rows::UseWideSampler(true); }

  // A land-cover grid of random classes over the tile's grid.
  static void AddLandCover(std::mt19937& rng) {
    terrain::TerrainStateRecord& s = terrain::TerrainState();
    s.LandCoverGrid.Resize(s.ElevationGrid.width(), s.ElevationGrid.height());
    std::uniform_int_distribution<int> cls(0, 15);
    for (size_t k = 0; k < s.LandCoverGrid.size(); ++k) s.LandCoverGrid.data()[k] = static_cast<uint8_t>(cls(rng));
    s.UseLandCover = 1;
  }
};

TEST_F(ProfileSamplingOnTile, RandomLinesGiveTheScalarSamplesBitForBit) {
  std::mt19937 rng(4709);
  AddLandCover(rng);
  const terrain::TerrainStateRecord& s = terrain::TerrainState();
  std::vector<rows::SampleFunction> samplers{rows::PlainSampler()};
  if (rows::ProcessorHasWideSampler()) samplers.push_back(rows::WideSampler());
  // Ends a little beyond the grid too, so lines leave it.
  std::uniform_real_distribution<float> pos(-20.0f, 532.0f);
  std::uniform_int_distribution<int> count(2, terrain::kMaxProfileIntervals);
  for (int line = 0; line < 1500; ++line) {
    rows::SampleLine l;
    l.cells = s.ElevationGrid.data();
    l.classes = line % 3 == 0 ? nullptr : s.LandCoverGrid.data();
    l.width = s.ElevationGrid.width();
    l.height = s.ElevationGrid.height();
    l.noData = -32768;
    const int32_t n = count(rng);
    l.xa = pos(rng);
    l.ya = pos(rng);
    l.sxi = (pos(rng) - l.xa) / n;
    l.syi = (pos(rng) - l.ya) / n;
    std::vector<float> re(n + 1);
    std::vector<uint8_t> rc(n + 1);
    for (int32_t i = 0; i <= n; ++i)
      terrain::SampleElevationIn(s.ElevationGrid, s.LandCoverGrid, l.classes != nullptr, l.noData, l.xa + i * l.sxi,
                                 l.ya + i * l.syi, re[i], rc[i]);
    for (rows::SampleFunction f : samplers) {
      std::vector<float> e(n + 1);
      std::vector<uint8_t> c(n + 1);
      f(l, 0, n + 1, e.data(), c.data());
      ASSERT_EQ(std::memcmp(e.data(), re.data(), e.size() * sizeof(float)), 0) << "line " << line;
      ASSERT_EQ(std::memcmp(c.data(), rc.data(), c.size()), 0) << "line " << line;
    }
  }
}

TEST_F(ProfileSamplingOnTile, UnitProfilesAreTheSameFromBothForms) {
  if (!rows::ProcessorHasWideSampler()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 rng(1213);
  AddLandCover(rng);
  const terrain::TerrainStateRecord& s = terrain::TerrainState();
  std::uniform_real_distribution<float> lon(s.MapCorners.Lon[0], s.MapCorners.Lon[1]);
  std::uniform_real_distribution<float> lat(s.MapCorners.Lat[2], s.MapCorners.Lat[0]);
  auto same = [](const terrain::ProfileStateRecord& a, const terrain::ProfileStateRecord& b) {
    return std::memcmp(a.ElevationProfile.data(), b.ElevationProfile.data(), sizeof(a.ElevationProfile)) == 0 &&
           a.ProfileLandCover == b.ProfileLandCover &&
           std::memcmp(&a.ProfileMinElevation, &b.ProfileMinElevation, sizeof(float)) == 0 &&
           std::memcmp(&a.ProfileMaxHeight, &b.ProfileMaxHeight, sizeof(float)) == 0 &&
           std::memcmp(&a.ProfileLengthKm, &b.ProfileLengthKm, sizeof(double)) == 0;
  };
  auto wide = std::make_unique<terrain::ProfileStateRecord>();
  auto plain = std::make_unique<terrain::ProfileStateRecord>();
  for (int k = 0; k < 300; ++k) {
    const float lonA = lon(rng), latA = lat(rng), lonB = lon(rng), latB = lat(rng);
    rows::UseWideSampler(true);
    const int16_t nw = terrain::BuildProfileBetweenInto(*wide, lonA, latA, lonB, latB, 10, 190);
    rows::UseWideSampler(false);
    const int16_t np = terrain::BuildProfileBetweenInto(*plain, lonA, latA, lonB, latB, 10, 190);
    ASSERT_EQ(nw, np);
    ASSERT_TRUE(same(*wide, *plain)) << "profile " << k << " of " << nw << " intervals";
    // The summary values as taken point by point.
    if (nw == 0) continue;
    float lowest = 9999.f, highest = -1000.f;
    for (int i = 0; i <= nw; ++i) {
      const auto e = static_cast<float>(plain->ElevationProfile[i + 3]);
      if (e < lowest) lowest = e;
      const float h = e + terrain::GetLandCoverHeight(std::min<int>(plain->ProfileLandCover[i + 3], 15));
      if (h > highest) highest = h;
    }
    ASSERT_EQ(std::memcmp(&lowest, &plain->ProfileMinElevation, sizeof(float)), 0) << "profile " << k;
    ASSERT_EQ(std::memcmp(&highest, &plain->ProfileMaxHeight, sizeof(float)), 0) << "profile " << k;
  }
}

// A record of its own, cleared only up to where its last profile ended,
// holds the same arrays after every profile as one cleared whole: long and
// short profiles, none (the same point twice) and ends off the map.
TEST_F(ProfileSamplingOnTile, ClearingOnlyTheUsedPartLeavesTheSameArrays) {
  std::mt19937 rng(31);
  AddLandCover(rng);
  const terrain::TerrainStateRecord& s = terrain::TerrainState();
  const float west = s.MapCorners.Lon[0], east = s.MapCorners.Lon[1];
  const float south = s.MapCorners.Lat[2], north = s.MapCorners.Lat[0];
  std::uniform_real_distribution<float> lon(west - 0.02f, east + 0.02f), lat(south - 0.02f, north + 0.02f);
  auto part = std::make_unique<terrain::ProfileStateRecord>();
  auto whole = std::make_unique<terrain::ProfileStateRecord>();
  int32_t zeroFrom = 0;
  for (int k = 0; k < 300; ++k) {
    float lonA = lon(rng), latA = lat(rng), lonB = lon(rng), latB = lat(rng);
    if (k % 7 == 0) lonB = lonA, latB = latA;  // no profile
    if (k % 5 == 0) lonB = 0.5f * (lonA + lonB), latB = 0.5f * (latA + latB);  // shorter
    const int16_t np = terrain::BuildProfileBetweenInto(*part, lonA, latA, lonB, latB, 1, 181, &zeroFrom);
    const int16_t nw = terrain::BuildProfileBetweenInto(*whole, lonA, latA, lonB, latB, 1, 181);
    ASSERT_EQ(np, nw);
    ASSERT_TRUE(part->ElevationProfile == whole->ElevationProfile) << "profile " << k;
    ASSERT_TRUE(part->ProfileLandCover == whole->ProfileLandCover) << "profile " << k;
    ASSERT_TRUE(part->LinkProfileHeights == whole->LinkProfileHeights) << "profile " << k;
    // The caller may set the end points, as the link status does.
    part->ElevationProfile[3] = whole->ElevationProfile[3] = 400 + k;
    part->ElevationProfile[3 + np] = whole->ElevationProfile[3 + np] = 500 + k;
  }
}

TEST_F(ProfileSamplingOnTile, LinkStatusCubeIsTheSameFromBothForms) {
  if (!rows::ProcessorHasWideSampler()) GTEST_SKIP() << "no AVX2 here";
  network::NetworkModel model;
  testing::MakeVoiceNetwork(model, 80);
  testing::BindUnitServices(model);
  auto run = [&](bool wide) {
    rows::UseWideSampler(wide);
    return RunLinkStatus(model, 2);
  };
  const std::vector<uint8_t> wide = run(true);
  EXPECT_EQ(run(false), wide);
}

// On one thread the program-wide arrays are cleared whole only for the first
// pair and after each progress report (which may run anything); they end as
// after a run that cleared them whole for every pair, whatever they held
// before and whatever a report wrote into them.
TEST_F(ProfileSamplingOnTile, OneThreadLeavesTheSameProgramWideArraysWhateverTheyHeld) {
  network::NetworkModel model;
  testing::MakeVoiceNetwork(model, 40);
  testing::BindUnitServices(model);
  auto junk = [] {
    terrain::ProfileStateRecord& p = terrain::ProfileState();
    p.ElevationProfile.fill(7.5);
    p.ProfileLandCover.fill(3);
    p.LinkProfileHeights.fill(5);
  };
  auto run = [&](bool scribble) {
    terrain::ResetProfileState();
    if (scribble) junk();
    LinkRunHooks hooks;
    if (scribble)
      hooks.Progress = [&](int32_t pairsDone) {
        if (pairsDone < 700) junk();  // of 780: later pairs build over it
        return true;
      };
    std::vector<uint8_t> cube = RunLinkStatus(model, 1, scribble ? 0.0 : 1e9, hooks);
    return std::make_pair(std::move(cube), std::make_unique<terrain::ProfileStateRecord>(terrain::ProfileState()));
  };
  const auto quiet = run(false);
  const auto scribbled = run(true);
  EXPECT_EQ(quiet.first, scribbled.first);
  EXPECT_TRUE(quiet.second->ElevationProfile == scribbled.second->ElevationProfile);
  EXPECT_TRUE(quiet.second->ProfileLandCover == scribbled.second->ProfileLandCover);
  EXPECT_TRUE(quiet.second->LinkProfileHeights == scribbled.second->LinkProfileHeights);
}

}  // namespace
}  // namespace radiolink
