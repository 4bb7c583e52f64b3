#include "studies/legend.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/programsettings.h"
#include "network/networkstate.h"
#include "pictures/colorscales.h"
#include "studies/levels.h"
#include "studies/studystate.h"
#include "studies/testwindow.h"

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
  EXPECT_EQ(SignalLegendLabels(-107, -67, 11, kDbm),
            (std::vector<QString>{"<", "-107", "-103", "-99", "-95", "-91", "-87", "-83", "-79", "-75", "-71", "-67"}));
  EXPECT_EQ(SignalLegendLabels(1, 100, 3, kMicrovolt), (std::vector<QString>{"<", "1", "50.5", "100"}));
  EXPECT_EQ(SignalLegendLabels(0.25f, 0.5f, 2, kMicrovolt), (std::vector<QString>{"<", "0.25", "0.5"}));
  EXPECT_EQ(SignalLegendLabels(1, 1, 1, kDbm), (std::vector<QString>{"<", "1"}));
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

}  // namespace
}  // namespace studies
