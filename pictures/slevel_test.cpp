#include "pictures/slevel.h"

#include <gtest/gtest.h>

#include "core/programsettings.h"

namespace pictures {
namespace {

TEST(SUnits, RelativeScaleAt144MHz) {
  struct Case { float aboveThreshold; int16_t expected; };
  const Case cases[] = {
      {24, 9},    // d = 0: S9
      {0, 1},     // d = -24: S1 at the threshold
      {-3, 0},    // below the threshold
      {-40, 0},   // far below stays S0
      {31, 10},   // d = 7: 0.7 rounds to 1, S9+10
      {49, 20},   // d = 25: 2.5 rounds to 2 (halves to even)
      {59, 40},   // d = 35: 3.5 rounds to 4
      {100, 60},  // limited to S9+60
      {28.5f, 9}, // d = 4.5 stays on the S-unit side: 4.5/3 + 9 = 10.5, limited to 9
  };
  core::ResetProgramSettings();
  core::ProgramSettings().SU4 = 3;
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertLevelToSUnits(-100.0f, c.aboveThreshold, 144.0f), c.expected) << c.aboveThreshold;
  }
}

TEST(SUnits, AbsoluteScaleBelow30MHz) {
  core::ResetProgramSettings();
  core::ProgramSettings().SU1 = 50.06f;  // about -73 dBm
  core::ProgramSettings().SU2 = 6;
  EXPECT_EQ(ConvertLevelToSUnits(-73.0f, -999.0f, 14.0f), 9);
  EXPECT_EQ(ConvertLevelToSUnits(-79.0f, -999.0f, 14.0f), 8);
  EXPECT_EQ(ConvertLevelToSUnits(-53.0f, -999.0f, 14.0f), 20);
}

TEST(SUnits, ZeroStepBecomesTheBandDefaultAndStays) {
  core::ResetProgramSettings();
  core::ProgramSettings().SU2 = 0;
  core::ProgramSettings().SU4 = 0;
  EXPECT_EQ(ConvertLevelToSUnits(-100, 0, 10.0f), 1);  // 0 - 8*6 = -48: -8 + 9
  EXPECT_FLOAT_EQ(core::ProgramSettings().SU2, 6);
  EXPECT_FLOAT_EQ(core::ProgramSettings().SU4, 0);  // the other band untouched
  EXPECT_EQ(ConvertLevelToSUnits(-100, 0, 30.0f), 1);
  EXPECT_FLOAT_EQ(core::ProgramSettings().SU4, 3);
}

}  // namespace
}  // namespace pictures
