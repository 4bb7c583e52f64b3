#include "overlays/scalebar.h"

#include <QLocale>
#include <gtest/gtest.h>

#include "overlays/annotation.h"
#include "overlays/testpicture.h"

namespace overlays {
namespace {

TEST(ScaleBarTest, TheProposalGivesAHandyBar) {
  struct Case {
    double spanKm;     // 50 pixels at the centre row
    int16_t unit;
    const char* value;
    double barPixels;  // of the proposed value
  } cases[] = {
      {10, 2, "20", 100},
      {0.4, 1, "1000", 125},
      {1, 2, "2", 100},
      {5000, 2, "5000", 50},  // nothing above 7500: the last value
  };
  for (const Case& c : cases) {
    const ScaleStart start = ScaleDialogStart(2, QStringLiteral("1"), true, c.spanKm);
    EXPECT_EQ(start.unit, c.unit) << c.spanKm;
    EXPECT_EQ(start.text, QString::fromLatin1(c.value)) << c.spanKm;
    EXPECT_DOUBLE_EQ(start.text.toDouble() * KilometresPerUnit(start.unit) * 50 / c.spanKm, c.barPixels);
  }
  // The first listed value strictly above t.
  for (const auto& [t, proposal] : {std::pair{2.0, 5.0}, {1.99, 2.0}, {15.0, 20.0}, {2000.0, 5000.0}, {0.5, 1.0}})
    EXPECT_EQ(ProposedScaleValue(t), proposal) << t;
}

TEST(ScaleBarTest, AStoredLargeUnitKeepsItsRoundedValue) {
  QLocale::setDefault(QLocale::c());
  struct Case {
    int16_t unit;
    const char* stored;
    int16_t shownUnit;
    const char* shown;
  } cases[] = {
      {3, "2.5", 3, "2"},    // halves to even
      {4, "3.5", 4, "4"},
      {3, "abc", 2, "20"},   // not a number: the proposal
      {7, "12", 7, "12"},    // no such unit: the dialog selects none
      {0, "12", 2, "20"},
  };
  for (const Case& c : cases) {
    const ScaleStart start = ScaleDialogStart(c.unit, QString::fromLatin1(c.stored), true, 10);
    EXPECT_EQ(start.unit, c.shownUnit) << c.stored;
    EXPECT_EQ(start.text, QString::fromLatin1(c.shown)) << c.stored;
  }
  EXPECT_TRUE(ScaleDialogStart(2, QStringLiteral("1"), false, 0).text.isEmpty());
}

TEST(ScaleBarTest, Corners) {
  struct Case {
    int16_t corner;
    double x, y;
  } cases[] = {{1, 8, 8}, {2, 492, 8}, {3, 8, 380}, {4, 492, 380}, {0, 0, 0}, {5, 0, 0}};
  for (const Case& c : cases) {
    const BarBox b = PlaceScaleBar(c.corner, 600, 400, 100, 12);
    EXPECT_EQ(b.x, c.x) << c.corner;
    EXPECT_EQ(b.y, c.y) << c.corner;
  }
}

TEST(ScaleBarTest, TheBarReplacesAnUnkeptOneAndIsClamped) {
  QLocale::setDefault(QLocale::c());
  testing::AnnotationStandIn picture(600, 400, 9, 47.5f, 10, 47);
  // 20 km at 5 pixels a kilometre in the bottom right corner: the label is
  // 10 pixels high, so the box spans x 492..592 and y 380..392.
  DrawScaleBar(picture, 20, 2, 4, 5);
  DrawScaleBar(picture, 20, 2, 4, 5);
  EXPECT_EQ(picture.cleared, 2);
  ASSERT_EQ(picture.painted.size(), 6u);  // one box, four frame lines, one label
  EXPECT_EQ(picture.painted[0], "box 492,382-592,394 cffffff");
  EXPECT_EQ(picture.Texts(), std::vector<std::string>{"20 km"});
  EXPECT_EQ(picture.painted[5], "text 527,383 '20 km' c000000");  // centred, a pixel below the top
  for (const auto& [typed, label] : {std::pair{0.0, "0.0001 km"}, {250000.0, "100000 km"}}) {
    DrawScaleBar(picture, typed, 2, 1, 5);
    EXPECT_EQ(picture.Texts(), std::vector<std::string>{label});
  }
  DrawScaleBar(picture, 2, 9, 1, 5);  // no unit: no length, no suffix
  EXPECT_EQ(picture.Texts(), std::vector<std::string>{"2 "});
}

TEST(ScaleBarTest, TheSpanIsMeasuredAtTheCentreRow) {
  testing::AnnotationStandIn picture(500, 500, 9.167316f, 47.67497f, 9.832684f, 47.22503f);
  double km = 0;
  ASSERT_TRUE(MeasureScaleSpan(FrameOf(picture), km));
  EXPECT_NEAR(km, 50.0 / 499 * 50, 0.05);
  testing::AnnotationStandIn narrow(40, 500, 9, 47.5f, 9.1f, 47);
  EXPECT_FALSE(MeasureScaleSpan(FrameOf(narrow), km));
}

}  // namespace
}  // namespace overlays
