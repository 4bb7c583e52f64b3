#include "studies/legend.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/programsettings.h"
#include "core/texts.h"
#include "network/networkstate.h"
#include "pictures/colorscales.h"
#include "studies/levels.h"
#include "studies/studystate.h"
#include "studies/testwindow.h"
#include "terrain/terrainstate.h"

namespace studies {
namespace {

class LegendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    core::ResetProgramSettings();
    pictures::ResetColorScales();
    network::ResetNetworkState();
    core::ProgramSettings().SignalColors = core::DefaultSignalColors();
    core::ProgramSettings().RainbowNbCol = 12;
    core::ProgramSettings().StratLegendCov = 2;
  }
  void TearDown() override {
    core::ResetProgramSettings();
    pictures::ResetColorScales();
    network::ResetNetworkState();
  }
  testing::PictureStandIn window{400, 300};
};

TEST_F(LegendTest, LabelsSpreadEvenlyInTheirShortestForm) {
  EXPECT_EQ(SignalLegendLabels(-107, -67, 11, kDbm, true),
            (std::vector<QString>{"<", "-107", "-103", "-99", "-95", "-91", "-87", "-83", "-79", "-75", "-71", "-67"}));
  // Percentages shown beside microvolt levels (three decimals) spread evenly;
  // microvolt levels by a factor.
  EXPECT_EQ(SignalLegendLabels(1, 100, 3, kMicrovolt, false), (std::vector<QString>{"<", "1", "50.5", "100"}));
  EXPECT_EQ(SignalLegendLabels(1, 100, 3, kMicrovolt, true), (std::vector<QString>{"<", "1", "10", "100"}));
  EXPECT_EQ(SignalLegendLabels(0.25f, 0.5f, 2, kMicrovolt, true), (std::vector<QString>{"<", "0.25", "0.5"}));
  EXPECT_EQ(SignalLegendLabels(1, 1, 1, kDbm, true), (std::vector<QString>{"<", "1"}));
}

// The shortest form under the user's number settings: their decimal
// separator, no group separator, plain digits; as the S-meter window writes
// its levels.
TEST_F(LegendTest, LabelsTakeTheUsersDecimalSeparatorWithoutGrouping) {
  const struct {
    QLocale locale;
    const char* what;
    std::vector<QString> labels;
  } cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), "en_US", {"<", "1000", "1583.25", "2166.5"}},
      {QLocale(QLocale::German, QLocale::Germany), "de_DE", {"<", "1000", "1583,25", "2166,5"}},
      {QLocale(QLocale::Persian, QLocale::Iran), "fa_IR",
       {"<", "1000", QStringLiteral("1583") + QLocale(QLocale::Persian, QLocale::Iran).decimalPoint() + "25",
        QStringLiteral("2166") + QLocale(QLocale::Persian, QLocale::Iran).decimalPoint() + "5"}},
  };
  for (const auto& c : cases) {
    QLocale::setDefault(c.locale);
    EXPECT_EQ(SignalLegendLabels(1000, 2166.5f, 3, kMicrovolt, false), c.labels) << c.what;
  }
  QLocale::setDefault(QLocale::c());
}

TEST_F(LegendTest, SignalLegendInTheTopRightCornerResetsTheMode) {
  SignalColorMode() = kColorTable;
  network::NetworkState().CoverageSettings.ThresholdMode = kDbm;
  SignalLegendValues() = LegendValues(-107, -67, kDbm);
  DrawLegend(window);
  EXPECT_EQ(SignalColorMode(), 0);
  EXPECT_EQ(pictures::ColorScales().LastLegendKind, 2);
  const auto texts = window.Texts();
  ASSERT_EQ(texts.size(), 13u);  // title and twelve labels
  EXPECT_TRUE(QString::fromStdString(texts[0]).endsWith(QStringLiteral("(dBm)")));
  EXPECT_EQ(texts[1], "<");
  EXPECT_EQ(texts[12], "-67");
  // Columns of 4 x 6 + 6 pixels; box 12 x 30 wide at W - 6 - B.
  EXPECT_EQ(window.painted[0], "box 34,3-397,33 cc8c8c8");
}

// A signal legend labels each colour with the level at which a coverage
// starts painting that colour: the colours step evenly in dB between the two
// thresholds (ColorPosition), so in microvolts the labels step by a constant
// factor, not by a constant number of microvolts. Each label drawn, read
// back as a level, falls at the start of its own colour.
TEST_F(LegendTest, EachSignalLabelIsTheLevelWhereItsColourStarts) {
  struct Case {
    int16_t unit;
    double from, to;  // thresholds in the unit
    int colours;
  };
  for (const Case c : {Case{kDbm, -107, -67, 12}, Case{kDbm, -100, -70, 6}, Case{kMicrovolt, 1, 100, 12},
                       Case{kMicrovolt, 0.5, 1000, 7}}) {
    core::ProgramSettings().RainbowNbCol = int16_t(c.colours);
    const bool uv = c.unit == kMicrovolt;
    const float low = uv ? MicrovoltsToDbm(c.from) : float(c.from);
    const float high = uv ? MicrovoltsToDbm(c.to) : float(c.to);
    testing::PictureStandIn w(600, 300);
    SignalColorMode() = kColorTable;
    network::NetworkState().CoverageSettings.ThresholdMode = c.unit;
    SignalLegendValues() = LegendValues(c.from, c.to, c.unit);
    DrawLegend(w);
    const auto texts = w.Texts();
    ASSERT_EQ(texts.size(), size_t(c.colours) + 1) << c.unit;  // the title, "<" and a label per colour
    for (int i = 1; i < c.colours; ++i) {
      const double label = QString::fromStdString(texts[size_t(i) + 1]).toDouble();
      const float level = uv ? MicrovoltsToDbm(label) : float(label);
      // Labels are rounded to 1 (dBm) or 3 (microvolt) decimals.
      EXPECT_NEAR(ColorPosition(level, low, high, int16_t(c.colours)), i, uv ? 0.02 : 0.01)
          << "unit " << c.unit << ", " << c.colours << " colours, label " << i << ": " << texts[size_t(i) + 1];
    }
  }
}

TEST_F(LegendTest, WhiteColoursGetNoColumn) {
  core::ProgramSettings().SignalColors[4] = core::RgbColor{255, 255, 255};
  core::ProgramSettings().SignalColors[5] = core::RgbColor{255, 255, 255};
  SignalColorMode() = kColorTable;
  DrawLegend(window);
  EXPECT_EQ(window.Texts().size(), 11u);
}

TEST_F(LegendTest, NetworkModelColoursAreLabelledWithTheTwoMargins) {
  SignalColorMode() = kNetworkModel;
  core::ProgramSettings().StratLegendCov = 3;
  DrawLegend(window);
  const auto texts = window.Texts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[1], "<-3");
  EXPECT_EQ(texts[2], "");
  EXPECT_EQ(texts[3], ">=3");
  EXPECT_EQ(window.painted[0], "box 3,267-114,297 cc8c8c8");  // bottom left, w = 2 x 18, B = 3w
  EXPECT_EQ(SignalColorMode(), 0);
}

TEST_F(LegendTest, ElevationAndPercentLegends) {
  pictures::ColorScaleRecord& scales = pictures::ColorScales();
  struct Case {
    int16_t kind;
    int16_t corner;            // StratLegend for kind 0, StratLegendCov else
    const char* titleHex;
    size_t texts;              // title and labels
    const char* firstBox;
  };
  const Case cases[] = {
      // Twelve columns of "1000" + 6 = 30 pixels, bottom right.
      {0, 4, "06270631062A06410627063900200028006D0029", 13, "box 34,267-397,297 cc8c8c8"},
      // Percent: labels 0, 10 .. 100, columns of "100" + 6 = 24 pixels, top left.
      {kPercentScale, 1, "062F06310635062F0020067E064806340634", 13, "box 3,3-294,33 cc8c8c8"},
  };
  for (const Case& c : cases) {
    testing::PictureStandIn w(400, 300);
    for (int i = 0; i < 11; ++i) scales.ElevationThresholds[size_t(i)] = static_cast<int16_t>(1000 + i);
    scales.SignalScaleValues = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    core::ProgramSettings().StratLegend = c.corner;
    core::ProgramSettings().StratLegendCov = c.corner;
    scales.LegendKind = c.kind;
    DrawLegend(w);
    const auto texts = w.Texts();
    ASSERT_EQ(texts.size(), c.texts) << c.kind;
    EXPECT_EQ(QString::fromStdString(texts[0]), core::ResolveText(c.titleHex)) << c.kind;
    EXPECT_EQ(texts[1], "<");
    EXPECT_EQ(w.painted[0], c.firstBox) << c.kind;
    EXPECT_EQ(scales.LegendKind, 0);
    EXPECT_EQ(scales.LastLegendKind, c.kind + 1);
  }
}


// The coverage-percent labels follow the unit of levels as the signal ones
// do: three decimals while levels are shown in microvolts.
TEST_F(LegendTest, PercentLabelsFollowTheThresholdUnit) {
  pictures::ColorScales().SignalScaleValues = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.2345f};
  for (const auto& [unit, second] : {std::pair{int16_t(kMicrovolt), "0.123"}, std::pair{int16_t(kDbm), "0.1"}}) {
    testing::PictureStandIn w(400, 300);
    network::NetworkState().CoverageSettings.ThresholdMode = unit;
    pictures::ColorScales().LegendKind = kPercentScale;
    DrawLegend(w);
    const auto texts = w.Texts();
    ASSERT_GT(texts.size(), 3u);
    EXPECT_EQ(texts[3], second) << unit;  // title, "<", 0, then the second value
  }
}

// A blended elevation legend gives a picture without a brightness the
// map's, and draws its samples at that brightness; a classed one or a
// picture with its own brightness is left alone.
TEST_F(LegendTest, BlendedElevationLegendTakesTheMapBrightness) {
  terrain::TerrainState().MapRecord.bri = 50;
  struct Case {
    int16_t classed;
    float bri;
    float after;
  } cases[] = {{0, 0, 50}, {0, 70, 70}, {1, 0, 0}};
  for (const Case& c : cases) {
    testing::PictureStandIn w(400, 300);
    w.record.bri = c.bri;
    pictures::ColorScales().ColorScaleClassed = c.classed;
    pictures::ColorScales().ElevationColors.fill(0xFFFFFF);
    pictures::ColorScales().LegendKind = 0;
    DrawLegend(w);
    EXPECT_EQ(w.record.bri, c.after) << c.classed << " " << c.bri;
    if (c.classed == 0 && c.bri == 0) {
      // White at 0.6 of its channels.
      const auto sample = std::find_if(w.painted.begin(), w.painted.end(),
                                       [](const std::string& p) { return p.rfind("line", 0) == 0 && p.find("c999999") != std::string::npos; });
      EXPECT_NE(sample, w.painted.end());
    }
  }
  terrain::ResetTerrainState();
}

}  // namespace
}  // namespace studies
