// Link status of all unit pairs: the direct pass with a stand-in model that
// answers chosen margins, the role rules, the relay pass, stop and a missing
// model; one thread against several on real terrain; the line class.
#include "radiolink/linkstatus.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/startup.h"
#include "network/antenna.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "radiolink/linkpasstest.h"
#include "radiolink/modelcall.h"
#include "radiolink/linktestnetwork.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/profilestate.h"
#include "terrain/ports.h"
#include "terrain/terrainstate.h"
#include "testsupport/barrecorder.h"
#include "testsupport/systemfaults.h"
#include "testsupport/testsupport.h"

namespace radiolink {
namespace {

// The stand-in model: the antenna heights carry the unit indexes (see the
// fixture), and the path loss is the one that leaves the pair's margin
// against the allowed loss of 140 dB.
constexpr double kAllowedLossDb = 140;
struct StandIn {
  std::map<std::pair<int, int>, double> margins;
  std::set<std::pair<int, int>> refused;  // pairs whose inputs the model refuses
  std::multiset<std::pair<int, int>> calls;
};
StandIn& Model() {
  static StandIn m;
  return m;
}
void StandInModel(const double*, double*, const double*, const double*, const uint8_t*, ::ModelRecord* r) {
  const std::pair<int, int> pair{static_cast<int>(r->AntennaHeightA), static_cast<int>(r->AntennaHeightB)};
  Model().calls.insert(pair);
  const auto it = Model().margins.find(pair);
  r->PathLoss = kAllowedLossDb - (it == Model().margins.end() ? -30.0 : it->second);
  r->WarningCode = 0;
  if (Model().refused.count(pair)) {
    r->PathLoss = 1000;
    r->WarningCode = kModelCannotCompute;
  }
}

class LinkStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Model() = StandIn{};
    terrain::ResetTerrainState();
    terrain::ResetProfileState();
    terrain::TerrainPorts() = terrain::Ports{};
    ResetLinkState();
    terrain::TerrainStateRecord& s = terrain::TerrainState();
    s.ElevationGrid.Resize(101, 101);
    s.MapCorners.Lon = {0, 1, 1, 0};
    s.MapCorners.Lat = {1, 1, 0, 0};
    s.MapRecord.SizeKm = 100;
    s.UseLandCover = 0;
    previousSink_ = core::SetMessageSink([this](const QString& p, int32_t) {
      messages_ << p;
      return core::vbOK;
    });
  }
  void TearDown() override {
    core::SetMessageSink(previousSink_);
    UnitRadioValues() = UnitRadioSources{};
    terrain::TerrainPorts() = terrain::Ports{};
  }

  // units units in line across the map, one net of the given topology
  // flags, every unit a member with the given roles; system 1 allows 140 dB.
  void MakeNetwork(int16_t units, int16_t topologyFlags, std::vector<int> roles, int16_t systems = 1) {
    network::AllocateNetworkArrays(model_, 1, units, systems);
    model_.Nets[1].TopologyFlags = topologyFlags;
    for (int16_t s = 1; s <= systems; ++s) {
      model_.Systems[s].TxPower = 10;
      model_.Systems[s].RxThreshold = -100;
      model_.Systems[s].AntennaGain = 0;
    }
    for (int16_t u = 1; u <= units; ++u) {
      model_.Units[u].Longitude = 0.1f * u;
      model_.Units[u].Latitude = 0.5f;
      model_.NetMembership(1, u) = static_cast<uint8_t>(0x80 | roles[u - 1]);
    }
    testing::BindUnitServices(model_);
    UnitRadioValues().AntennaHeight = [](int16_t, int16_t u) { return static_cast<float>(u); };
  }

  // One cluster net, a chain of nine units each reaching only the next (the
  // far pairs take many relay passes, up to the hop limit of 20), and the
  // settings of a run that looks after every relay.
  LinkRunSettings MakeChainOfNine() {
    MakeNetwork(9, 258, std::vector<int>(9, 0));
    model_.Nets[1].MaxRelays = 20;
    for (int a = 1; a < 9; ++a) Model().margins[{a, a + 1}] = 5;
    LinkRunSettings settings;
    settings.Mode = -1;
    settings.ModelEntry = StandInModel;
    settings.ProgressIntervalSeconds = -1;  // look after every relay
    settings.NetExtraLossPercent.assign(2, 0.0);
    return settings;
  }

  LinkRunResult Run(int16_t mode = -1, bool slaveRule = false, LRnewFunction entry = StandInModel,
                    LinkRunHooks hooks = {}) {
    EXPECT_TRUE(cube_.Reset(model_.NetCount, model_.UnitCount));
    LinkRunSettings settings;
    settings.Mode = mode;
    settings.SlaveAntennaRule = slaveRule;
    settings.ModelEntry = entry;
    settings.NetExtraLossPercent.assign(model_.NetCount + 1, 0.0);
    return ComputeAllLinksOn(cube_, model_, settings, hooks);
  }

  network::NetworkModel model_;
  LinkStatusCubeRecord cube_;
  QStringList messages_;
  core::MessageSink previousSink_;
};

TEST_F(LinkStatusTest, QualityAndConnectivityFromTheRoundedMargin) {
  MakeNetwork(6, 256, {0, 1, 1, 1, 1, 1});  // a command unit and five subordinates
  Model().margins = {{{1, 2}, 12.4}, {{1, 3}, -0.4}, {{1, 4}, -3}, {{1, 5}, 80}, {{1, 6}, 0.5}};
  const LinkRunResult r = Run();
  struct Case {
    int b;
    int quality, connectivity;
  } cases[] = {{2, 62, 50}, {3, 50, 50}, {4, 47, 0}, {5, 99, 0 + 50}, {6, 50, 50}};  // 0.5 rounds to 0
  for (const Case& c : cases) {
    EXPECT_EQ(cube_(1, c.b, 1), c.quality) << c.b;
    EXPECT_EQ(cube_(1, 1, c.b), c.connectivity) << c.b;
  }
  // Two subordinates: no entries and no model call.
  EXPECT_EQ(cube_(1, 3, 2), 0);
  EXPECT_EQ(cube_(1, 2, 3), 0);
  EXPECT_EQ(Model().calls.count({2, 3}), 0u);
  EXPECT_EQ(Model().calls.size(), 5u);
  EXPECT_EQ(r.PairsDone, 15);
  EXPECT_FALSE(r.Stopped);
}

TEST_F(LinkStatusTest, TheLastPairsValuesStayInTheProgramWideRecord) {
  MakeNetwork(3, 256, {0, 0, 0});
  Model().margins = {{{2, 3}, 7}};
  Run();
  EXPECT_DOUBLE_EQ(LinkState().ModelRecord.AntennaHeightA, 2);
  EXPECT_DOUBLE_EQ(LinkState().ModelRecord.AntennaHeightB, 3);
  EXPECT_DOUBLE_EQ(LinkState().AllowedLossAB, kAllowedLossDb);
  // The profile of 2-3 with the units' own elevations at its ends.
  const auto& p = terrain::ProfileState().ElevationProfile;
  EXPECT_EQ(p[1], 10);
  EXPECT_NEAR(LinkState().LinkAzimuthAB, 90, 0.1);
}

TEST_F(LinkStatusTest, UnitElevationsReplaceTheSampledEnds) {
  MakeNetwork(2, 256, {0, 0});
  model_.Units[1].Elevation = 123;
  model_.Units[2].Elevation = 456;
  Run();
  const auto& p = terrain::ProfileState().ElevationProfile;
  const int n = static_cast<int>(p[1]);
  ASSERT_GT(n, 0);
  EXPECT_EQ(p[3], 123);
  EXPECT_EQ(p[n + 3], 456);
  EXPECT_EQ(p[4], 0);
}

TEST_F(LinkStatusTest, StarNetUnderTheSlaveRule) {
  // 1 master, 2 slave aimed at 1 with a pattern, 3 slave at a fixed azimuth
  // with a pattern, 4 master, 5 slave aimed at 1 without a pattern.
  MakeNetwork(5, 257, {0, 1, 1, 0, 1}, 2);
  model_.SystemAntennaType[2] = QStringLiteral("yagi");
  model_.UnitSystemIndex(1, 2) = 2;
  model_.UnitSystemIndex(1, 3) = 2;
  model_.AntennaAzimuthCode(1, 2) = 10001;
  model_.AntennaAzimuthCode(1, 3) = 900;
  model_.AntennaAzimuthCode(1, 5) = 10001;
  for (int a = 1; a <= 5; ++a)
    for (int b = a + 1; b <= 5; ++b) Model().margins[{a, b}] = 10;
  Run(-1, true);
  std::set<std::pair<int, int>> linked;
  for (int a = 1; a <= 5; ++a)
    for (int b = a + 1; b <= 5; ++b)
      if (cube_(1, b, a) != 0) linked.insert({a, b});
  EXPECT_EQ(linked, (std::set<std::pair<int, int>>{{1, 2}}));

  // Without the rule only two slaves stay apart.
  Model().calls.clear();
  Run(-1, false);
  EXPECT_EQ(cube_(1, 4, 1), 60);
  EXPECT_EQ(cube_(1, 3, 2), 0);
  EXPECT_EQ(cube_(1, 4, 3), 60);
}

TEST_F(LinkStatusTest, HiddenNetsOnlyOutsideModeZero) {
  MakeNetwork(2, 0, {0, 0});
  Model().margins = {{{1, 2}, 5}};
  Run(0);
  EXPECT_EQ(cube_(1, 2, 1), 0);
  EXPECT_TRUE(Model().calls.empty());
  Run(-1);
  EXPECT_EQ(cube_(1, 2, 1), 55);
}

TEST_F(LinkStatusTest, RelayPass) {
  struct Case {
    const char* what;
    int16_t topology;
    int16_t maxRelays;
    std::vector<int> roles;
    int expected13;
  } cases[] = {
      {"voice net through a rebroadcast", 256, 0, {0, 2, 1}, 49},
      {"voice net without a rebroadcast", 256, 0, {0, 0, 1}, 0},
      {"cluster with one relay", 258, 1, {0, 0, 0}, 49},
      {"cluster with relays off", 258, 0, {0, 0, 0}, 0},
      {"cluster beyond 40 relays", 258, 41, {0, 0, 0}, 0},
      {"star nets have no relays", 257, 5, {0, 1, 1}, 0},
  };
  for (const Case& c : cases) {
    Model() = StandIn{};
    MakeNetwork(3, c.topology, c.roles);
    model_.Nets[1].MaxRelays = c.maxRelays;
    Model().margins = {{{1, 2}, 5}, {{2, 3}, 5}, {{1, 3}, -10}};
    Run();
    EXPECT_EQ(cube_(1, 1, 3), c.expected13) << c.what;
    EXPECT_EQ(cube_(1, 3, 1), 40) << c.what;
  }
}

TEST_F(LinkStatusTest, RelayCountsAlongAChain) {
  // Cluster of five nodes in a chain: 1-2-3-4-5 close, nothing else.
  MakeNetwork(5, 258, {0, 0, 0, 0, 0});
  model_.Nets[1].MaxRelays = 3;
  for (int a = 1; a < 5; ++a) Model().margins[{a, a + 1}] = 5;
  Run();
  EXPECT_EQ(cube_(1, 1, 2), 50);
  EXPECT_EQ(cube_(1, 1, 3), 49);
  EXPECT_EQ(cube_(1, 1, 4), 48);
  EXPECT_EQ(cube_(1, 1, 5), 47);
  EXPECT_EQ(cube_(1, 2, 5), 48);

  model_.Nets[1].MaxRelays = 2;
  Run();
  EXPECT_EQ(cube_(1, 1, 4), 48);
  EXPECT_EQ(cube_(1, 1, 5), 0);
}

// The relay pass as written: every pair of members looked at for every
// relay, pass after pass; the pass of the program must give the same cube.
void PlainRelayPass(LinkStatusCubeRecord& cube, const network::NetworkModel& model, int16_t net, int relayRole,
                    int hopLimit) {
  std::vector<int16_t> m;
  std::vector<int> r;
  for (int16_t u = 1; u <= model.UnitCount; ++u)
    if (model.IsMember(net, u) && (model.Units[u].Flags & 1)) {
      m.push_back(u);
      r.push_back(model.NetMembership(net, u) & 0x7F);
    }
  const size_t count = m.size();
  if (count < 3 || hopLimit > 40) return;
  std::vector<int> distance(count);
  for (int j = 1; j <= hopLimit; ++j) {
    bool changed = false;
    const int v = 50 - j;
    for (size_t k = 0; k < count; ++k) {
      if (r[k] != relayRole) continue;
      std::fill(distance.begin(), distance.end(), 0);
      for (size_t h = 0; h < count; ++h) {
        const int c = h == k ? 0 : cube(net, std::min(m[h], m[k]), std::max(m[h], m[k]));
        if (c > v) distance[h] = c - 1;
      }
      for (size_t l = 0; l + 1 < count; ++l)
        for (size_t p = l + 1; p < count; ++p)
          if (98 - distance[l] - distance[p] < j && cube(net, m[l], m[p]) < v) {
            cube(net, m[l], m[p]) = static_cast<uint8_t>(v);
            changed = true;
          }
    }
    if (!changed) break;
  }
}

TEST(RelayPass, SameCubeAsEveryPairLookedAt) {
  // Random nets (members among non-members, some disabled, random roles and
  // direct links, chains of near neighbours, the last ones long chains whose
  // members reach far, so that pass after pass joins pairs) at hop limits
  // from 1 to 40, against the plain pass, byte for byte over the whole cube.
  std::srand(11);
  for (int trial = 0; trial < 66; ++trial) {
    network::NetworkModel model;
    const bool far = trial >= 60;
    const int16_t units = static_cast<int16_t>(far ? 300 : 20 + std::rand() % 60);
    const int reach = far ? 5 + trial * 3 % 30 : 2;
    network::AllocateNetworkArrays(model, 2, units, 3);
    const int relayRole = trial % 3;
    const int hopLimit = trial % 7 == 0 ? 40 : 1 + trial % 20;
    const bool chain = trial % 2 == 0;
    for (int16_t u = 1; u <= units; ++u) {
      if (std::rand() % 5 == 0) continue;  // not a member
      model.NetMembership(2, u) = static_cast<uint8_t>(0x80 | std::rand() % 3);
      if (std::rand() % 9 == 0) model.Units[u].Flags = 0;
    }
    LinkStatusCubeRecord cube, plain;
    ASSERT_TRUE(cube.Reset(2, units));
    ASSERT_TRUE(plain.Reset(2, units));
    for (int16_t a = 1; a <= units; ++a)
      for (int16_t b = a + 1; b <= units; ++b) {
        const bool linked = chain ? b - a <= reach : std::rand() % 4 == 0;
        if (!linked) continue;
        const uint8_t q = static_cast<uint8_t>(1 + std::rand() % 99);
        for (LinkStatusCubeRecord* c : {&cube, &plain}) {
          (*c)(2, b, a) = q;
          if (q >= 50) (*c)(2, a, b) = 50;
        }
      }
    EXPECT_TRUE(RelayPassOfNet(cube, model, 2, relayRole, hopLimit));
    PlainRelayPass(plain, model, 2, relayRole, hopLimit);
    ASSERT_TRUE(std::equal(cube.cells().begin(), cube.cells().end(), plain.cells().begin()))
        << "trial " << trial << ", " << units << " units, role " << relayRole << ", hops " << hopLimit;
  }
}

TEST_F(LinkStatusTest, StopIsTakenWithinTheRelayPassOfANet) {
  // Stop asked at the first look within the chain's net.
  const LinkRunSettings settings = MakeChainOfNine();
  int asked = 0;
  LinkRunHooks hooks;
  hooks.NextRelayNet = [&] { return ++asked < 2; };  // the net's start goes, the next look stops
  EXPECT_TRUE(cube_.Reset(1, 9));
  const LinkRunResult r = ComputeAllLinksOn(cube_, model_, settings, hooks);
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(cube_(1, 1, 2), 50);  // the direct links stay
  EXPECT_EQ(cube_(1, 1, 9), 0);   // seven relays: not reached before the stop

  asked = -1000;  // never stopped: the whole chain
  EXPECT_TRUE(cube_.Reset(1, 9));
  EXPECT_FALSE(ComputeAllLinksOn(cube_, model_, settings, hooks).Stopped);
  EXPECT_EQ(cube_(1, 1, 9), 43);
}

// The relay pass of a cluster net whose relays reach far takes seconds (20 s
// for 2,000 members each reaching 100): the bar moves with the passes and
// relays done there, rather than standing where the direct pass left it,
// and ends with the whole pass done, where a redraw's lines go on. Stop
// is taken there too.
TEST_F(LinkStatusTest, TheBarMovesWithTheRelayPass) {
  const LinkRunSettings settings = MakeChainOfNine();
  std::vector<double> shares;
  std::vector<int32_t> pairs;
  double stopAt = 2;
  LinkRunHooks hooks;
  hooks.Progress = [&](int32_t p) {
    pairs.push_back(p);
    return true;
  };
  hooks.RelayProgress = [&](double share) {
    shares.push_back(share);
    return share < stopAt;
  };
  EXPECT_TRUE(cube_.Reset(1, 9));
  EXPECT_FALSE(ComputeAllLinksOn(cube_, model_, settings, hooks).Stopped);
  EXPECT_EQ(cube_(1, 1, 9), 43);
  // Nine relays in each of 7 passes that join pairs and the 8th that finds
  // none more: 72 reports, each 1/180 of the hop limit's 20 passes on, then
  // the whole pass done.
  ASSERT_EQ(shares.size(), 73u) << ::testing::PrintToString(pairs);
  for (size_t k = 0; k < 72; ++k) EXPECT_NEAR(shares[k], (k + 1) / 180.0, 1e-12) << k;
  EXPECT_EQ(shares.back(), 1.0);
  ASSERT_FALSE(pairs.empty());
  EXPECT_EQ(pairs.back(), 36);  // the direct pass's end

  stopAt = 0.1;
  shares.clear();
  EXPECT_TRUE(cube_.Reset(1, 9));
  EXPECT_TRUE(ComputeAllLinksOn(cube_, model_, settings, hooks).Stopped);
  EXPECT_EQ(shares.size(), 18u);
}

// The bar of a whole run, as the job's sink shows it: the direct pass and
// the relay pass share the direct pass's span, the relay pass after it, so
// the bar never goes back (it began the span again near 0 and jumped back to
// its end), moves through the relay pass, and ends at the span's end even
// where the net settles before its hop limit (the chain after 8 of 20
// passes).
TEST_F(LinkStatusTest, TheBarOfARunOnlyGoesForward) {
  const LinkRunSettings settings = MakeChainOfNine();
  EXPECT_EQ(RelayPassPairs(model_, -1), 36);  // the chain's one relay net of 9
  std::vector<float> bar;
  const LinkRunHooks hooks = LinkRunBarHooks(36, RelayPassPairs(model_, -1), [&](float at) {
    bar.push_back(at);
    return true;
  });
  EXPECT_TRUE(cube_.Reset(1, 9));
  EXPECT_FALSE(ComputeAllLinksOn(cube_, model_, settings, hooks).Stopped);
  ASSERT_GE(bar.size(), 10u);
  for (size_t k = 1; k < bar.size(); ++k) EXPECT_GE(bar[k], bar[k - 1]) << k << " " << ::testing::PrintToString(bar);
  EXPECT_FLOAT_EQ(bar.back(), 36);
  const auto during = std::count_if(bar.begin(), bar.end(), [](float at) { return at > 18 && at < 36; });
  EXPECT_GE(during, 60) << "the relay pass moves the bar";

  // No net with a relay pass (a star net): the direct pass has the whole span.
  model_.Nets[1].TopologyFlags = 256 + 1;
  EXPECT_EQ(RelayPassPairs(model_, -1), 0);
  // Mode 0 looks at visible nets only.
  model_.Nets[1].TopologyFlags = 2;
  EXPECT_EQ(RelayPassPairs(model_, 0), 0);
  EXPECT_EQ(RelayPassPairs(model_, -1), 36);
}

// A net whose topology byte is none of the three known (a CSV set may hold
// any byte) takes the relay role and hop limit of the net before it: the
// relay pass runs it, and its pairs weigh on the bar as that pass's, rather
// than the bar standing full through it.
TEST_F(LinkStatusTest, ANetOfAnUnknownTopologyWeighsOnTheBarAsThePassRunsIt) {
  LinkRunSettings settings = MakeChainOfNine();
  network::AllocateNetworkArrays(model_, 2, 9, 1);
  model_.Systems[1].TxPower = 10;
  model_.Systems[1].RxThreshold = -100;
  for (int16_t u = 1; u <= 9; ++u) {
    model_.Units[u].Longitude = 0.1f * u;
    model_.Units[u].Latitude = 0.5f;
    model_.NetMembership(2, u) = 0x80;  // every unit a node of net 2
  }
  model_.NetMembership(1, 1) = model_.NetMembership(1, 2) = 0x80;
  model_.Nets[1].TopologyFlags = 256 + 2;  // a cluster net: role 0, 20 relays
  model_.Nets[1].MaxRelays = 20;
  model_.Nets[2].TopologyFlags = 256 + 3;
  testing::BindUnitServices(model_);
  UnitRadioValues().AntennaHeight = [](int16_t, int16_t u) { return static_cast<float>(u); };
  settings.NetExtraLossPercent.assign(3, 0.0);

  EXPECT_EQ(RelayPassPairs(model_, -1), 36) << "net 1's two members take no relay pass; net 2's nine do";
  std::vector<float> bar;
  const LinkRunHooks hooks = LinkRunBarHooks(36, RelayPassPairs(model_, -1), [&](float at) {
    bar.push_back(at);
    return true;
  });
  EXPECT_TRUE(cube_.Reset(2, 9));
  EXPECT_FALSE(ComputeAllLinksOn(cube_, model_, settings, hooks).Stopped);
  EXPECT_EQ(cube_(2, 1, 9), 43) << "the relay pass ran net 2 with net 1's role and limit";
  const auto during = std::count_if(bar.begin(), bar.end(), [](float at) { return at > 18 && at < 36; });
  EXPECT_GE(during, 30) << "the relay pass moves the bar: " << ::testing::PrintToString(bar);

  // The first net of such a topology has no net before it: role 0, no
  // relays, no pass and no weight.
  model_.Nets[1].TopologyFlags = 256 + 1;  // a star net is passed over and sets nothing
  EXPECT_EQ(RelayPassPairs(model_, -1), 0);
  EXPECT_TRUE(cube_.Reset(2, 9));
  EXPECT_FALSE(ComputeAllLinksOn(cube_, model_, settings, {}).Stopped);
  EXPECT_EQ(cube_(2, 1, 9), 0);
}

TEST_F(LinkStatusTest, DisabledUnitsAndUnitsOffTheMap) {
  MakeNetwork(4, 256, {0, 0, 0, 0});
  model_.Units[2].Flags = 0;
  model_.Units[4].Longitude = 5;  // off the grid: no profile
  for (int a = 1; a <= 4; ++a)
    for (int b = a + 1; b <= 4; ++b) Model().margins[{a, b}] = 5;
  const LinkRunResult r = Run();
  EXPECT_EQ(r.PairsDone, 3);  // 1-3, 1-4, 3-4
  EXPECT_EQ(cube_(1, 3, 1), 55);
  for (int other : {1, 3, 4}) {
    EXPECT_EQ(cube_(1, 2, other) | cube_(1, other, 2), 0);
  }
  EXPECT_EQ(cube_(1, 4, 1) | cube_(1, 1, 4) | cube_(1, 4, 3) | cube_(1, 3, 4), 0);
  EXPECT_EQ(Model().calls.size(), 1u);
}

TEST_F(LinkStatusTest, AMissingModelIsToldOnceAndEveryPairFails) {
  MakeNetwork(4, 256, {0, 0, 0, 0});
  int told = 0;
  LinkRunHooks hooks;
  hooks.ModelMissing = [&] { ++told; };
  Run(-1, false, nullptr, hooks);
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(messages_.isEmpty());
  for (int a = 1; a <= 4; ++a)
    for (int b = a + 1; b <= 4; ++b) {
      EXPECT_EQ(cube_(1, b, a), 1);
      EXPECT_EQ(cube_(1, a, b), 0);
    }
}

// Links whose inputs the model refuses (1000 dB and its cannot-compute bit)
// read as failed links in the table: the run counts them, on any number of
// threads alike, so that its end can say they were not computed.
TEST_F(LinkStatusTest, LinksTheModelRefusesAreCounted) {
  MakeNetwork(5, 256, {0, 0, 0, 0, 0});
  for (int a = 1; a <= 5; ++a)
    for (int b = a + 1; b <= 5; ++b) Model().margins[{a, b}] = 5;
  Model().refused = {{1, 3}, {2, 5}, {4, 5}};
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    EXPECT_TRUE(cube_.Reset(1, 5));
    LinkRunSettings settings;
    settings.Mode = -1;
    settings.ModelEntry = StandInModel;
    settings.Threads = threads;
    settings.NetExtraLossPercent.assign(2, 0.0);
    const LinkRunResult r = ComputeAllLinksOn(cube_, model_, settings, {});
    EXPECT_EQ(r.PairsDone, 10);
    EXPECT_EQ(r.LinksRefused, 3);
    EXPECT_EQ(cube_(1, 3, 1), 1) << "the written figure stays: a failed link";
    EXPECT_EQ(cube_(1, 2, 1), 55);
  }
  Model().refused.clear();
  EXPECT_TRUE(cube_.Reset(1, 5));
  EXPECT_EQ(Run().LinksRefused, 0);
  // Without the model nothing was refused: its absence is told on its own.
  EXPECT_TRUE(cube_.Reset(1, 5));
  EXPECT_EQ(Run(-1, false, nullptr).LinksRefused, 0);
}

TEST_F(LinkStatusTest, StopKeepsThePairsDoneAndSkipsTheRelays) {
  MakeNetwork(4, 256, {0, 2, 1, 1});
  for (int a = 1; a <= 4; ++a)
    for (int b = a + 1; b <= 4; ++b) Model().margins[{a, b}] = 5;
  LinkRunHooks hooks;
  int relayNets = 0;
  hooks.Progress = [](int32_t pairs) { return pairs < 2; };
  hooks.NextRelayNet = [&] { return ++relayNets > 0; };
  EXPECT_TRUE(cube_.Reset(1, 4));
  LinkRunSettings settings;
  settings.Mode = -1;
  settings.ModelEntry = StandInModel;
  settings.ProgressIntervalSeconds = -1;  // report after every pair
  const LinkRunResult r = ComputeAllLinksOn(cube_, model_, settings, hooks);
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.PairsDone, 2);
  EXPECT_EQ(cube_(1, 2, 1), 55);
  EXPECT_EQ(cube_(1, 3, 1), 55);
  EXPECT_EQ(cube_(1, 4, 1), 0);
  EXPECT_EQ(relayNets, 0);
}

TEST(LinkStatusCube, OrientationAndBounds) {
  LinkStatusCubeRecord cube;
  ASSERT_TRUE(cube.Reset(3, 4));
  cube(2, 4, 1) = 62;
  cube(2, 1, 4) = 50;
  EXPECT_EQ(cube.cells()[1 + 3 * (3 + 4 * 0)], 62);  // net fastest
  EXPECT_EQ(cube.Get(2, 4, 1), 62);
  EXPECT_EQ(cube.Get(4, 1, 1), 0);
  EXPECT_EQ(cube.Get(0, 1, 1), 0);
  cube.Shrink();
  EXPECT_EQ(cube.cells().size(), 1u);
  EXPECT_EQ(cube.Get(2, 4, 1), 0);
}

// The resident memory of the process in bytes (Linux), 0 when unknown.
size_t ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return size_t(std::max(0L, resident)) * size_t(sysconf(_SC_PAGESIZE));
}

// The table of the largest network (50 nets of 2,000 units, 200 MB) is made
// without writing its bytes: they are zero pages until a link is written, so
// the run's progress shows at once instead of after the whole table has been
// zeroed. Every entry still reads 0.
TEST(LinkStatusCube, TheLargestTableIsNotWrittenWhenMade) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators may write the blocks they hand out and their shadow";
#endif
  LinkStatusCubeRecord cube;
  const size_t before = ResidentBytes();
  ASSERT_GT(before, 0u);
  ASSERT_TRUE(cube.Reset(network::kMaxNets, network::kMaxUnits));
  const size_t after = ResidentBytes();
  const size_t grown = after > before ? after - before : 0;
  EXPECT_LT(grown, size_t(32) << 20) << "resident memory grew by " << grown << " bytes";
  ASSERT_EQ(cube.cells().size(), size_t(network::kMaxNets) * network::kMaxUnits * network::kMaxUnits);
  EXPECT_EQ(cube(network::kMaxNets, network::kMaxUnits, 1), 0);
  EXPECT_EQ(cube(25, 1000, 1999), 0);
  cube(25, 1000, 1999) = 60;
  EXPECT_EQ(cube.Get(25, 1000, 1999), 60);
  ASSERT_TRUE(cube.Reset(2, 3));  // made again: zero
  EXPECT_EQ(cube.Get(2, 3, 1), 0);
}

// The direct pass on every core gives the one-thread cube and leaves the
// same model record, profile and budget values.
TEST(LinkStatusThreads, SameCubeAndRecordFromOneTwoAndEightThreads) {
  const QString tile = testsupport::SharedFile(QStringLiteral("data/N47E009.hgt"));
  terrain::ResetTerrainState();
  if (!testing::LoadTileMap(tile)) GTEST_SKIP() << "no tile " << tile.toStdString();
  network::NetworkModel model;
  testing::MakeVoiceNetwork(model, 300);
  testing::BindUnitServices(model);

  struct Outcome {
    std::vector<uint8_t> cube;
    ::ModelRecord record;
    terrain::ProfileStateRecord profile;
    double allowedAB;
  };
  auto run = [&](int threads) {
    // As at start-up: the clutter table not filled yet (a race between the
    // workers under the thread sanitizer when they filled it).
    terrain::ResetLandCoverTable();
    terrain::ResetProfileState();
    const std::vector<uint8_t> cube = testing::RunLinkStatus(model, threads);
    return Outcome{cube, LinkState().ModelRecord, terrain::ProfileState(), LinkState().AllowedLossAB};
  };
  const Outcome one = run(1);
  int linked = 0, closing = 0;
  for (int a = 1; a <= 300; ++a)
    for (int b = a + 1; b <= 300; ++b) {
      linked += one.cube[static_cast<size_t>(b - 1) + 300 * (a - 1)] != 0;
      closing += one.cube[static_cast<size_t>(a - 1) + 300 * (b - 1)] == 50;
    }
  // Every pair is linked in the net; a pair less than two cells apart has
  // no profile and so no entries.
  EXPECT_GT(linked, 300 * 299 / 2 - 10);
  EXPECT_GT(closing, 1000);           // the terrain lets many links close...
  EXPECT_LT(closing, 300 * 299 / 2);  // ...and blocks others
  for (int threads : {2, 8}) {
    const Outcome many = run(threads);
    EXPECT_TRUE(many.cube == one.cube) << threads;
    EXPECT_EQ(std::memcmp(&many.record, &one.record, sizeof(::ModelRecord)), 0) << threads;
    EXPECT_TRUE(many.profile.ElevationProfile == one.profile.ElevationProfile) << threads;
    EXPECT_EQ(many.allowedAB, one.allowedAB) << threads;
  }
  terrain::TerrainPorts() = terrain::Ports{};
  UnitRadioValues() = UnitRadioSources{};
}

// A live position (a GPS fix, a datagram) moves a unit from the window
// thread while the workers run, as the progress report lets events through:
// the pass keeps the places it began with, for every pair.
TEST(LinkStatusThreads, AUnitMovedDuringThePassLeavesItsLinksAsAtTheStart) {
  const QString tile = testsupport::SharedFile(QStringLiteral("data/N47E009.hgt"));
  terrain::ResetTerrainState();
  if (!testing::LoadTileMap(tile)) GTEST_SKIP() << "no tile " << tile.toStdString();
  network::NetworkModel model;
  constexpr int16_t kUnits = 300;
  testing::MakeVoiceNetwork(model, kUnits);
  testing::BindUnitServices(model);
  // Progress reported at every chance, so the move comes early in the pass.
  auto run = [&](const LinkRunHooks& hooks) { return testing::RunLinkStatus(model, 8, -1, hooks); };
  const std::vector<uint8_t> atStart = run({});
  // The last unit is the far end of a pair in every row.
  const network::UnitRecord kept = model.Units[kUnits];
  int32_t movedAt = -1;
  LinkRunHooks hooks;
  hooks.Progress = [&](int32_t pairs) {
    if (movedAt < 0) {
      movedAt = pairs;
      model.Units[kUnits].Longitude = model.Units[1].Longitude;
      model.Units[kUnits].Latitude = model.Units[1].Latitude;
      model.Units[kUnits].Elevation = model.Units[1].Elevation;
    }
    return true;
  };
  const std::vector<uint8_t> moved = run(hooks);
  model.Units[kUnits] = kept;
  if (movedAt >= kUnits * (kUnits - 1) / 2) GTEST_SKIP() << "the pass ended before its first report";
  EXPECT_TRUE(moved == atStart) << "moved after " << movedAt << " pairs";
  terrain::TerrainPorts() = terrain::Ports{};
  UnitRadioValues() = UnitRadioSources{};
}

// A narrow beam, written into the folder that becomes the antenna folder:
// 0 dB within 20 degrees of the boresight, -40 dB elsewhere.
void UseBeamPattern(const QTemporaryDir& dir) {
  QFile pattern(dir.filePath(QStringLiteral("beam.ant")));
  ASSERT_TRUE(pattern.open(QIODevice::WriteOnly));
  for (int line = 0; line < network::kPatternLines; ++line)
    pattern.write(line < 360 && (line > 20 && line < 340) ? "-40\n" : "0\n");
  pattern.close();
  core::StartupState().AntennaFolder = dir.path() + QLatin1Char('/');
  network::ResetAntennaCache();
}

// The pattern gains as the program binds them: the window thread's through
// the program's pattern cache, the workers' as the link pass makes them.
void BindProgramGains() {
  UnitRadioSources& sources = UnitRadioValues();
  sources.AntennaGain = [](int16_t net, int16_t unit, float azimuth, float elevation) {
    return network::GetUnitAntennaGain(net, unit, azimuth, elevation);
  };
  sources.WorkerAntennaGain = [](const network::NetworkModel& m) {
    return AntennaGainFunction(network::UnitAntennaGainsOf(m));
  };
}

void ResetBeamNetwork() {
  terrain::TerrainPorts() = terrain::Ports{};
  UnitRadioValues() = UnitRadioSources{};
  network::ResetNetworkState();
  network::ResetAntennaCache();
  core::StartupState().AntennaFolder.clear();
}

// The program's own pattern gains, with one unit's antenna aimed at another:
// a move of the aimed-at unit during the pass leaves the aimer's links as at
// the start, with one thread (a report after every pair) and with several.
TEST(LinkStatusThreads, AnAntennaAimedAtAMovedUnitKeepsItsGainAsAtTheStart) {
  const QString tile = testsupport::SharedFile(QStringLiteral("data/N47E009.hgt"));
  terrain::ResetTerrainState();
  if (!testing::LoadTileMap(tile)) GTEST_SKIP() << "no tile " << tile.toStdString();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  UseBeamPattern(dir);

  network::ResetNetworkState();
  network::NetworkModel& model = network::NetworkState();
  constexpr int16_t kUnits = 300, kAimer = kUnits, kTarget = 1;
  testing::MakeVoiceNetwork(model, kUnits);
  model.SystemAntennaType[1] = QStringLiteral("beam.ant");
  model.AntennaAzimuthCode(1, kAimer) = static_cast<int16_t>(10000 + kTarget);
  testing::BindUnitServices(model);
  BindProgramGains();

  for (int threads : {1, 8}) {
    auto run = [&](const LinkRunHooks& hooks) { return testing::RunLinkStatus(model, threads, -1, hooks); };
    const std::vector<uint8_t> atStart = run({});
    // The target goes to the far side of the aimer, turning its beam away
    // from every unit it faced.
    const network::UnitRecord kept = model.Units[kTarget];
    int32_t movedAt = -1;
    LinkRunHooks hooks;
    hooks.Progress = [&](int32_t pairs) {
      if (movedAt < 0) {
        movedAt = pairs;
        model.Units[kTarget].Longitude = 2 * model.Units[kAimer].Longitude - kept.Longitude;
        model.Units[kTarget].Latitude = 2 * model.Units[kAimer].Latitude - kept.Latitude;
      }
      return true;
    };
    const std::vector<uint8_t> moved = run(hooks);
    model.Units[kTarget] = kept;
    if (movedAt >= kUnits * (kUnits - 1) / 2) GTEST_SKIP() << "the pass ended before its first report";
    EXPECT_TRUE(moved == atStart) << threads << " threads, moved after " << movedAt << " pairs";
  }
  ResetBeamNetwork();
}

// A link computed on the window thread while the pass runs: a link window
// opened by a Ctrl+click on two units during a redraw (the pass's progress
// lets events through) takes the gains along its profile through the
// program's pattern cache, turned toward its own unit's pointing. The
// workers' gains stay the pass's own: the cube is that of a pass alone, on
// one thread through the window thread's gains.
TEST(LinkStatusThreads, GainsTakenOnTheWindowThreadDuringThePassLeaveItsCube) {
  const QString tile = testsupport::SharedFile(QStringLiteral("data/N47E009.hgt"));
  terrain::ResetTerrainState();
  if (!testing::LoadTileMap(tile)) GTEST_SKIP() << "no tile " << tile.toStdString();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  UseBeamPattern(dir);

  network::ResetNetworkState();
  network::NetworkModel& model = network::NetworkState();
  constexpr int16_t kUnits = 300, kOther = 2;
  testing::MakeVoiceNetwork(model, kUnits);
  model.SystemAntennaType[1] = QStringLiteral("beam.ant");
  model.AntennaAzimuthCode(1, kOther) = 900;  // east, where the others point north
  testing::BindUnitServices(model);
  BindProgramGains();
  // Without a worker gain the pass runs on one thread with the window's.
  UnitRadioValues().WorkerAntennaGain = nullptr;
  const std::vector<uint8_t> alone = testing::RunLinkStatus(model, 8);
  BindProgramGains();
  int64_t windowGains = 0;
  LinkRunHooks hooks;
  hooks.Progress = [&](int32_t) {
    // Some milliseconds of a link window's gains along a profile.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(15);
    while (std::chrono::steady_clock::now() < until) {
      network::GetUnitAntennaGain(1, kOther, static_cast<float>(windowGains % 360), 0.5f);
      ++windowGains;
    }
    return true;
  };
  // A few passes: the gains meet the workers' at chance moments.
  for (int pass = 0; pass < 4; ++pass) {
    const std::vector<uint8_t> beside = testing::RunLinkStatus(model, 8, -1, hooks);
    EXPECT_TRUE(beside == alone) << "pass " << pass;
  }
  EXPECT_GT(windowGains, 0);
  ResetBeamNetwork();
}

TEST(LinkLineClass, DefaultStylesByMargin) {
  const std::array<uint8_t, 4> defaults{0, 175, 181, 129};
  struct Case {
    int margin;
    int lineClass;
  } cases[] = {{-30, 1}, {-7, 1}, {-6, 2}, {-4, 2}, {-3, 3}, {2, 3}, {3, 4}, {5, 4}, {6, 5}, {8, 5}, {9, 6}, {40, 6}};
  for (const Case& c : cases)
    EXPECT_EQ(LinkClassInNet(static_cast<uint8_t>(c.margin + 50), 0, 256, 0, defaults), c.lineClass) << c.margin;
  // Colours off: no class.
  const std::array<uint8_t, 4> off{0, 47, 53, 1};
  for (const Case& c : cases) EXPECT_EQ(LinkClassInNet(static_cast<uint8_t>(c.margin + 50), 0, 256, 0, off), 0);
}

TEST(LinkLineClass, RelayNetsByConnectivity) {
  const std::array<uint8_t, 4> defaults{0, 175, 181, 129};
  struct Case {
    uint8_t r;
    int lineClass;
  } cases[] = {{50, 6}, {49, 5}, {48, 4}, {45, 4}, {0, 2}};
  for (const Case& c : cases) EXPECT_EQ(LinkClassInNet(99, c.r, 258, 3, defaults), c.lineClass) << int(c.r);
  // A cluster without relays is classed by quality.
  EXPECT_EQ(LinkClassInNet(99, 0, 258, 0, defaults), 6);
  const std::array<uint8_t, 4> redOff{0, 47, 181, 129};
  EXPECT_EQ(LinkClassInNet(99, 0, 258, 3, redOff), 0);
}

TEST(LinkLineClass, NetsCombineInIndexOrder) {
  network::NetworkModel model;
  network::AllocateNetworkArrays(model, 3, 2, 1);
  const std::array<uint8_t, 4> s{0, 175, 181, 129};
  LinkStatusCubeRecord cube;
  ASSERT_TRUE(cube.Reset(3, 2));
  auto classOf = [&](std::array<int, 3> margins, std::array<int16_t, 3> flags) {
    for (int n = 1; n <= 3; ++n) {
      cube(n, 2, 1) = static_cast<uint8_t>(margins[n - 1] == 999 ? 0 : margins[n - 1] + 50);
      model.Nets[n].TopologyFlags = flags[n - 1];
    }
    return LinkLineClass(cube, model, 1, 2, s);
  };
  EXPECT_EQ(classOf({9, -30, 999}, {256, 256, 256}), 1);  // the lower class
  EXPECT_EQ(classOf({9, -30, 999}, {256, 0, 256}), 6);    // the hidden net does not count
  EXPECT_EQ(classOf({999, 999, 999}, {256, 256, 256}), 0);
  const std::array<uint8_t, 4> noYellow{0, 175, 53, 129};
  for (int n = 1; n <= 3; ++n) model.Nets[n].TopologyFlags = 256;
  cube(1, 2, 1) = 45;  // red, class 2
  cube(2, 2, 1) = 50;  // yellow off: 0, which resets
  cube(3, 2, 1) = 57;  // green, class 5 replaces it
  EXPECT_EQ(LinkLineClass(cube, model, 1, 2, noYellow), 5);
}

TEST(LinkLineStyle, ColoursAreBgrAndShadowsWider) {
  EXPECT_EQ(LinkLineStyleOf(1).Color, 0x0000FF);
  EXPECT_EQ(LinkLineStyleOf(3).Color, 0x00FFFF);
  EXPECT_EQ(LinkLineStyleOf(3).ShadowColor, 0x003C50);
  EXPECT_EQ(LinkLineStyleOf(6).Width, 2);
  EXPECT_EQ(LinkLineStyleOf(6).ShadowWidth, 4);
  EXPECT_TRUE(LinkLineStyleOf(2).Dotted);
  EXPECT_FALSE(LinkLineStyleOf(5).Dotted);
}

}  // namespace
}  // namespace radiolink

namespace radiolink {
namespace {

// The program-wide run starts job 20 and leaves it running. Its maximum is
// the pairs of enabled units, twice in mode 0 (the drawing fills the second
// half), so its part of the bar ends at 50 % in mode 0 and full otherwise.
// A disabled unit is in no pair: the maximum counted every unit, and with one
// of four disabled the first half ended at 25 %.
TEST_F(LinkStatusTest, ProgramWideRunStartsTheJobAndScalesTheProgress) {
  network::ResetNetworkState();
  network::AllocateNetworkArrays(3, 4, 1);
  struct Case {
    int16_t mode;
    int enabled;  // units 1 .. enabled are enabled
    float maximum;
    int lastShown;  // the bar's percentage as the run leaves it
  } cases[] = {{0, 4, 12, 50}, {-1, 4, 6, 100}, {0, 3, 6, 50}, {-1, 3, 3, 100}};
  for (Case c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", " << c.enabled << " units enabled");
    network::NetworkStateRecord& s = network::NetworkState();
    for (int u = 1; u <= 4; ++u) {
      s.Units[size_t(u)].Longitude = 0.1f * float(u);
      s.Units[size_t(u)].Latitude = 0.5f;
      s.Units[size_t(u)].Flags = int16_t(u <= c.enabled ? 1 : 0);
    }
    testsupport::BarRecorder bar;
    core::JobControlSink jobs;
    int16_t mode = c.mode;
    ASSERT_TRUE(ComputeAllLinks(mode, jobs));
    EXPECT_EQ(core::JobState(), 20);
    EXPECT_FLOAT_EQ(core::JobControl().ProgressMaximum, c.maximum);
    ASSERT_FALSE(bar.shown.empty());
    EXPECT_EQ(bar.shown.back(), c.lastShown) << ::testing::PrintToString(bar.shown);
    EXPECT_EQ(LinkStatusCube().Nets(), 3);
    EXPECT_EQ(LinkStatusCube().Units(), 4);
  }
  core::ResetJobControl();
  network::ResetNetworkState();
  LinkStatusCube().Shrink();
}

// With too little memory for the link statuses of the largest network the
// program holds (50 nets of 2000 units), the run stops with a readable
// message: every letter of it shown, none turned into the code page's '?'.
// The address space is limited to what the process uses plus 64 MB, so the
// 200 MB status cube cannot be had on any machine. Exits 0 when so.
[[noreturn]] void RunLinksWithoutMemory() {
  network::ResetNetworkState();
  network::NetworkState().NetCount = network::kMaxNets;
  network::NetworkState().UnitCount = network::kMaxUnits;
  if (!testsupport::LimitAddressSpaceToUsedPlus(64ll << 20)) std::_Exit(3);
  int16_t mode = -1;
  core::QuietJobSink sink;
  const bool ran = ComputeAllLinks(mode, sink);
  const QString shown = sink.messages.size() == 1 ? sink.messages[0] : QString();
  // "not enough memory for the status of all the links"
  const bool readable = shown.contains(QStringLiteral(u"ارتباطات")) && !shown.contains(QLatin1Char('?'));
  std::_Exit(!ran && readable ? 0 : 1);
}

TEST(ComputeAllLinksMemory, ACubeThatCannotBeHadIsToldInReadableWords) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators end the process instead of failing the allocation";
#else
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(RunLinksWithoutMemory(), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
}  // namespace radiolink

namespace radiolink {
namespace {

struct Drawn {
  int32_t color;
  int width;
  bool dotted;
};

TEST(DrawNetworkLinks, ShadowThenLineByClassOnlyWhereBothEndsShow) {
  network::NetworkModel model;
  network::AllocateNetworkArrays(model, 1, 4, 1);
  LinkStatusCubeRecord cube;
  ASSERT_TRUE(cube.Reset(1, 4));
  cube(1, 2, 1) = 59;  // +9 dB: class 6
  cube(1, 3, 1) = 44;  // -6 dB: class 2
  cube(1, 4, 1) = 60;  // unit 4 is outside the picture
  std::vector<Drawn> drawn;
  LinkLinePicture picture;
  picture.UnitPixel = [](int16_t u, double& x, double& y) {
    x = 10.0 * u;
    y = 5;
    return u != 4;
  };
  picture.DrawLine = [&](double, double, double, double, int32_t c, int w, bool d) { drawn.push_back({c, w, d}); };
  std::array<uint8_t, 4> styles{0, 175, 181, 129};
  ASSERT_TRUE(DrawNetworkLinks(cube, model, styles, {picture}, nullptr));
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[0].color, 0x003C00);  // class 6: shadow 4 wide, then green 2 wide
  EXPECT_EQ(drawn[0].width, 4);
  EXPECT_EQ(drawn[1].color, 0x00FF00);
  EXPECT_EQ(drawn[1].width, 2);
  EXPECT_EQ(drawn[2].color, 0x00003C);  // class 2: shadow 3 wide, dotted red 1 wide
  EXPECT_EQ(drawn[2].width, 3);
  EXPECT_TRUE(drawn[3].dotted);

  drawn.clear();
  styles[3] = 128;  // no dark background: no shadows
  DrawNetworkLinks(cube, model, styles, {picture}, nullptr);
  EXPECT_EQ(drawn.size(), 2u);

  drawn.clear();
  styles = {0, 47, 53, 1};  // the three show bits clear: no lines
  DrawNetworkLinks(cube, model, styles, {picture}, nullptr);
  EXPECT_TRUE(drawn.empty());

  // Stop at the first progress report.
  drawn.clear();
  EXPECT_FALSE(DrawNetworkLinks(cube, model, {0, 175, 181, 129}, {picture}, [](int32_t) { return false; }, -1));
  EXPECT_TRUE(drawn.empty());
}

}  // namespace
}  // namespace radiolink
