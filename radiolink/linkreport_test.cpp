// The link report's four lines for a line-of-sight and a beyond-line-of-
// sight link, the obstruction method labels, the received-level wording and
// the percentages; and the signal distribution chart's axis and drawing.
#include "radiolink/linkreport.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "core/texts.h"
#include "radiolink/recordingcanvas.h"
#include "radiolink/rangechart.h"
#include "radiolink/signaldistribution.h"

namespace radiolink {
namespace {

using testing::RecordingCanvas;
using Shape = RecordingCanvas::Shape;

// A text as the program shows a stored text: through its hex form.
QString R(const char* utf8) { return core::ResolveText(core::EncodeHexText(QString::fromUtf8(utf8))); }

class LinkReport : public ::testing::Test {
 protected:
  void SetUp() override { core::LoadLanguage(); }
};

LinkReportInputs LineOfSightLink() {
  LinkReportInputs in;
  in.NameA = QStringLiteral("Saentis");
  in.NameB = QStringLiteral("Rorschach");
  in.DistanceKm = 32.46;
  in.AzimuthAB = 360;  // shown as 0.00
  in.ElevationAB = -3.12346;
  in.MinElevation = 395;
  in.MaxHeight = 2502;
  in.Model.FrequencyMHz = 145.5;
  in.Model.PathLoss = 112.34;
  in.Model.FreeSpaceLoss = 105.9;
  in.Model.ObstructionLoss = 2.5;
  in.Model.PropagationModeCode = 1;
  in.Model.VariabilityMode = 3;
  in.Model.TimePercent = 50;
  in.Model.LocationPercent = 90;
  in.Model.SituationPercent = 95;
  in.WorstClearance = 1.26f;
  in.WorstClearanceDistance = 3.44f;
  in.PathLengthM = 32460;
  in.AllowedLossAB = 140;
  in.AllowedLossBA = 137.4;
  return in;
}

TEST_F(LinkReport, LineOfSightLinkLines) {
  const LinkReportText r = ComposeLinkReport(LineOfSightLink());
  EXPECT_EQ(r.Lines[1], R(" \u00a0فاصله بین ") + QStringLiteral("Saentis") + R(" \u00a0و ") +
                            QStringLiteral("Rorschach") + R(" \u00a0است ") +
                            QStringLiteral("32.5 km (20.2 miles)\r\n") + R(" راستای شمال واقعی= ") +
                            QStringLiteral("0.00") + core::TextState().DegreeSign + R("زاویه ارتفاع= ") + QStringLiteral("-3.1235\u00b0"));
  EXPECT_EQ(r.Lines[2], R(" ارتفاعات زمین متفاوت است ") + QStringLiteral("2107.0 m"));
  EXPECT_EQ(r.Lines[3], R(" \u00a0حالت انتشار ") + R("انتظار خط دید، حداقل آزادی منطقه انتشار ") +
                            QStringLiteral("1.3") + R("F1 در ") + QStringLiteral("3.4km"));
  const QStringList four = r.Lines[4].split(QStringLiteral("\r\n "));
  ASSERT_EQ(four.size(), 7);
  EXPECT_EQ(four[0], R(" \u00a0فرکانس متوسط ") + QStringLiteral("145.500 MHz"));
  EXPECT_EQ(r.LossTexts[1], R("انسداد = ") + QStringLiteral("2.5 dB TR"));
  EXPECT_EQ(r.LossTexts[4], R("آماری = ") + QStringLiteral("3.9 dB"));
  EXPECT_TRUE(r.LossTexts[5].isEmpty());
  EXPECT_EQ(four[1], r.LossTexts[0] + QStringLiteral(", ") + r.LossTexts[1] + QStringLiteral(", ") + r.LossTexts[2] +
                         QStringLiteral(", ") + r.LossTexts[3] + QStringLiteral(", ") + r.LossTexts[4]);
  EXPECT_EQ(four[2], R("تلفات کلی انتشار ") + QStringLiteral("112.3 dB"));
  EXPECT_EQ(four[3], R("بهره سیستم از ") + QStringLiteral("Saentis") + R(" \u00a0به ") + QStringLiteral("Rorschach") +
                         R(" \u00a0است ") + QStringLiteral("140.0 dB"));
  EXPECT_EQ(four[4], R("بهره سیستم از ") + QStringLiteral("Rorschach") + R(" \u00a0به ") + QStringLiteral("Saentis") +
                         R(" \u00a0است ") + QStringLiteral("137.4 dB"));
  // Margin 137.4 - 112.34 = 25.06 dB above the minimum.
  EXPECT_EQ(four[5], R("بدترین سطح دریافت ") + R("است ") + QStringLiteral("25.1 dB") + R(" \u00a0بیش از") +
                         R(" حداقل سیگنال مورد نیاز"));
  EXPECT_EQ(four[6], QStringLiteral("50.000") + R("درصداز زمان ") + QStringLiteral("90.000") +
                         R("درصد از مکان\u200cها ") + QStringLiteral("95.000") + R("درصد از موقعیت\u200cها"));
}

TEST_F(LinkReport, BeyondLineOfSightLinkShowsTheModeAndASignedClearance) {
  LinkReportInputs in = LineOfSightLink();
  in.Model.PropagationModeCode = 0;
  in.Model.HorizonDistanceA = 9000;
  in.Model.HorizonDistanceB = 12000;
  in.WorstClearance = -2.34f;
  in.Model.WarningCode = 3;
  in.Declination = 3.5;
  const LinkReportText r = ComposeLinkReport(in);
  EXPECT_EQ(r.Lines[3], R(" \u00a0حالت انتشار ") + R("تفرق") + R("افق مجدد") + QStringLiteral(", -2.3") +
                            R("F1 در ") + QStringLiteral("3.4km"));
  EXPECT_TRUE(r.Lines[1].contains(R("راستای شمال مغناطیسی= ") + QStringLiteral("356.50") + core::TextState().DegreeSign));
  EXPECT_TRUE(r.LossTexts[1].endsWith(QStringLiteral(" ITM")));
  EXPECT_TRUE(r.Lines[4].endsWith(QStringLiteral("\r\n ") + R("هشدار") + QStringLiteral(" 3")));

  in.Model.ScatterFlag = 1;
  in.Model.HorizonDistanceA = 20000;  // 0.9 L is no more than the horizons: a single obstruction
  const LinkReportText s = ComposeLinkReport(in);
  EXPECT_TRUE(s.Lines[3].contains(R("پراکندگی") + R("، انسداد تنها") + QStringLiteral(", ")));
  // No declination: the elevation angle follows the true bearing directly.
  in.Declination = 1000;
  EXPECT_FALSE(ComposeLinkReport(in).Lines[1].contains(R("راستای شمال مغناطیسی= ")));
}

TEST_F(LinkReport, ObstructionMethodLabels) {
  struct Case {
    float worst;
    int32_t mode, twoRay;
    const char* label;
  } cases[] = {{0.5f, 1, 0, " TR"}, {0.5f, 1, 1, " TRI"}, {0.5f, 0, 0, " Mix"}, {0.5f, 2, 1, " Mix"},
               {-1.0f, 1, 0, " ITM"}, {-3.0f, 0, 1, " ITM"}, {0.5f, 1, 2, ""},  {-3.0f, 0, 5, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(ObstructionMethodLabel(c.worst, c.mode, c.twoRay), QLatin1String(c.label))
        << c.worst << " " << c.mode << " " << c.twoRay;
}

TEST_F(LinkReport, ReceivedLevelWordingPercentagesAndAntennaText) {
  LinkReportInputs in = LineOfSightLink();
  in.AllowedLossBA = 137.5;
  struct Case {
    double pathLoss;
    const char* expected;
  } cases[] = {{138.0, "مربوط به"},  // -0.5 dB: halves go to the even 0
               {137.0, "مربوط به"},
               {138.5, "است 1.0 dB \u00a0در زیر"},
               {139, "است 1.5 dB \u00a0در زیر"},
               {130, "است 7.5 dB \u00a0بیش از"}};
  for (const Case& c : cases) {
    in.Model.PathLoss = c.pathLoss;
    EXPECT_TRUE(ComposeLinkReport(in).Lines[4].contains(R("بدترین سطح دریافت ") + R(c.expected))) << c.pathLoss;
  }
  // Variability modes: 0 situations only, 1 and 2 time too, 3 all three.
  for (int v : {0, 1, 2, 3}) {
    in.Model.VariabilityMode = 100 + v;
    const QString line = ComposeLinkReport(in).Lines[4];
    EXPECT_EQ(line.contains(R("درصداز زمان ")), v != 0) << v;
    EXPECT_EQ(line.contains(R("درصد از مکان\u200cها ")), v == 3) << v;
    EXPECT_TRUE(line.contains(R("درصد از موقعیت\u200cها"))) << v;
  }
  in.AntennaB = {QStringLiteral("yagi.ant"), 185.25, -0.5, 9.84};
  const QString line = ComposeLinkReport(in).Lines[4];
  EXPECT_TRUE(line.contains(QStringLiteral("137.5 dB ( yagi.ant") + R(" \u00a0در ") +
                            QStringLiteral("185.3 \u00b0-0.50\u00b0") + R(" بهره= ") + QStringLiteral("9.8 dBi )")));
  EXPECT_FALSE(line.contains(QStringLiteral("140.0 dB (")));
}

TEST(SignalDistribution, AxisIsWidenedByThe84PercentLoss) {
  struct Case {
    DistributionLosses l;
    double sigma, lo, hi;
  } cases[] = {
      // L84 - L50 below 1 dB: sigma 1. Twice L84 (241 dB) widens lo, then
      // L84 (120.5 dB, below the new span of 130.5 dB) is passed over for the span.
      {{121, 120, 120.5, 130}, 1, -0.5, 195.25},
      // sigma 10: the axis is the same whatever the spread, 210 dB wide.
      {{125, 120, 130, 126}, 10, -10, 200},
      // A span wider than twice L84 widens by itself.
      {{100, 40, 45, 400}, 5, -140, 670},
  };
  for (const Case& c : cases) {
    const DistributionAxis a = DistributionAxisOf(c.l);
    EXPECT_DOUBLE_EQ(a.Sigma, c.sigma);
    EXPECT_DOUBLE_EQ(a.Lo, c.lo);
    EXPECT_DOUBLE_EQ(a.Hi, c.hi);
  }
}

TEST(SignalDistribution, BellSplitsAtTheAllowedLossAndTheBarShowsTheMargin) {
  RecordingCanvas canvas(840, 420);
  const DistributionLosses l{125, 120, 130, 126};  // axis -10..200
  RenderSignalDistribution(canvas, l);
  const auto green = canvas.Of(Shape::Box, Rgb(0, 255, 0));
  const auto red = canvas.Of(Shape::Box, Rgb(255, 0, 0));
  EXPECT_EQ(green.size(), 137u);  // -10 .. 126
  EXPECT_EQ(red.size(), 74u);     // 127 .. 200
  // Loss falls from the left edge (200) to the right (-10); the bell peaks at the median.
  EXPECT_NEAR(green.front().points[0].x(), (200 - -10.5) / 210.0 * 840, 1e-9);
  const double peakTop = (2 - 1) / 2.1 * 420;
  EXPECT_NEAR(green[130].points[1].y(), peakTop, 1e-9);  // x = 120
  // Margin 1 dB: a green bar and the success text.
  const auto bars = canvas.Of(Shape::Line, Rgb(0, 255, 0));
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].width, 3);
  bool success = false;
  for (const Shape& s : canvas.shapes)
    success = success || (s.kind == Shape::Text && s.text == R(" \u00a0موفقیت") + R(" \u00a0(حاشیه = ") +
                                                                    QStringLiteral("1.00 dB)"));
  EXPECT_TRUE(success);
  // The grid: every 10 dB from hi - 1 down (199 .. -1).
  EXPECT_EQ(canvas.Of(Shape::Line, Rgb(0, 160, 0)).size(), 21u);

  RecordingCanvas failing(840, 420);
  RenderSignalDistribution(failing, {128, 120, 130, 126});
  ASSERT_EQ(failing.Of(Shape::Line, Rgb(255, 0, 0)).size(), 1u);
}

// A link whose allowed loss lies millions of dB away (a line loss, gain or
// threshold of that size from a file, or the cable loss of a tall mast)
// makes an axis of millions of 1 dB boxes and 10 dB grid lines, far denser
// than the picture's pixels: the chart is drawn with what can be seen, the
// bell's boxes around the median and the grid as one band, at once (it took
// half a minute at ten million dB, and never ended beyond 2^53 dB).
TEST(SignalDistribution, AnAxisOfMillionsOfDecibelsIsDrawnAtOnce) {
  struct CountingCanvas : LinkCanvas {
    int32_t Width() const override { return 840; }
    int32_t Height() const override { return 420; }
    void Clear() override {}
    void SetBackground(int32_t) override {}
    void FillPolygon(const std::vector<QPointF>&, int32_t) override { ++calls; }
    void FillBox(double, double y1, double, double y2, int32_t color) override {
      ++calls;
      if (color == Rgb(0, 255, 0) || color == Rgb(255, 0, 0)) tallest = std::max(tallest, std::fabs(y2 - y1));
      if (color == Rgb(0, 160, 0)) ++gridBands;
    }
    void Line(double, double, double, double, int32_t, int, bool) override { ++calls; }
    void Text(double, double, const QString&, int32_t) override { ++calls; }
    double TextWidth(const QString& text) const override { return 6.0 * text.size(); }
    double TextHeight(const QString&) const override { return 12; }
    int64_t calls = 0;
    int gridBands = 0;
    double tallest = 0;
  };
  for (double allowed : {-1e7, 1e8, -1e30, 1e30}) {
    SCOPED_TRACE(allowed);
    CountingCanvas canvas;
    RenderSignalDistribution(canvas, {125, 120, 130, allowed});
    EXPECT_LT(canvas.calls, 200000);
    // The bell still stands at the median, the full height of 1 (of 2.1).
    EXPECT_NEAR(canvas.tallest, 420 / 2.1, 1e-6);
    EXPECT_EQ(canvas.gridBands, 1);
  }
}

TEST(RangeChart, CrossingsAndTheFirstPointBelowTheLowerThreshold) {
  // Thresholds -3 and +3 dB (the default style bytes 175 and 181).
  const double margins[5] = {10, 1, -5, 4, -4};
  RecordingCanvas canvas(1100, 500);
  const int32_t best = RenderRangeChart(canvas, 5, 100, {0, 175, 181, 129}, [&](int32_t j) { return margins[j - 1]; });
  EXPECT_EQ(best, 3);
  std::vector<Shape> curve;
  for (const Shape& s : canvas.shapes)
    if (s.kind == Shape::Line && s.width == 2) curve.push_back(s);
  // j1 green; j2 crossing +3 (green) then yellow; j3 crossing -3 (yellow) then red;
  // j4 crossing -3 up (red), +3 up (yellow), then green; j5 crossing +3 and -3 down, then red.
  const int32_t expected[] = {Rgb(0, 255, 0),   Rgb(0, 255, 0), Rgb(255, 255, 0), Rgb(255, 255, 0), Rgb(255, 0, 0),
                              Rgb(255, 0, 0),   Rgb(255, 255, 0), Rgb(0, 255, 0), Rgb(0, 255, 0),   Rgb(255, 255, 0),
                              Rgb(255, 0, 0)};
  ASSERT_EQ(curve.size(), std::size(expected));
  for (size_t k = 0; k < curve.size(); ++k) EXPECT_EQ(curve[k].color, expected[k]) << k;
  // The margin scale: 100 dB at the top, -25 at the bottom; point 0 at 0.05 / 1.1 of the width.
  EXPECT_NEAR(curve[0].points[0].x(), 0.05 / 1.1 * 1100, 1e-9);
  EXPECT_NEAR(curve[0].points[0].y(), 0, 1e-9);
  EXPECT_NEAR(curve[0].points[1].y(), 90 / 125.0 * 500, 1e-9);
  // A margin that never falls below the lower threshold leaves the receiver end.
  RecordingCanvas good(1100, 500);
  EXPECT_EQ(RenderRangeChart(good, 5, 100, {0, 175, 181, 129}, [](int32_t) { return 20.0; }), 5);
}

}  // namespace
}  // namespace radiolink
