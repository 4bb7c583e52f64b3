// The cursor read-out: where a press puts the cursor, the table at an
// interior point and at the receiving end, the red texts, the exponent form
// of large microvolt values, the map position across the 180 degree
// meridian, and a link without a net showing geometry only.
#include "radiolink/cursorreadout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/texts.h"
#include "radiolink/linkcanvas.h"
#include "terrain/profilestate.h"

namespace radiolink {
namespace {

// Passes the expected text through the same resolving step as the stored texts, so both sides of a
// comparison have been treated alike.
QString R(const char* utf8) { return core::ResolveText(core::EncodeHexText(QString::fromUtf8(utf8))); }
// Drops the colours; tests that care about them look at the pieces directly.
QString Joined(const ReadoutCell& cell) {
  QString t;
  for (const ReadoutPiece& p : cell) t += p.Text;
  return t;
}

TEST(CursorReadout, PressesClampRoundAndJump) {
  struct Case {
    double x;
    int16_t button, shift;
    int32_t point;
  } cases[] = {{-3, 1, 0, 0}, {99, 1, 0, 20}, {12.5, 1, 0, 12}, {13.5, 1, 0, 14}, {7, 1, 1, 0},
               {7, 2, 1, 20},  {7, 4, 1, 20},  {7, 1, 3, 7},      {7.4, 2, 2, 7}};
  // With n = 20, the halves 12.5 and 13.5 go to the even points 12 and 14. Shift 3 does not jump:
  // the test is for the value 1, not for a bit.
  for (const Case& c : cases) EXPECT_EQ(CursorPoint(c.x, c.button, c.shift, 20), c.point) << c.x << " " << c.shift;
}

TEST(CursorReadout, ExponentForm) {
  EXPECT_EQ(FormatExponent(12345), QStringLiteral("1.23E+4"));
  // Rounding carries into the next power of ten here.
  EXPECT_EQ(FormatExponent(99999), QStringLiteral("1.00E+5"));
  EXPECT_EQ(FormatExponent(1e10), QStringLiteral("1.00E+10"));
}

// A ten-interval path with round numbers, so that the expected texts can be worked out by hand.
// Each test changes the few inputs it is about.
class CursorReadoutTable : public ::testing::Test {
 protected:
  void SetUp() override {
    profile_.fill(0), loss_.fill(0), curved_.fill(0);
    profile_[1] = 10;
    profile_[2] = 500;  // 5 km
    // Ground and curved ground are equal, rising one metre per point. The loss is 100 + i except
    // at point 0, where zero means that no levels exist.
    for (int i = 0; i <= 10; ++i) {
      profile_[size_t(i + 3)] = 100 + i;
      curved_[size_t(i + 3)] = 100 + i;
      loss_[size_t(i + 3)] = i == 0 ? 0 : 100 + i;
    }
    // The inputs only point into the fixture's arrays, so a test may alter an array after SetUp
    // and the computation sees it.
    in_.profile = profile_.data();
    in_.pointLoss = loss_.data();
    in_.curvedGround = curved_.data();
    in_.antennaTopA = 130, in_.antennaTopB = 130;
    // Both values are exact as floats, so widening them to double adds no error.
    in_.worstClearance = 2.5f, in_.worstClearanceDistance = 4.5f;
    in_.azimuthAB = 45;
    in_.elevationAB = -0.25;
    in_.frequencyMHz = 450;
    in_.withNet = true;
    in_.nominalAllowedLossAB = 140, in_.allowedLossBA = 138;
    in_.rxThresholdA = -110, in_.rxThresholdB = -107;
    in_.systemGainA = 5.02, in_.systemGainB = 6;
    in_.requiredField = 10;
    in_.lossTexts = {QStringLiteral("free = 1.0 dB"), QStringLiteral("ob = 2.0 dB ITM"), QStringLiteral("u = 0"),
                     QStringLiteral("f = 0"), QStringLiteral("s = 3")};
    // The angle depends on the point, so a wrong index would show: point 5 gives 0.5.
    in_.elevationAngle = [](int i, int) { return 0.1 * i; };
    in_.gainA = [](int) { return -1.0; };
    in_.gainB = [](int) { return 0.0; };
    // Returns the sum of level and margin, so a wrong value in either argument changes the
    // reading.
    in_.sUnits = [](float level, float above, float) { return int16_t(std::lround(level + above)); };
    in_.latA = 10, in_.lonA = 179.5, in_.latB = 11, in_.lonB = -179.5;
    in_.mapWestLongitude = 179, in_.mapEastLongitude = 181;
  }
  std::array<double, kProfileArraySize> profile_{}, loss_{}, curved_{};
  CursorReadoutInputs in_;
};

TEST_F(CursorReadoutTable, InteriorPoint) {
  const CursorReadout r = ComputeCursorReadout(in_, 5);
  ASSERT_EQ(r.Rows, 2);
  EXPECT_EQ(Joined(r.Cells[0][4]), R("فاصله") + QStringLiteral("2.50km "));
  EXPECT_EQ(Joined(r.Cells[0][0]), R("ارتفاع =") + QStringLiteral("105.0m"));
  EXPECT_EQ(Joined(r.Cells[0][1]), R("ارتفاع. زاویه =") + QStringLiteral("0.500"));
  // The line between the tops is at 130 m and the ground at point 5 is at 105 m.
  EXPECT_EQ(Joined(r.Cells[0][2]), R("ناحیه آزاد") + QStringLiteral("=25.00m"));
  // The ratio is about 0.867, far from the worst value 2.5, so no prefix for the worst point is
  // expected.
  const double F = 25 * 0.001827906 / std::sqrt(0.25 * 5 / 450);
  EXPECT_EQ(Joined(r.Cells[0][3]), R("فرنل =") + QString::number(F, 'f', 1) + QStringLiteral("F1"));
  // Level: -107 + 140 - 1 + 0 - 105 = -73 dBm, 50.12 uV; relative 34 dB.
  EXPECT_EQ(Joined(r.Cells[1][0]), R("تضعیف مسیر انتشار =") + QStringLiteral("105.0dB"));
  EXPECT_EQ(Joined(r.Cells[1][2]), R("سطح دریافت =") + QStringLiteral("-73.0dBm"));
  EXPECT_EQ(Joined(r.Cells[1][3]), R("سطح دریافت =") + QStringLiteral("50.12"));
  EXPECT_EQ(r.Cells[1][4].front().Color, 0);
  // The required field of 10 plus the margin of 34.
  EXPECT_EQ(Joined(r.Cells[1][1]), R("مولفه الکتریکی میدان =") + QStringLiteral("44.0dB/m"));
  // 5.02 - 1 = 4.02 dBi, rounded to 4; less 2.15 it is 1.87, shown as 1.9 dBd.
  EXPECT_EQ(r.GainTextA, QStringLiteral("4 dBi"));
  EXPECT_EQ(r.GainDbdTextA, QStringLiteral("1.9 dBd"));
  EXPECT_EQ(r.SMeterRx, -73 + 34);
  // The level is -110 + 33 = -77 and the margin 33.
  EXPECT_EQ(r.SMeterTx, -110 + 33 + 33);  // rBA = 138 - 105
  // Across the 180 degree meridian: halfway is 180, not 0.
  EXPECT_NEAR(r.Longitude, 180, 1e-9);
  EXPECT_NEAR(r.Latitude, 10.5, 1e-9);
}

TEST_F(CursorReadoutTable, ReceivingEndWithLossTermsAndAWarning) {
  in_.useLandCover = true;
  in_.warningCode = 3;
  // The loss at point 10 is 110, so the margin is 90 - 110 - 1 + 0 = -21 dB.
  in_.nominalAllowedLossAB = 90;  // below the loss: a red relative level
  const CursorReadout r = ComputeCursorReadout(in_, 10);
  ASSERT_EQ(r.Rows, 3);
  // Compares only the label; how the azimuth itself is written is left to its formatter.
  EXPECT_EQ(Joined(r.Cells[0][0]).left(R("آزیموت =").size()), R("آزیموت ="));
  EXPECT_EQ(Joined(r.Cells[0][2]), R("ناحیه آزاد") + R(" \u00a0در ") + QStringLiteral("4.50km"));
  EXPECT_EQ(Joined(r.Cells[0][3]), R("بدترین میزان فرنل =") + QStringLiteral("2.5F1"));
  EXPECT_EQ(Joined(r.Cells[0][1]), R("ارتفاع. زاویه =") + QStringLiteral("-0.250"));
  EXPECT_EQ(Joined(r.Cells[1][0]), QStringLiteral("free=1.0 dB"));
  // Only the first " = " is tightened; the other spaces stay.
  EXPECT_EQ(Joined(r.Cells[1][1]), QStringLiteral("ob=2.0 dB ITM"));
  // The loss and the warning code are separate pieces of one cell.
  ASSERT_EQ(r.Cells[2][0].size(), 2u);
  EXPECT_EQ(r.Cells[2][0][1].Text, QStringLiteral(" (3)"));
  EXPECT_EQ(r.Cells[2][0][1].Color, Rgb(255, 0, 0));
  EXPECT_EQ(r.Cells[2][4].front().Color, Rgb(255, 0, 0));
  // Elsewhere the loss-term row stays empty.
  EXPECT_TRUE(ComputeCursorReadout(in_, 4).Cells[1][0].empty());
}

TEST_F(CursorReadoutTable, ZeroLossShowsTheDistanceOnlyAndNoNetShowsGeometryOnly) {
  // Point 0 has no loss, so the computation stops after the distance although there is a net.
  const CursorReadout start = ComputeCursorReadout(in_, 0);
  EXPECT_EQ(Joined(start.Cells[0][4]), R("فاصله") + QStringLiteral("0.00km "));
  EXPECT_TRUE(start.Cells[0][0].empty());
  EXPECT_FALSE(start.Levels);

  // Frequency and losses stay set, so the empty cells below follow from withNet alone.
  in_.withNet = false;
  const CursorReadout r = ComputeCursorReadout(in_, 5);
  EXPECT_FALSE(r.Levels);
  EXPECT_FALSE(Joined(r.Cells[0][0]).isEmpty());
  EXPECT_TRUE(r.Cells[0][3].empty());  // no Fresnel ratio without a frequency
  EXPECT_TRUE(r.Cells[1][2].empty());  // no level of an earlier link
  EXPECT_TRUE(r.GainTextA.isEmpty());
}

TEST_F(CursorReadoutTable, ObstructionInKilometres) {
  in_.antennaTopA = in_.antennaTopB = 0;
  // Index 8 is point 5. With both tops at 0 the clearance is -1250 m, and from 1000 m on it is
  // written in kilometres.
  curved_[8] = 1250;
  const CursorReadout r = ComputeCursorReadout(in_, 5);
  EXPECT_EQ(Joined(r.Cells[0][2]), R("ممانعت") + QStringLiteral("=1.25km"));
  // The clearance text shows a magnitude with a word for its side, while the Fresnel ratio keeps
  // its sign.
  EXPECT_TRUE(Joined(r.Cells[0][3]).startsWith(R("فرنل =") + QLatin1Char('-')));
}

}  // namespace
}  // namespace radiolink
