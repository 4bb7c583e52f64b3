// The propagation-model call: point-loss mode, urban and forest inputs, the
// fixed-elevation threshold, the margin, and the failure path when the model
// cannot be called; and the program-wide call on the real library.
#include "radiolink/modelcall.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <vector>

#include "core/makerlib.h"
#include "core/messages.h"
#include "core/startup.h"
#include "radiolink/linkstate.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/profilestate.h"
#include "testsupport/testsupport.h"

// The model record is packed: its members are compared as values (+r.PathLoss),
// since the test macros bind references and a packed double may be misaligned.

namespace {

// What a stand-in model saw, and the loss it answers.
struct Seen {
  int calls = 0;
  ModelRecord record{};
  double answer = 130.0;
};
// The model is passed as a plain function with no context argument, so what it saw has to live in
// static storage; SetUp clears it before each test.
Seen& StandIn() {
  static Seen seen;
  return seen;
}
// Copies the record before writing the loss. The copy therefore keeps the inputs exactly as the
// model received them, including raised heights that the caller's record no longer shows after the
// call.
void StandInModel(const double*, double*, const double*, const double*, const uint8_t*, ModelRecord* r) {
  StandIn().calls++;
  StandIn().record = *r;
  r->PathLoss = StandIn().answer;
}

struct Messages {
  std::vector<std::pair<QString, int32_t>> shown;
};

class ModelCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StandIn() = Seen{};
    // The sink captures this fixture, so TearDown must put the previous one back before the object
    // is destroyed.
    previous_ = core::SetMessageSink([this](const QString& p, int32_t s) {
      messages_.shown.emplace_back(p, s);
      return core::vbOK;
    });
    profile_.assign(kProfileArraySize, 0.0);
    profile_[1] = 250;
    profile_[2] = 20;
    record_.AntennaHeightA = 30;
    // Just under the threshold of 30 that some tests set, so one call covers both a raised and an
    // untouched height.
    record_.AntennaHeightB = 29.99;
    record_.VariabilityMode = 1;
    arrays_.elevationProfile = profile_.data();
    inputs_.allowedLossAB = 140;
    inputs_.allowedLossBA = 137;
  }
  void TearDown() override { core::SetMessageSink(previous_); }

  core::MessageSink previous_;
  Messages messages_;
  std::vector<double> profile_;
  ModelRecord record_{};
  radiolink::ModelArrays arrays_;
  radiolink::ModelCallInputs inputs_;
};

TEST_F(ModelCallTest, MarginIsThatOfTheWeakerDirection) {
  double margin = radiolink::CallPropagationModelOn(record_, arrays_, inputs_, StandInModel);
  EXPECT_DOUBLE_EQ(margin, 7.0);  // min(140, 137) - 130
  EXPECT_EQ(StandIn().calls, 1);
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(ModelCallTest, PointLossModeFollowsTheEndPointFlag) {
  struct Row {
    int16_t endPointOnly;
    double intervals;
    int32_t mode;
  };
  // The flag counts only when positive, so -1 gives mode 0 just as 0 does. The counts 100.5 and
  // 101.5 tell rounding half to even (100, 102) from rounding half up (101, 102).
  for (Row row : {Row{1, 250, 250}, Row{0, 250, 0}, Row{-1, 250, 0}, Row{3, 100.5, 100}, Row{1, 101.5, 102}}) {
    profile_[1] = row.intervals;
    inputs_.endPointOnly = row.endPointOnly;
    // A leftover value that no row expects, so a mode that was not written would show.
    record_.PointLossMode = 77;
    radiolink::CallPropagationModelOn(record_, arrays_, inputs_, StandInModel);
    EXPECT_EQ(StandIn().record.PointLossMode, row.mode) << row.endPointOnly << " " << row.intervals;
  }
}

TEST_F(ModelCallTest, UrbanOrForestShareFromTheVariabilityModeHundreds) {
  struct Row {
    int32_t mode;
    double urban, forest;
  };
  inputs_.netExtraLossPercent = 35;
  // Mode 312 has hundreds of 3, which selects neither share; its two expected zeros also prove
  // that the leftover 99s are cleared.
  for (Row row : {Row{201, 0, 35}, Row{101, 35, 0}, Row{1, 0, 0}, Row{312, 0, 0}}) {
    record_.VariabilityMode = row.mode;
    record_.UrbanLoss = 99;
    record_.ForestLoss = 99;
    radiolink::CallPropagationModelOn(record_, arrays_, inputs_, StandInModel);
    EXPECT_EQ(+StandIn().record.UrbanLoss, row.urban) << row.mode;
    EXPECT_EQ(+StandIn().record.ForestLoss, row.forest) << row.mode;
    EXPECT_EQ(StandIn().record.VariabilityMode, row.mode);
  }
}

TEST_F(ModelCallTest, HeightsAtOrAboveTheThresholdReachTheModelAsAltitudes) {
  inputs_.fixedElevationThreshold = 30;
  radiolink::CallPropagationModelOn(record_, arrays_, inputs_, StandInModel);
  EXPECT_DOUBLE_EQ(+StandIn().record.AntennaHeightA, 100030.0);
  EXPECT_DOUBLE_EQ(+StandIn().record.AntennaHeightB, 29.99);
  EXPECT_DOUBLE_EQ(+record_.AntennaHeightA, 30.0);
  EXPECT_DOUBLE_EQ(+record_.AntennaHeightB, 29.99);

  // Reuses the record from the first call, so it also depends on the heights having been restored:
  // otherwise A would arrive as 100030.
  inputs_.fixedElevationThreshold = 0;
  radiolink::CallPropagationModelOn(record_, arrays_, inputs_, StandInModel);
  EXPECT_DOUBLE_EQ(+StandIn().record.AntennaHeightA, 30.0);
  EXPECT_DOUBLE_EQ(+StandIn().record.AntennaHeightB, 29.99);
}

TEST_F(ModelCallTest, MissingModelShowsTheMessageAndGivesAThousandDecibels) {
  inputs_.fixedElevationThreshold = 30;
  double margin = radiolink::CallPropagationModelOn(record_, arrays_, inputs_, nullptr);
  EXPECT_DOUBLE_EQ(+record_.PathLoss, 1000.0);
  // The weaker direction still sets the limit on the failure path, giving -863 dB.
  EXPECT_DOUBLE_EQ(margin, 137.0 - 1000.0);
  EXPECT_DOUBLE_EQ(+record_.AntennaHeightA, 30.0);  // raised, then taken back
  EXPECT_DOUBLE_EQ(+record_.AntennaHeightB, 29.99);
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].first, QString::fromUtf8("خطا در DLL\rعدم امکان محاسبه"));
  EXPECT_EQ(messages_.shown[0].second, core::vbExclamation);

  radiolink::CallPropagationModelOn(record_, arrays_, inputs_, nullptr);
  EXPECT_EQ(messages_.shown.size(), 2u);  // once for every failing call
}

// The program-wide call on the real library: a flat 5 km path at sea level.
TEST_F(ModelCallTest, ProgramWideCallRunsTheRealModel) {
  // Must come before the first successful lookup in the process, because ResolveModelEntry keeps
  // the entry it finds.
  core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
  ASSERT_NE(radiolink::ResolveModelEntry(), nullptr);
  terrain::ResetProfileState();
  radiolink::ResetLinkState();
  auto& profile = terrain::ProfileState();
  // 250 intervals of 20 m make the 5 km path; the elevations stay at the zeros left by the reset.
  profile.ElevationProfile[1] = 250;
  profile.ElevationProfile[2] = 20;
  profile.ProfileLandCover.fill(terrain::kNoLandCoverClass);
  auto& link = radiolink::LinkState();
  ModelRecord& r = link.ModelRecord;
  r.FrequencyMHz = 144;
  r.SurfaceRefractivity = 301;
  r.GroundPermittivity = 15;
  r.GroundConductivity = 0.005;
  r.Polarization = 1;
  r.Climate = 5;
  r.VariabilityMode = 1;
  r.AntennaHeightA = 10;
  r.AntennaHeightB = 2;
  r.TimePercent = r.LocationPercent = r.SituationPercent = 50;
  link.AllowedLossAB = 150;
  link.AllowedLossBA = 160;
  // Zero turns the altitude marking off, so the heights of 10 and 2 reach the model unchanged.
  core::StartupState().FixedElevationThreshold = 0;
  // Named variables are needed because CallPropagationModel takes its arguments by non-const
  // reference. A zero endOnly selects point-loss mode 0, in which the model fills the output for
  // the points along the path.
  int16_t a = 1, b = 2, net = 1, endOnly = 0;
  double margin = radiolink::CallPropagationModel(a, b, net, endOnly);
  // Free-space loss at 144 MHz over 5 km is about 89.6 dB (32.4 + 43.2 + 14.0), so a plausible
  // ground path lies above 90.
  EXPECT_GT(+r.PathLoss, 90.0);
  EXPECT_LT(+r.PathLoss, 200.0);
  EXPECT_DOUBLE_EQ(margin, 150.0 - +r.PathLoss);
  // Point values start at index 3, so 250 intervals put the far end at index 253.
  EXPECT_DOUBLE_EQ(profile.ProfileModelOutput[250 + 3], +r.PathLoss);  // every point, the last is the path's
  EXPECT_GT(profile.ProfileModelOutput[5], 0.0);
  EXPECT_TRUE(messages_.shown.empty());
}

}  // namespace
