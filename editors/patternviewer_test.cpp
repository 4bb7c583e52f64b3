/*
 * These tests pin the viewer's logic by calling its functions directly with plain values, so no
 * window is opened. Most walk a table of inputs and expected results and stream the failing input
 * into the message, since one assertion serves many rows. The cases lean on the edges: rounding
 * halves, wrap-around of angles, the click margin and texts that are no colour.
 */
#include "editors/patternviewer.h"

#include <gtest/gtest.h>

namespace editors {
namespace {

// The order matters: the table's expected entries are positions in this list, omni 0, Dipole 1 and
// yagi 2.
const QStringList kPatterns{QStringLiteral("omni.ant"), QStringLiteral("Dipole.ant"), QStringLiteral("yagi.ant")};

TEST(PatternViewer, OpeningFromARequest) {
  struct {
    const char* what;
    QString file;
    float mode;
    int32_t entry;
    bool free;
    float pointingAzimuth, pointingElevation, mode2;
  } cases[] = {
      {"menu, empty file", QString(), -1, 0, true, 0, 0, 0},
      {"menu keeps the pointing at 0", QStringLiteral("yagi.ant"), -1, 2, true, 0, 0, 0},
      {"fixed, a file not in the folder: omni at 0/0", QStringLiteral("gone.ant"), -2, 0, false, 0, 0, -2},
      {"fixed, the name in other letter case", QStringLiteral("DIPOLE.ANT"), -2, 1, false, 123.456f, -7.5f, -2},
      {"fixed on omni.ant: 0/0", QStringLiteral("OMNI.ant"), 40, 0, false, 0, 0, 40},
      {"-1.5 is fixed, not free", QStringLiteral("yagi.ant"), -1.5f, 2, false, 123.456f, -7.5f, -1.5f},
      {"0 is fixed with the cursor at 0", QStringLiteral("yagi.ant"), 0, 2, false, 123.456f, -7.5f, 0},
      // A system's type with blanks around it: the pattern the link budget loads for it.
      {"fixed, the name with blanks around it", QStringLiteral(" Yagi.ant  "), -2, 2, false, 123.456f, -7.5f, -2},
  };
  // Every row gets the same non-zero pointing and cursor elevation, so a 0 in the result can only
  // come from the opening clearing it, not from an unset request.
  for (const auto& c : cases) {
    PatternViewRequest r;
    r.AntennaFile = c.file;
    r.Mode = c.mode;
    r.Azimuth = 123.456f;
    r.Elevation = -7.5f;
    r.CursorElevation = 3;
    // 2.125 is exact in binary, so this is a true half; rounding halves away from zero would show
    // 2.13.
    r.Gain = 2.125;
    const PatternViewerOpening o = OpenPatternViewer(r, kPatterns);
    EXPECT_EQ(o.Entry, c.entry) << c.what;
    EXPECT_EQ(o.Free, c.free) << c.what;
    // Compared exactly: the pointing must come through unrounded, while only its box text is cut
    // to two decimals.
    EXPECT_EQ(o.PointingAzimuth, c.pointingAzimuth) << c.what;
    EXPECT_EQ(o.PointingElevation, c.pointingElevation) << c.what;
    EXPECT_EQ(o.Mode, c.mode2) << c.what;
    EXPECT_EQ(o.CursorElevation, c.free ? 0.0f : 3.0f) << c.what;
    EXPECT_EQ(o.GainText, 2.12) << c.what;  // 212.5 hundredths: halves to even
    EXPECT_EQ(o.ScaleText, 20) << c.what;
    // Rows whose pointing is reset to 0 skip the text check; for the others 123.456 is 12345.6
    // hundredths, shown as 123.46.
    if (c.pointingAzimuth != 0) {
      EXPECT_DOUBLE_EQ(o.AzimuthText, 123.46) << c.what;
    }
  }
}

TEST(PatternViewer, MenuRequestKeepsTheLastFile) {
  PatternViewRequest last;
  last.AntennaFile = QStringLiteral("yagi.ant");
  // Gain and mode differ from the menu's values, so the 0 and -1 below prove they are not carried
  // over.
  last.Gain = 12;
  last.Mode = 45;
  const PatternViewRequest m = MenuPatternViewRequest(last);
  EXPECT_EQ(m.AntennaFile, QStringLiteral("yagi.ant"));
  EXPECT_EQ(m.Gain, 0);
  EXPECT_EQ(m.Mode, -1);
}

// 25 is 2.5 tens and goes down to 20, while 35 is 3.5 tens and goes up to 40.
TEST(PatternViewer, ScaleRoundsToTensHalvesToEven) {
  struct {
    double clamped;
    float scale;
  } cases[] = {{10, 10}, {15, 20}, {25, 20}, {35, 40}, {45, 40}, {55, 60}, {100, 100}, {14.9, 10}};
  for (const auto& c : cases) EXPECT_EQ(PatternScaleFromBox(c.clamped), c.scale) << c.clamped;
}

TEST(PatternViewer, ClicksToAngles) {
  struct {
    double x, y;
    bool vertical;
    // An empty optional equals only another empty one, so a click outside the margin cannot pass
    // by returning 0.
    std::optional<int32_t> angle;
  } cases[] = {
      {0, 0.5, false, 0},         {0.5, 0, false, 90},      {0, -0.5, false, 180},  {-0.5, 0, false, 270},
      {0.5, 0.5, false, 45},      {-0.001, 1, false, 0},    // 359.94 rounds to 360: wraps to 0
      {1.0, 0.44722, false, std::nullopt},                   // x^2 + y^2 just above 1.2
      {1.09, 0.1, false, 85},                                // outside the ring, inside the margin
      {0.5, 0, true, 0},          {0, 0.5, true, 90},       {-0.5, 0, true, 180},   {0, -0.5, true, -90},
      {-0.5, -0.01, true, -179},  {-0.5, 0.01, true, 179},  {2, 0, true, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PatternClickAngle(c.x, c.y, c.vertical), c.angle) << c.x << "," << c.y << " vertical " << c.vertical;
}

// In the vertical cut 180 and -179 are neighbours: 180 + 1 gives -179, and -179 - 1 gives 180
// rather than -180.
TEST(PatternViewer, ArrowKeysWrap) {
  struct {
    int16_t angle;
    int32_t step;
    bool vertical;
    int16_t next;
  } cases[] = {{0, -1, false, 359}, {359, 1, false, 0}, {10, 1, false, 11},
               {180, 1, true, -179}, {-179, -1, true, 180}, {0, -1, true, -1}};
  for (const auto& c : cases) EXPECT_EQ(StepPatternCursor(c.angle, c.step, c.vertical), c.next) << c.angle;
  const CursorDirection v = PatternCursorFromAngle(-90, true), h = PatternCursorFromAngle(45, false);
  EXPECT_EQ(v.Azimuth, 0);
  EXPECT_EQ(v.Elevation, -90);
  EXPECT_EQ(h.Azimuth, 45);
  EXPECT_EQ(h.Elevation, 0);
}

TEST(PatternViewer, CursorLineAndReadout) {
  // 44.5 lies halfway and goes to the even 44; the elevation of 3 plays no part in the horizontal
  // cut.
  const CursorLine h = PatternCursorLine(44.5f, 3, false);
  EXPECT_EQ(h.Angle, 44);
  EXPECT_EQ(h.LineAngle, 44);
  const CursorLine v = PatternCursorLine(0, -90, true);
  EXPECT_EQ(v.Angle, -90);
  EXPECT_EQ(v.LineAngle, 180);  // straight down
  const QStringList lines = PatternCursorReadout(45, -2.24f, 7.04, QStringLiteral("deg"));
  // A fatal check, because the indexing below would run past the end of a shorter list.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], QStringLiteral("Cursor:"));
  // Matching only the line's end leaves the label before the value free to change.
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral("45.0deg"))) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" -2.2deg"))) << lines[2].toStdString();
  EXPECT_TRUE(lines[3].endsWith(QStringLiteral("7.0 dBi"))) << lines[3].toStdString();
}

TEST(PatternViewer, ColourSettings) {
  EXPECT_EQ(ParseColorSetting(QStringLiteral("6579300"), 1), 6579300u);
  EXPECT_EQ(ParseColorSetting(QStringLiteral(" 255 "), 1), 255u);
  EXPECT_EQ(ParseColorSetting(QStringLiteral("green"), kDefaultBackColor), kDefaultBackColor);
  EXPECT_EQ(ParseColorSetting(QStringLiteral("-5"), 7), 7u);
  // 16777216 is 0xFFFFFF + 1, the first value past the range.
  EXPECT_EQ(ParseColorSetting(QStringLiteral("16777216"), 7), 7u);
  // 100 + 100 * 256 + 100 * 65536 = 6579300, the number parsed from text above.
  EXPECT_EQ(kDefaultGridColor, 6579300u);
}

}  // namespace
}  // namespace editors
