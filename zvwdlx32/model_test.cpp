// The propagation model against the reference figures of two published
// implementations (cases with every elevation listed), the loss at every
// point, the outputs of the record, and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "zvwdlx32/model.h"
#include "zvwdlx32/model_cases.h"
#include "zvwdlx32/model_itm.h"

// The model record is packed: its members are compared as values (+r.PathLoss),
// since the test macros bind references and a packed double may be misaligned.

namespace {

using zvitmcases::Case;

std::string SharedItm(const std::string& name) {
  std::string dir = ZV_SHARED_DIR;
  if (const char* env = std::getenv("ZV_SHARED_DIR"); env && *env) dir = env;
  return dir + "/itm/" + name;
}

bool HaveReference() { return std::ifstream(SharedItm("cases.txt")).good(); }

#define REQUIRE_REFERENCE() \
  if (!HaveReference()) GTEST_SKIP() << "reference figures " << SharedItm("") << " not found; skipping"

const std::vector<Case>& Cases() {
  static std::vector<Case> cases = zvitmcases::ReadCases(SharedItm("cases.txt"));
  return cases;
}

const Case* FindCase(const std::string& id) {
  for (const Case& c : Cases())
    if (c.id == id) return &c;
  return nullptr;
}

constexpr double kLossToleranceDb = 0.05;

// Far-end loss of prefix n (points 0..n) with the spacing scaled.
double FarEndLoss(const Case& c, int n, double spacingScale) {
  std::vector<double> profile = c.Profile();
  profile[1] = n;
  profile[2] *= spacingScale;
  ModelRecord record = c.Record(n);
  LRnew(profile.data(), nullptr, nullptr, nullptr, nullptr, &record);
  return record.PathLoss;
}

// Where truncations of distances to profile indexes make the loss depend on
// the last bit of the spacing (fp_jump_db > 0), the reference's value must be
// one of the model's branches: the loss with the spacing as given or scaled
// by 1 -+ 1e-12 (the scaling the reference used to find the jump).
::testing::AssertionResult ReferenceIsOneOfTheBranches(const Case& c, int n, double loss, double refLoss) {
  double branches[3] = {loss, FarEndLoss(c, n, 1.0 - 1e-12), FarEndLoss(c, n, 1.0 + 1e-12)};
  for (double b : branches)
    if (std::fabs(b - refLoss) <= kLossToleranceDb) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "reference " << refLoss << " dB is none of the branches " << branches[0]
                                       << ", " << branches[1] << ", " << branches[2] << " dB";
}

// Every case: loss, region and warnings as the primary reference gives them,
// and the intermediate values the loss rests on.
TEST(ModelReference, EveryCaseMatchesTheReference) {
  REQUIRE_REFERENCE();
  auto refs = zvitmcases::ReadReference(SharedItm("reference.txt"), "ntia14");
  ASSERT_GE(Cases().size(), 30u);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(refs.count(c.id));
    const auto& ref = refs[c.id];
    std::vector<double> profile = c.Profile();
    ModelRecord record = c.Record(c.n);
    LRnew(profile.data(), nullptr, nullptr, nullptr, nullptr, &record);
    double fpJump = ref.Num("fp_jump_db");
    if (fpJump > 0) EXPECT_TRUE(ReferenceIsOneOfTheBranches(c, c.n, +record.PathLoss, ref.Num("A_db")));
    else EXPECT_NEAR(+record.PathLoss, ref.Num("A_db"), kLossToleranceDb);
    EXPECT_EQ(record.WarningCode, ref.Warn());
    EXPECT_NEAR(+record.FreeSpaceLoss, ref.Num("A_fs_db"), 0.001);

    zvitm::ItmValues v;
    ASSERT_TRUE(zvitm::PointToPoint(profile.data(), c.Record(c.n), v));
    EXPECT_EQ(v.region, ref.Mode());
    EXPECT_EQ(v.A_db, +record.PathLoss);  // no clutter: the record carries the model's loss
    if (fpJump > 0) continue;
    // Intermediate values, with tolerances at the reference's printed precision.
    EXPECT_NEAR(v.A_ref_db, ref.Num("A_ref_db"), 0.05);
    EXPECT_NEAR(v.N_s, ref.Num("N_s"), 0.001);
    EXPECT_NEAR(v.h_sys_m, ref.Num("h_sys_m"), 0.005);
    EXPECT_NEAR(v.gamma_e_per_m, ref.Num("gamma_e"), 1e-12);
    EXPECT_NEAR(v.delta_h_m, ref.Num("delta_h_m"), 0.01);
    for (int j = 0; j < 2; ++j) {
      EXPECT_NEAR(v.d_hzn_m[j], ref.Num("d_hzn_m", j), 0.1);
      EXPECT_NEAR(v.theta_hzn_rad[j] * 1000.0, ref.Num("theta_hzn_mrad", j), 0.001);
      EXPECT_NEAR(v.h_e_m[j], ref.Num("h_e_m", j), 0.01);  // D10, D16: the printed h_e differs by 0.005
    }
    // The record's outputs are the model's own values.
    EXPECT_EQ(+record.HorizonDistanceA, v.d_hzn_m[0]);
    EXPECT_EQ(+record.HorizonAngleB, v.theta_hzn_rad[1]);
    EXPECT_EQ(+record.EffectiveCurvature, v.gamma_e_per_m);
    EXPECT_EQ(+record.ObstructionLoss, v.A_ref_db);
  }
}

// The loss at every point of three cases, as the reference computes it by
// one run per prefix; it includes the extreme values behind a sharp ridge.
TEST(ModelReference, LossAtEveryPointMatchesTheReference) {
  REQUIRE_REFERENCE();
  for (const char* id : {"D05", "D08", "L05"}) {
    SCOPED_TRACE(id);
    const Case* c = FindCase(id);
    ASSERT_NE(c, nullptr);
    auto rows = zvitmcases::ReadPerPoint(SharedItm(std::string("perpoint-") + id + ".txt"));
    ASSERT_EQ(static_cast<int>(rows.size()), c->n);
    std::vector<double> profile = c->Profile();
    std::vector<double> out(kProfileArraySize, -1.0);
    ModelRecord record = c->Record(0);
    LRnew(profile.data(), out.data(), nullptr, nullptr, nullptr, &record);
    EXPECT_EQ(out[3], 0.0);  // point 0: no path
    double largest = 0, largestRef = 0;
    for (const auto& row : rows) {
      double loss = out[row.i + 3];
      largest = std::max(largest, loss);
      largestRef = std::max(largestRef, row.A_db);
      if (row.fp_jump_db > 0) {
        ASSERT_TRUE(ReferenceIsOneOfTheBranches(*c, row.i, loss, row.A_db)) << "point " << row.i;
        continue;
      }
      ASSERT_NEAR(loss, row.A_db, kLossToleranceDb) << "point " << row.i;
      // Region and warnings of the same prefix as one far-end run gives them.
      std::vector<double> prefix = profile;
      prefix[1] = row.i;
      zvitm::ItmValues v;
      zvitm::PointToPoint(prefix.data(), c->Record(row.i), v);
      ASSERT_EQ(v.region, row.mode) << "point " << row.i;
      ASSERT_EQ(v.warnings, row.warn) << "point " << row.i;
    }
    EXPECT_EQ(+record.PathLoss, out[c->n + 3]);
    // The extreme values behind the ridges (294 dB in D05, 392 dB in D08).
    EXPECT_NEAR(largest, largestRef, 0.05);
  }
}

// A rough profile with a ridge, made from a fixed sum of sinusoids.
std::vector<double> RoughProfile(int n, double dx) {
  std::vector<double> p(kProfileArraySize, 0.0);
  p[1] = n;
  p[2] = dx;
  for (int i = 0; i <= n; ++i) {
    double x = i * dx;
    double z = 300.0 + 90.0 * std::sin(x / 7000.0) + 30.0 * std::sin(x / 1900.0 + 1.0) + 9.0 * std::sin(x / 430.0);
    if (std::abs(i - n / 3) < 3) z += 180.0;
    p[i + 3] = std::round(z * 10.0) / 10.0;
  }
  return p;
}

ModelRecord BaseRecord() { return zvitmcases::TypicalRecord(); }

// The every-point run reuses the prefix work; its results must be exactly
// those of one far-end call per prefix, for every kind of record.
TEST(ModelEveryPoint, EqualsOneCallPerPrefixExactly) {
  struct Variant {
    const char* name;
    void (*apply)(ModelRecord&);
  };
  const Variant variants[] = {
      {"plain", [](ModelRecord&) {}},
      {"mobile 90 %", [](ModelRecord& r) { r.VariabilityMode = 2; r.TimePercent = r.LocationPercent = 90; }},
      {"broadcast +20", [](ModelRecord& r) { r.VariabilityMode = 23; r.FrequencyMHz = 2400; }},
      {"receiver altitude", [](ModelRecord& r) { r.AntennaHeightB = kAltitudeMarkM + 420.0; }},
      {"urban share", [](ModelRecord& r) { r.UrbanLoss = 40; }},
  };
  std::vector<double> profile = RoughProfile(600, 45.0);
  for (const Variant& variant : variants) {
    SCOPED_TRACE(variant.name);
    ModelRecord r = BaseRecord();
    variant.apply(r);
    std::vector<double> every(kProfileArraySize, 0.0);
    ModelRecord all = r;
    all.PointLossMode = 0;
    LRnew(profile.data(), every.data(), nullptr, nullptr, nullptr, &all);
    for (int i = 1; i <= 600; ++i) {
      std::vector<double> prefix = profile;
      prefix[1] = i;
      ModelRecord one = r;
      one.PointLossMode = i;
      LRnew(prefix.data(), nullptr, nullptr, nullptr, nullptr, &one);
      ASSERT_EQ(+one.PathLoss, every[i + 3]) << "point " << i;
    }
  }
}

// The terrain irregularity orders only the samples beyond bounds (the last
// prefix's deciles, or every fourth sample's) and falls back to ordering all
// of them; whichever way it goes, the value is that of ordering all samples
// (bounds that let every sample through).
TEST(ModelEveryPoint, TerrainIrregularityIsTheSameWhateverTheBounds) {
  std::mt19937 gen(77);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double dx = 30.0;
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    const int n = 40 + 25 * trial;
    std::vector<double> z(n + 1);
    for (int i = 0; i <= n; ++i) {
      z[i] = 200.0 + 50.0 * std::sin(i / 37.0) + 20.0 * unit(gen);
      // Spikes every fourth point: the samples every fourth sample takes hold
      // all of the highest values, so its bounds let too few through.
      if (trial % 3 == 0 && i % 4 == 0) z[i] += 100.0 + unit(gen);
      if (trial % 3 == 1 && i % 4 == 0) z[i] = std::round(z[i] / 10.0) * 10.0;  // ties
    }
    // The spikes meet the samples when these fall on the points: step 1.
    const double x1 = trial % 3 == 0 ? 0.0 : unit(gen) * 0.2 * n * dx;
    const double x2 = trial % 3 == 0 ? std::min(n, 244) * dx : n * dx - unit(gen) * 0.2 * n * dx;
    zvitm::DeltaHHint everything;
    everything.valid = true;
    everything.upperGuard = -INFINITY;
    everything.lowerGuard = INFINITY;
    const double all = zvitm::ComputeDeltaH(z.data(), n, dx, x1, x2, &everything);
    EXPECT_EQ(zvitm::ComputeDeltaH(z.data(), n, dx, x1, x2, nullptr), all);
    zvitm::DeltaHHint tooTight;
    tooTight.valid = true;
    tooTight.upperGuard = 1e9;
    tooTight.lowerGuard = -1e9;
    EXPECT_EQ(zvitm::ComputeDeltaH(z.data(), n, dx, x1, x2, &tooTight), all);
  }
}

// Profile, clutter tables and land-cover classes come back unchanged; the
// per-point array is written only over the profile's points.
TEST(ModelRecordOutputs, InputsComeBackUnchanged) {
  std::vector<double> profile = RoughProfile(300, 30.0);
  std::vector<double> profileCopy = profile;
  std::vector<double> heights = {0, 15, 25, 15, 15, 15, 10, 5, 1, 1, 1, 1, 0, 10, 30, 0};
  std::vector<double> densities = {0, 1, 0.6, 1, 0.6, 0.7, 0.7, 0.1, 0.1, 0.1, 0.05, 0, 0, 1, 2, 0};
  std::vector<double> heightsCopy = heights, densitiesCopy = densities;
  std::vector<uint8_t> classes(kProfileArraySize, 5);
  std::vector<uint8_t> classesCopy = classes;
  std::vector<double> out(kProfileArraySize, -7.0);
  ModelRecord r = BaseRecord();
  r.PointLossMode = 0;
  LRnew(profile.data(), out.data(), heights.data(), densities.data(), classes.data(), &r);
  EXPECT_EQ(profile, profileCopy);
  EXPECT_EQ(heights, heightsCopy);
  EXPECT_EQ(densities, densitiesCopy);
  EXPECT_EQ(classes, classesCopy);
  EXPECT_EQ(out[2], -7.0);
  EXPECT_EQ(out[300 + 4], -7.0);
  EXPECT_EQ(out[300 + 3], +r.PathLoss);
}

// Mode code and scatter flag as the link report reads them, on paths whose
// region the reference gives.
TEST(ModelRecordOutputs, ModeCodeAndScatterFlag) {
  REQUIRE_REFERENCE();
  struct Row {
    const char* id;
    int32_t modeCode, scatter;
  };
  // L01: clear line of sight; L09: a hill blocks the ray, line-of-sight region;
  // D05: knife edge, diffraction; T01: 200 km over the sea, troposcatter.
  for (Row row : {Row{"L01", 1, 0}, Row{"L09", 0, 0}, Row{"D05", 0, 0}, Row{"T01", 0, 1}}) {
    const Case* c = FindCase(row.id);
    ASSERT_NE(c, nullptr);
    std::vector<double> profile = c->Profile();
    ModelRecord r = c->Record(c->n);
    LRnew(profile.data(), nullptr, nullptr, nullptr, nullptr, &r);
    EXPECT_EQ(r.PropagationModeCode, row.modeCode) << row.id;
    EXPECT_EQ(r.ScatterFlag, row.scatter) << row.id;
  }
}

// The constants of the record's inputs are kept between calls on a thread:
// after a call, a change of any one input gives what the first call on a
// fresh thread gives, bit for bit.
TEST(ModelRecordOutputs, EachInputChangeBetweenCallsIsSeen) {
  struct Change {
    const char* name;
    void (*apply)(ModelRecord&);
  };
  const Change changes[] = {
      {"frequency", [](ModelRecord& r) { r.FrequencyMHz = 900; }},
      {"refractivity", [](ModelRecord& r) { r.SurfaceRefractivity = 330; }},
      {"permittivity", [](ModelRecord& r) { r.GroundPermittivity = 4; }},
      {"conductivity", [](ModelRecord& r) { r.GroundConductivity = 0.05; }},
      {"polarisation", [](ModelRecord& r) { r.Polarization = 0; }},
      {"climate", [](ModelRecord& r) { r.Climate = 1; }},
      {"variability mode", [](ModelRecord& r) { r.VariabilityMode = 1; }},
      {"height A", [](ModelRecord& r) { r.AntennaHeightA = 45; }},
      {"height B", [](ModelRecord& r) { r.AntennaHeightB = kAltitudeMarkM + 700; }},
      {"time", [](ModelRecord& r) { r.TimePercent = 50; }},
      {"location", [](ModelRecord& r) { r.LocationPercent = 50; }},
      {"situation", [](ModelRecord& r) { r.SituationPercent = 50; }},
      {"out of the domain", [](ModelRecord& r) { r.TimePercent = 100; }},
  };
  std::vector<double> profile = RoughProfile(300, 30.0);
  for (const Change& c : changes) {
    ModelRecord base = BaseRecord();
    base.PointLossMode = 300;
    base.VariabilityMode = 3;  // broadcast: time, location and situation all count
    base.TimePercent = 90;
    base.LocationPercent = 80;
    base.SituationPercent = 70;
    ModelRecord changed = base;
    c.apply(changed);
    ModelRecord first = base, second = changed, fresh = changed;
    LRnew(profile.data(), nullptr, nullptr, nullptr, nullptr, &first);
    LRnew(profile.data(), nullptr, nullptr, nullptr, nullptr, &second);
    std::thread([&] { LRnew(profile.data(), nullptr, nullptr, nullptr, nullptr, &fresh); }).join();
    EXPECT_EQ(std::memcmp(&second, &fresh, sizeof second), 0) << c.name;
    EXPECT_NE(+second.PathLoss, +first.PathLoss) << c.name << ": the change shows in the loss";
  }
}

// Far-end calls on one thread carry what they learn to the next (the record's
// constants, where the last deciles of the terrain irregularity lay): every
// result is still the one a first call on a fresh thread gives, in whatever
// order the paths come, from neighbouring paths to unrelated ones.
TEST(ModelRecordOutputs, FarEndResultsDoNotDependOnEarlierCalls) {
  std::mt19937 gen(4242);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<std::vector<double>> profiles;
  std::vector<double> base = RoughProfile(700, 40.0);
  for (int k = 0; k < 48; ++k) {
    std::vector<double> p = base;
    const int n = k % 4 == 3 ? 5 + k : 300 + 8 * k;  // some short paths, most growing like a row of cells
    p[1] = n;
    if (k % 6 == 5) {  // an unrelated path: flat with a spike, or rough
      for (int i = 0; i <= n; ++i) p[i + 3] = k % 12 == 5 ? (i == n / 2 ? 900.0 : 100.0) : 500.0 * unit(gen);
    }
    profiles.push_back(p);
  }
  ModelRecord record = BaseRecord();
  std::vector<ModelRecord> inTurn;
  for (const auto& p : profiles) {
    ModelRecord r = record;
    r.PointLossMode = static_cast<int32_t>(p[1]);
    LRnew(p.data(), nullptr, nullptr, nullptr, nullptr, &r);
    inTurn.push_back(r);
  }
  for (size_t k = 0; k < profiles.size(); ++k) {
    ModelRecord fresh = record;
    fresh.PointLossMode = static_cast<int32_t>(profiles[k][1]);
    std::thread([&] { LRnew(profiles[k].data(), nullptr, nullptr, nullptr, nullptr, &fresh); }).join();
    EXPECT_EQ(std::memcmp(&fresh, &inTurn[k], sizeof fresh), 0) << "path " << k;
  }
}

// An antenna height marked by 100000 is an altitude above sea level.
TEST(ModelRecordOutputs, MarkedHeightIsAnAltitude) {
  std::vector<double> profile = RoughProfile(400, 50.0);
  ModelRecord plain = BaseRecord();
  plain.PointLossMode = 400;
  LRnew(profile.data(), nullptr, nullptr, nullptr, nullptr, &plain);
  ModelRecord marked = plain;
  marked.AntennaHeightA = kAltitudeMarkM + profile[3] + 30.0;
  marked.AntennaHeightB = kAltitudeMarkM + profile[400 + 3] + 10.0;
  LRnew(profile.data(), nullptr, nullptr, nullptr, nullptr, &marked);
  EXPECT_NEAR(+marked.PathLoss, +plain.PathLoss, 1e-9);
  // An altitude below the ground puts the antenna at the lowest height the model takes.
  marked.AntennaHeightB = kAltitudeMarkM + profile[400 + 3] - 50.0;
  LRnew(profile.data(), nullptr, nullptr, nullptr, nullptr, &marked);
  EXPECT_LT(+marked.PathLoss, 1000.0);
  EXPECT_NE(marked.WarningCode & zvitm::kWarnRxHeight, 0);
}

// Urban and forest losses: from the record's shares, or from the land-cover
// class at each end with the clutter tables; they add to the path loss.
TEST(ModelRecordOutputs, UrbanForestAndClutterLosses) {
  std::vector<double> profile = RoughProfile(200, 25.0);
  std::vector<double> heights = {0, 15, 25, 15, 15, 15, 10, 5, 1, 1, 1, 1, 0, 10, 30, 0};
  std::vector<double> densities = {0, 1, 0.6, 1, 0.6, 0.7, 0.7, 0.1, 0.1, 0.1, 0.05, 0, 0, 1, 2, 0};
  std::vector<uint8_t> classes(kProfileArraySize, 15);
  ModelRecord base = BaseRecord();
  base.PointLossMode = 200;
  ModelRecord none = base;
  LRnew(profile.data(), nullptr, heights.data(), densities.data(), classes.data(), &none);
  EXPECT_EQ(+none.UrbanLoss, 0.0);
  EXPECT_EQ(+none.ForestLoss, 0.0);

  ModelRecord urban = base;
  urban.UrbanLoss = 50;  // half the path in town
  LRnew(profile.data(), nullptr, heights.data(), densities.data(), classes.data(), &urban);
  EXPECT_GT(+urban.UrbanLoss, 1.0);
  EXPECT_EQ(+urban.ForestLoss, 0.0);
  EXPECT_NEAR(+urban.PathLoss, +none.PathLoss + +urban.UrbanLoss, 1e-9);
  ModelRecord urbanAll = base;
  urbanAll.UrbanLoss = 100;
  LRnew(profile.data(), nullptr, heights.data(), densities.data(), classes.data(), &urbanAll);
  EXPECT_NEAR(+urbanAll.UrbanLoss, 2.0 * +urban.UrbanLoss, 1e-9);

  classes[200 + 3] = 14;  // receiver among high buildings (30 m), antenna at 10 m
  classes[3] = 1;         // transmitter in needle-leaf forest (15 m), antenna at 30 m
  ModelRecord landCover = base;
  LRnew(profile.data(), nullptr, heights.data(), densities.data(), classes.data(), &landCover);
  EXPECT_GT(+landCover.UrbanLoss, 10.0);
  EXPECT_EQ(+landCover.ForestLoss, 0.0);  // the antenna stands well above its trees
  EXPECT_NEAR(+landCover.PathLoss, +none.PathLoss + +landCover.UrbanLoss, 1e-9);
  // The statistical part is what remains after the named parts.
  double statistical = landCover.PathLoss - landCover.UrbanLoss - landCover.ForestLoss -
                       landCover.ObstructionLoss - landCover.FreeSpaceLoss;
  EXPECT_LT(std::fabs(statistical), 30.0);
}

// Values outside the model's domain: a warning code with the reason and a
// loss of 1000 dB, never a crash.
TEST(ModelBadInput, OutOfDomainGivesAThousandDecibelsAndTheReason) {
  struct Row {
    const char* what;
    void (*apply)(ModelRecord&, std::vector<double>&);
    int32_t reason;
  };
  const Row rows[] = {
      {"frequency 10 MHz", [](ModelRecord& r, std::vector<double>&) { r.FrequencyMHz = 10; }, zvitm::kErrFrequency},
      {"frequency NaN", [](ModelRecord& r, std::vector<double>&) { r.FrequencyMHz = std::nan(""); }, zvitm::kErrFrequency},
      {"height 0.2 m", [](ModelRecord& r, std::vector<double>&) { r.AntennaHeightA = 0.2; }, zvitm::kErrHeight},
      {"height 5000 m", [](ModelRecord& r, std::vector<double>&) { r.AntennaHeightB = 5000; }, zvitm::kErrHeight},
      {"refractivity 200", [](ModelRecord& r, std::vector<double>&) { r.SurfaceRefractivity = 200; }, zvitm::kErrRefractivity},
      {"permittivity 0.5", [](ModelRecord& r, std::vector<double>&) { r.GroundPermittivity = 0.5; }, zvitm::kErrGround},
      {"conductivity 0", [](ModelRecord& r, std::vector<double>&) { r.GroundConductivity = 0; }, zvitm::kErrGround},
      {"climate 8", [](ModelRecord& r, std::vector<double>&) { r.Climate = 8; }, zvitm::kErrClimate},
      {"polarisation 2", [](ModelRecord& r, std::vector<double>&) { r.Polarization = 2; }, zvitm::kErrPolarization},
      {"mode 4", [](ModelRecord& r, std::vector<double>&) { r.VariabilityMode = 4; }, zvitm::kErrVariabilityMode},
      {"mode -1", [](ModelRecord& r, std::vector<double>&) { r.VariabilityMode = -1; }, zvitm::kErrVariabilityMode},
      {"time 100 %", [](ModelRecord& r, std::vector<double>&) { r.TimePercent = 100; }, zvitm::kErrPercent},
      {"situation 0 %", [](ModelRecord& r, std::vector<double>&) { r.SituationPercent = 0; }, zvitm::kErrPercent},
      {"count 2003", [](ModelRecord&, std::vector<double>& p) { p[1] = 2003; }, zvitm::kErrProfile},
      {"count -1", [](ModelRecord&, std::vector<double>& p) { p[1] = -1; }, zvitm::kErrProfile},
      {"count NaN", [](ModelRecord&, std::vector<double>& p) { p[1] = std::nan(""); }, zvitm::kErrProfile},
      {"count 0", [](ModelRecord&, std::vector<double>& p) { p[1] = 0; }, zvitm::kErrProfile},
      {"spacing 0", [](ModelRecord&, std::vector<double>& p) { p[2] = 0; }, zvitm::kErrProfile},
      {"elevation inf", [](ModelRecord&, std::vector<double>& p) { p[50] = INFINITY; }, zvitm::kErrProfile},
      // The elevations are checked two at a time and the last one alone:
      // bad values at the first, an odd, an even and the last point.
      {"elevation 20000 at point 0", [](ModelRecord&, std::vector<double>& p) { p[3] = 20000; }, zvitm::kErrProfile},
      {"elevation -20000 at point 1", [](ModelRecord&, std::vector<double>& p) { p[4] = -20000; }, zvitm::kErrProfile},
      {"elevation NaN at point 60", [](ModelRecord&, std::vector<double>& p) { p[63] = std::nan(""); },
       zvitm::kErrProfile},
      {"elevation -inf at the last point", [](ModelRecord&, std::vector<double>& p) { p[103] = -INFINITY; },
       zvitm::kErrProfile},
      // A far-end call checks the elevations from its scan's block extremes
      // (a NaN only through the running sum): a NaN opening a block, and a
      // bad record with a bad elevation (both reasons).
      {"elevation NaN at point 16", [](ModelRecord&, std::vector<double>& p) { p[19] = std::nan(""); },
       zvitm::kErrProfile},
      {"frequency 10 MHz and elevation NaN at point 33",
       [](ModelRecord& r, std::vector<double>& p) {
         r.FrequencyMHz = 10;
         p[36] = std::nan("");
       },
       zvitm::kErrFrequency | zvitm::kErrProfile},
      {"elevation NaN at the last of 99 points",
       [](ModelRecord&, std::vector<double>& p) {
         p[1] = 98;
         p[101] = std::nan("");
       },
       zvitm::kErrProfile},
      {"path 15 km below the sea",
       [](ModelRecord&, std::vector<double>& p) {
         for (int i = 3; i <= 103; ++i) p[i] -= 15000.0;
       },
       zvitm::kErrRefractivity},
  };
  for (const Row& row : rows) {
    int32_t everyPointCode = 0;
    for (int32_t pointLossMode : {0, 100}) {
      SCOPED_TRACE(std::string(row.what) + (pointLossMode == 0 ? ", every point" : ", far end"));
      std::vector<double> profile = RoughProfile(100, 30.0);
      ModelRecord r = BaseRecord();
      r.PointLossMode = pointLossMode;
      row.apply(r, profile);
      std::vector<double> out(kProfileArraySize, -7.0);
      LRnew(profile.data(), out.data(), nullptr, nullptr, nullptr, &r);
      EXPECT_EQ(+r.PathLoss, kModelFailureLossDb);
      EXPECT_NE(r.WarningCode & zvitm::kWarnCannotCompute, 0);
      EXPECT_EQ(r.WarningCode & row.reason, row.reason);
      // Both modes give the same reasons and warnings.
      if (pointLossMode == 0) everyPointCode = r.WarningCode;
      else EXPECT_EQ(+r.WarningCode, everyPointCode);
      if (pointLossMode == 0 && profile[1] >= 1 && profile[1] <= 100) {
        EXPECT_EQ(out[static_cast<size_t>(profile[1]) + 3], kModelFailureLossDb);
      }
      EXPECT_EQ(out[2000], -7.0);
    }
  }
  // No record: nothing happens; no profile: the record says why.
  LRnew(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  ModelRecord r = BaseRecord();
  LRnew(nullptr, nullptr, nullptr, nullptr, nullptr, &r);
  EXPECT_EQ(+r.PathLoss, kModelFailureLossDb);
}

// Inputs near the limits only warn; the loss is computed.
TEST(ModelBadInput, NearTheLimitsOnlyWarns) {
  std::vector<double> profile = RoughProfile(100, 5.0);  // 500 m: shorter than 1 km
  ModelRecord r = BaseRecord();
  r.PointLossMode = 100;
  r.FrequencyMHz = 25;
  r.AntennaHeightA = 0.7;
  r.TimePercent = 99.95;
  LRnew(profile.data(), nullptr, nullptr, nullptr, nullptr, &r);
  EXPECT_LT(+r.PathLoss, 1000.0);
  EXPECT_EQ(r.WarningCode & zvitm::kWarnCannotCompute, 0);
  for (int32_t bit : {zvitm::kWarnFrequency, zvitm::kWarnTxHeight, zvitm::kWarnDistanceTooSmall,
                      zvitm::kWarnExtremeVariability})
    EXPECT_NE(r.WarningCode & bit, 0) << bit;
}

// The corners of the domain, which the checks let through: the model answers
// a finite loss (or refuses with 1000 dB) at the far end and at every point.
TEST(ModelBadInput, CornersOfTheDomainGiveFiniteLosses) {
  struct Row {
    const char* what;
    int n;
    double spacing;
    double (*elevation)(int i);
    void (*apply)(ModelRecord&);
  };
  auto sea = [](int) { return 0.0; };
  auto sawtooth = [](int i) { return i % 2 ? 19999.0 : -19999.0; };
  auto cliff = [](int i) { return i < 3 ? -19999.0 : 19999.0; };
  const Row rows[] = {
      {"spacing 1e-300", 40, 1e-300, sawtooth, [](ModelRecord&) {}},
      {"spacing 1e-320 (subnormal)", 40, 1e-320, sea, [](ModelRecord&) {}},
      {"2002 intervals of 1000 km", kProfileMaxIntervals, 1e6, sea, [](ModelRecord&) {}},
      {"saw-tooth of +-20 km, 20 GHz", 300, 30.0, sawtooth, [](ModelRecord& r) { r.FrequencyMHz = 20000; }},
      {"cliff, 20 MHz, 3000 m masts", 300, 30.0, cliff,
       [](ModelRecord& r) {
         r.FrequencyMHz = 20;
         r.AntennaHeightA = r.AntennaHeightB = 3000;
       }},
      {"half-metre masts, extreme percentages", 300, 30.0, sawtooth,
       [](ModelRecord& r) {
         r.AntennaHeightA = r.AntennaHeightB = 0.5;
         r.TimePercent = 1e-9;
         r.LocationPercent = 100 - 1e-9;
         r.VariabilityMode = 23;
       }},
      {"altitudes 40 km above and 20 km below the ground", 301, 30.0, sawtooth,
       [](ModelRecord& r) {
         r.AntennaHeightA = kAltitudeMarkM + 20000;
         r.AntennaHeightB = kAltitudeMarkM - 0.5;
       }},
      {"refractivity 400, ground 1 and 1e-9 S/m", 300, 30.0, cliff,
       [](ModelRecord& r) {
         r.SurfaceRefractivity = 400;
         r.GroundPermittivity = 1;
         r.GroundConductivity = 1e-9;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<double> profile(kProfileArraySize, 0.0);
    profile[1] = row.n;
    profile[2] = row.spacing;
    for (int i = 0; i <= row.n; ++i) profile[i + 3] = row.elevation(i);
    for (int32_t pointLossMode : {row.n, 0}) {
      ModelRecord r = BaseRecord();
      row.apply(r);
      r.PointLossMode = pointLossMode;
      std::vector<double> out(kProfileArraySize, -7.0);
      LRnew(profile.data(), out.data(), nullptr, nullptr, nullptr, &r);
      ASSERT_TRUE(std::isfinite(+r.PathLoss));
      ASSERT_TRUE(+r.PathLoss == kModelFailureLossDb || (r.WarningCode & zvitm::kWarnCannotCompute) == 0);
      if (pointLossMode == 0) {
        for (int i = 1; i <= row.n; ++i) ASSERT_TRUE(std::isfinite(out[i + 3])) << "point " << i;
      }
    }
  }
}

// Random records and profiles, in and out of the domain: the model always
// answers a finite loss or 1000 dB, and never writes outside the profile.
TEST(ModelBadInput, RandomInputNeverBreaksTheModel) {
  std::mt19937 gen(20261212);
  auto pick = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); };
  for (int trial = 0; trial < 300; ++trial) {
    int n = std::uniform_int_distribution<int>(0, 400)(gen);
    std::vector<double> profile(kProfileArraySize, 0.0);
    profile[1] = n;
    profile[2] = pick(-1.0, 2000.0);
    double base = pick(-500.0, 5000.0);
    for (int i = 0; i <= n; ++i) profile[i + 3] = base + pick(-300.0, 300.0) * (trial % 3);
    ModelRecord r{};
    r.FrequencyMHz = pick(0.0, 30000.0);
    r.SurfaceRefractivity = pick(200.0, 450.0);
    r.GroundPermittivity = pick(0.0, 100.0);
    r.GroundConductivity = pick(-0.1, 5.0);
    r.Polarization = trial % 3;
    r.Climate = trial % 9;
    r.VariabilityMode = std::uniform_int_distribution<int>(-5, 240)(gen);
    r.AntennaHeightA = trial % 7 == 0 ? kAltitudeMarkM + pick(-1000.0, 9000.0) : pick(0.0, 4000.0);
    r.AntennaHeightB = pick(0.0, 1500.0);
    r.TimePercent = pick(-1.0, 101.0);
    r.LocationPercent = pick(0.0, 100.0);
    r.SituationPercent = pick(0.0, 100.0);
    r.PointLossMode = trial % 2 ? n : 0;
    std::vector<double> out(kProfileArraySize, -7.0);
    LRnew(profile.data(), out.data(), nullptr, nullptr, nullptr, &r);
    ASSERT_TRUE(std::isfinite(+r.PathLoss)) << trial;
    ASSERT_TRUE(+r.PathLoss == kModelFailureLossDb || (r.WarningCode & zvitm::kWarnCannotCompute) == 0) << trial;
    for (int i = n + 4; i < kProfileArraySize; ++i) ASSERT_EQ(out[i], -7.0) << trial;
    if (r.PointLossMode == 0) {
      for (int i = 1; i <= n; ++i) ASSERT_TRUE(std::isfinite(out[i + 3])) << trial << " point " << i;
    }
  }
}

}  // namespace
