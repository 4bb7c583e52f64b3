/*
 * Checks the scale logic without opening a dialog: presets in both directions, the label texts,
 * the box ranges and the values kept on OK. The last test goes through the real program settings,
 * to show that a stored scale reaches the S-unit conversion. The expected numbers are written out
 * rather than computed with the code's own formulas, except the S9 level in dBm.
 */
#include "editors/smeterscale.h"

#include <gtest/gtest.h>

#include "core/programsettings.h"
#include "pictures/slevel.h"

namespace editors {
namespace {

// A scale is a preset only if all four values agree; one different step or a slightly different
// level is enough for custom.
TEST(SMeterScale, PresetsCompareSinglePrecisionValues) {
  struct {
    SMeterValues v;
    SMeterPreset preset;
  } cases[] = {
      {{0, 6, 0, 3}, kSMeterDefault},
      {{50.06f, 6, 5.01f, 6}, kSMeterIaruRegion1},
      {{50.06f, 6, 5.01f, 3}, kSMeterCustom},  // the IARU levels with a 3 dB step above 30 MHz
      {{float(50.06), 6, float(5.01), 6}, kSMeterIaruRegion1},
      {{50.0601f, 6, 5.01f, 6}, kSMeterCustom},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchSMeterPreset(c.v), c.preset);
}

// The fixed presets are given stored values unlike their own, which shows that these are ignored.
// In the last case the usable step 4 is replaced along with the zero one.
TEST(SMeterScale, PresetFills) {
  struct {
    const char* what;
    SMeterPreset preset;
    SMeterValues stored, working;
    bool absolute, editable;
  } cases[] = {
      {"default", kSMeterDefault, {1, 2, 3, 4}, {0, 6, 0, 3}, false, false},
      {"IARU", kSMeterIaruRegion1, {0, 6, 0, 3}, {50.06f, 6, 5.01f, 6}, true, false},
      {"custom absolute", kSMeterCustom, {50.06f, 6, 5.01f, 3}, {50.06f, 6, 5.01f, 3}, true, true},
      {"custom with a level 0: relative, IARU levels waiting", kSMeterCustom, {10, 5, 0, 2}, {50.06f, 5, 5.01f, 2},
       false, true},
      {"custom with a step 0: 6 and 3", kSMeterCustom, {10, 0, 1, 4}, {10, 6, 1, 3}, true, true},
  };
  for (const auto& c : cases) {
    const SMeterFill f = FillSMeterPreset(c.preset, c.stored);
    EXPECT_EQ(f.Working, c.working) << c.what;
    EXPECT_EQ(f.Absolute, c.absolute) << c.what;
    EXPECT_EQ(f.Editable, c.editable) << c.what;
  }
}

TEST(SMeterScale, LevelLabelsOfIaruRegion1) {
  const SMeterValues iaru{50.06f, 6, 5.01f, 6};
  const std::array<QString, 13> low = SMeterLevelLabels(iaru, true, false);
  const std::array<QString, 13> high = SMeterLevelLabels(iaru, true, true);
  const std::array<QString, 13> lowExpected{"0.2",  "0.4",   "0.79",  "1.58",  "3.16", "6.3",    "12.57",
                                            "25.09", "50.1", "158.3", "500.6", "1583", "< 30MHz"};
  // The levels above 30 MHz are about a tenth of those below, so the lowest marks show the
  // rounding to two decimals: S1 is 5.01 / 1.995^8 = 0.02.
  const std::array<QString, 13> highExpected{"0.02", "0.04", "0.08", "0.16",  "0.32",  "0.63",    "1.26",
                                             "2.51", "5",    "15.8", "50.1",  "158.4", ">= 30MHz"};
  EXPECT_EQ(low, lowExpected);
  EXPECT_EQ(high, highExpected);
  // A relative scale: empty levels, the band names stay.
  const std::array<QString, 13> relative = SMeterLevelLabels(iaru, false, true);
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(relative[size_t(i)].isEmpty()) << i;
  EXPECT_EQ(relative[12], QStringLiteral(">= 30MHz"));
  EXPECT_EQ(SMeterMarkNames()[8], QStringLiteral("S9"));
  EXPECT_EQ(SMeterMarkNames()[11], QStringLiteral("S9+30"));
}

TEST(SMeterScale, RangesAndOk) {
  EXPECT_EQ(SMeterBoxRange(1).Min, 0.005);
  EXPECT_EQ(SMeterBoxRange(3).Max, 50000);
  EXPECT_EQ(SMeterBoxRange(2).Max, 20);
  EXPECT_EQ(SMeterBoxRange(4).Min, 0.1);
  // None of the typed values equals a preset's level, so the zeros can only come from the relative
  // choice.
  const SMeterValues typed{20, 5, 2, 4};
  EXPECT_EQ(SMeterScaleOnOk(typed, false), (SMeterValues{0, 5, 0, 4}));
  EXPECT_EQ(SMeterScaleOnOk(typed, true), typed);
}

TEST(SMeterScale, StoredScaleIsWhatTheConversionReads) {
  // The settings are shared by the whole process, so they are reset before the test and again at
  // its end.
  core::ResetProgramSettings();
  StoreProgramSMeterScale({50.06f, 6, 5.01f, 6});
  EXPECT_EQ(ProgramSMeterScale(), (SMeterValues{50.06f, 6, 5.01f, 6}));
  // 5.01 uV at 145 MHz is S9 on the absolute scale: -93 dBm.
  const float s9dBm = float(20.0 * std::log10(5.01) - 107.0);
  EXPECT_EQ(pictures::ConvertLevelToSUnits(s9dBm, 0, 145), 9);
  // The step stored for this band is 6 dB, so 6 dB less is exactly one S-unit down.
  EXPECT_EQ(pictures::ConvertLevelToSUnits(s9dBm - 6, 0, 145), 8);
  EXPECT_EQ(pictures::SUnitsForBand(s9dBm, 0, SMeterHighBand(ProgramSMeterScale())), 9);
  core::ResetProgramSettings();
}

}  // namespace
}  // namespace editors
