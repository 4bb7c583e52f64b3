#include "studies/signalplot.h"

#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/messages.h"
#include "core/jobs.h"
#include "studies/combineddata.h"
#include "studies/ports.h"
#include "studies/testwindow.h"
#include "studies/studystate.h"
#include "testsupport/testsupport.h"

namespace studies {
namespace {

TEST(SignalPlot, NumbersSkipBlanksInsideThem) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {" 012.3", 12.3}, {"-004.0", -4.0}, {" 2.3\t3", 2.33},  // a short level runs into the unit
      {"4 7.5", 47.5},  {"abc", 0},        {"", 0},           {"1e3", 1000},
      {"12.5.3", 12.5}, {"-", 0},          {"+7x", 7},
  };
  for (const Case& c : cases) {
    double v = -1;
    EXPECT_TRUE(ReadPlotNumber(QByteArrayView(c.text), v)) << c.text;
    EXPECT_NEAR(v, c.value, 1e-9) << c.text;
  }
  double v = 0;
  EXPECT_FALSE(ReadPlotNumber(QByteArrayView("1e99999"), v));  // overflows
}

TEST(SignalPlot, HeaderGivesTheRange) {
  struct Case {
    const char* line;
    bool ok;
    double range;
  } cases[] = {
      {"Title\t40.0dB\t-107.0dBm", true, 40},
      {"Title\t40,5dB\t-107,0dBm", true, 40.5},  // decimal commas
      {"40dB", true, 40},                          // no TAB: the whole line
      {"Title\t-3dB\t-107dBm", false, 0},          // not above 0
      {"Title\t40.0DB", false, 0},                 // no lower-case d
      {"", false, 0},
  };
  for (const Case& c : cases) {
    double r = -1;
    EXPECT_EQ(ReadSignalPlotHeader(QByteArrayView(c.line), r), c.ok) << c.line;
    if (c.ok) { EXPECT_DOUBLE_EQ(r, c.range) << c.line; }
  }
}

TEST(SignalPlot, RowsAndTheLinesSkipped) {
  SignalPlotRow row;
  EXPECT_EQ(ReadSignalPlotRow("47.5\t9.25\t 012.3\t3", row), SignalPlotLine::kPoint);
  EXPECT_DOUBLE_EQ(row.latitude, 47.5);
  EXPECT_DOUBLE_EQ(row.longitude, 9.25);
  EXPECT_NEAR(row.level, 12.3, 1e-9);
  EXPECT_DOUBLE_EQ(row.unit, 3);
  EXPECT_EQ(ReadSignalPlotRow("47,5\t9,25\t-004,0", row), SignalPlotLine::kPoint);
  EXPECT_DOUBLE_EQ(row.level, -4);
  EXPECT_EQ(row.levelChars, 6);
  // A level of five characters ends at the TAB: 12.3, unit 3.
  EXPECT_EQ(ReadSignalPlotRow("47\t9\t 12.3\t3", row), SignalPlotLine::kPoint);
  EXPECT_NEAR(row.level, 12.3, 1e-9);
  EXPECT_DOUBLE_EQ(row.unit, 3);
  EXPECT_EQ(ReadSignalPlotRow("Saentis\t47.2\t9.3", row), SignalPlotLine::kSkip);  // a unit line
  EXPECT_EQ(ReadSignalPlotRow("47.5 9.25 12", row), SignalPlotLine::kMalformed);  // no TABs
  EXPECT_EQ(ReadSignalPlotRow("47.5\t9.25", row), SignalPlotLine::kMalformed);
  EXPECT_EQ(ReadSignalPlotRow("47.5\t9.25\t", row), SignalPlotLine::kPoint);
  EXPECT_EQ(row.levelChars, 0);
  EXPECT_EQ(ReadSignalPlotRow("1e99999\t9\t 001.0", row), SignalPlotLine::kMalformed);  // overflow
}

// Twelve colours numbered 100 + k, R = 40.
SignalPlotScheme Scale() {
  SignalPlotScheme s;
  s.colorMode = kColorTable;
  for (int k = 0; k < 12; ++k) s.colorTable[size_t(k)] = 100 + k;
  s.colorCount = 12;
  s.combineColor = 7;
  s.unitColors = {0, 0x111111, 0x222222};
  return s;
}

TEST(SignalPlot, ColourRulesOfTheFourSchemes) {
  namespace B = StudyOptionBits;
  constexpr int32_t kNone = -1;
  struct Case {
    int16_t options, colorMode;
    double level, unit;
    int32_t color;  // kNone: not drawn
  } cases[] = {
      // Colour scale, n = 12, R = 40.
      {0, kColorTable, 0, 0, 101},          {0, kColorTable, 39.9, 0, 110},
      {0, kColorTable, 40, 0, 111},         {0, kColorTable, -2, 0, 100},
      {B::Uniform, kColorTable, -2, 0, kNone},  // colour 0 is not drawn opaque
      {B::ThresholdRule, kColorTable, 40, 0, kNone},
      // One colour.
      {0, kSingleColor, 0, 0, 7},           {0, kSingleColor, -0.1, 0, kNone},
      {B::ThresholdRule, kSingleColor, 40, 0, kNone},
      // Best unit: the unit's colour; outside the units not drawn.
      {B::BestUnit, kColorTable, 5, 2, 0x222222}, {B::BestUnit, kColorTable, 5, 3, kNone},
      {B::BestUnit, kColorTable, -1, 1, kNone},   {B::BestUnit | B::ThresholdRule, kColorTable, 40, 1, kNone},
      // Network model with the default link styles: -3 and +3 dB, compared as read.
      {B::NetworkModelColors, kColorTable, 3, 0, 0x00FF00},
      {B::NetworkModelColors, kColorTable, 2.9, 0, 0x00FFFF},
      {B::NetworkModelColors, kColorTable, -3, 0, 0x0000FF},
      {B::NetworkModelColors | B::ThresholdRule, kColorTable, 50, 0, 0x00FF00},  // the rule does not apply
  };
  for (const Case& c : cases) {
    SignalPlotScheme s = Scale();
    s.options = c.options;
    s.colorMode = c.colorMode;
    int32_t color = kNone;
    const bool drawn = SignalPlotColor(s, 40, c.level, c.unit, color);
    EXPECT_EQ(drawn ? color : kNone, c.color) << c.options << " " << c.level;
  }
  // A class switched off in the link styles is not drawn.
  SignalPlotScheme s = Scale();
  s.options = B::NetworkModelColors;
  s.linkStyleBytes[3] &= 0x7F;
  int32_t color = 0;
  EXPECT_FALSE(SignalPlotColor(s, 40, 10, 0, color));
}

class SignalPlotFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 12 x 8 pixels over 9.00..9.12 E, 47.00..47.08 N: 0.01 degree a pixel.
    frame.Pictype = 1;
    frame.lon1 = 9.0f, frame.lat1 = 47.08f, frame.lon2 = 9.12f, frame.lat2 = 47.08f;
    frame.lon3 = 9.12f, frame.lat3 = 47.0f, frame.lon4 = 9.0f, frame.lat4 = 47.0f;
    frame.width = 12;
    frame.height = 8;
    scheme = Scale();
    scheme.cellSize = 5;
  }
  QString Write(const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("data.txt"));
    testsupport::WriteWholeFile(path, bytes);
    return path;
  }
  SignalPlotResult Plot(const QString& path, std::function<bool(double)> tick = {}) {
    fills.clear();
    return PlotSignalStream(
        path, scheme, frame, [&](int32_t x, int32_t y, int32_t c) { fills.push_back({x, y, c}); }, tick);
  }
  QTemporaryDir dir;
  geodesy::PictureFrame frame;
  SignalPlotScheme scheme;
  struct Fill {
    int32_t x, y, color;
  };
  std::vector<Fill> fills;
};

const char kFile[] =
    "Combined\t40.0dB\t-107.0dBm\r\n"
    "Saentis\t47.04\t9.06\r\n"
    "Lat\tLon\tLevel\tUnit\r\n"
    "47.04\t9.06\t 020.0\t1\r\n"   // inside: colour 6
    "47.50\t9.06\t 020.0\t1\r\n"   // outside the picture: skipped
    "47.02\t9.02\t-001.0\t2\r\n";  // inside: colour 0

TEST_F(SignalPlotFileTest, PointsBecomeSquaresCentredOnTheirPixel) {
  const SignalPlotResult r = Plot(Write(kFile));
  EXPECT_EQ(r.status, SignalPlotStatus::kDone);
  EXPECT_DOUBLE_EQ(r.range, 40);
  ASSERT_EQ(fills.size(), 2u);
  float px = 0, py = 0;
  geodesy::ConvertGeoToPixel(frame, 9.06f, 47.04f, px, py);
  // A cell of 5 pixels: the square's corner 2 pixels left of and above the point.
  EXPECT_EQ(fills[0].x, int32_t(std::lround(px)) - 2);
  EXPECT_EQ(fills[0].y, int32_t(std::lround(py)) - 2);
  EXPECT_EQ(fills[0].color, 106);
  EXPECT_EQ(fills[1].color, 100);
  EXPECT_EQ(r.drawn, 2);
}

TEST_F(SignalPlotFileTest, LineEndsAndTrailingBlankLines) {
  QByteArray lf = kFile;
  lf.replace("\r\n", "\n");
  QByteArray cr = kFile;
  cr.replace("\r\n", "\r");
  for (const QByteArray& bytes : {lf, cr, QByteArray(kFile) + "\r\n\r\n", QByteArray(kFile).chopped(2)}) {
    const SignalPlotResult r = Plot(Write(bytes));
    EXPECT_EQ(r.status, SignalPlotStatus::kDone);
    EXPECT_EQ(fills.size(), 2u);
  }
}

TEST_F(SignalPlotFileTest, BadInputIsNamedWithItsLineAndKeepsWhatWasDrawn) {
  core::SetMessageSink([](const QString&, int32_t) { return 1; });
  struct Case {
    QByteArray bytes;
    SignalPlotStatus status;
    int64_t line;
    size_t drawn;
  } cases[] = {
      {"Combined\t-3dB\r\n47.04\t9.06\t 020.0\r\n", SignalPlotStatus::kRefused, 1, 0},
      {"", SignalPlotStatus::kRefused, 1, 0},
      {QByteArray(kFile) + "\r\n47.04\t9.06\t 020.0\t1\r\n", SignalPlotStatus::kFailed, 7, 2},  // a blank line, then rows
      {QByteArray(kFile) + "47.04 9.06\r\n", SignalPlotStatus::kFailed, 7, 2},
      {QByteArray(kFile) + QByteArray(70000, '1') + "\r\n", SignalPlotStatus::kFailed, 7, 2},
  };
  for (const Case& c : cases) {
    const QString path = Write(c.bytes);
    const SignalPlotResult r = Plot(path);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(fills.size(), c.drawn);
    EXPECT_TRUE(r.message.contains(path));
  }
  // Best unit: a point inside the picture needs its six level characters.
  scheme.options = StudyOptionBits::BestUnit;
  const SignalPlotResult r = Plot(Write("Combined\t40dB\r\n47.04\t9.06\t 20\r\n"));
  EXPECT_EQ(r.status, SignalPlotStatus::kFailed);
  EXPECT_EQ(r.line, 2);
  const SignalPlotResult missing = Plot(dir.filePath(QStringLiteral("none.txt")));
  EXPECT_EQ(missing.status, SignalPlotStatus::kRefused);
  EXPECT_FALSE(missing.message.isEmpty());
  core::SetMessageSink(nullptr);
}

TEST_F(SignalPlotFileTest, StopEndsTheReadingEvery21Lines) {
  QByteArray bytes = "Combined\t40.0dB\t-107.0dBm\r\n";
  for (int i = 0; i < 100; ++i) bytes += "47.04\t9.06\t 020.0\t1\r\n";
  int ticks = 0;
  const SignalPlotResult r = Plot(Write(bytes), [&](double fraction) {
    EXPECT_GT(fraction, 0);
    EXPECT_LE(fraction, 1);
    return ++ticks < 2;
  });
  EXPECT_EQ(r.status, SignalPlotStatus::kStopped);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(fills.size(), 41u);  // lines 2 to 42
}

// What the combined coverage writes reads back: the level to a tenth.
TEST_F(SignalPlotFileTest, TheWritersLevelFormatReadsBack) {
  for (double v : {0.0, 12.34, -4.0, 123.4, -0.04}) {
    const QByteArray line = "47.04\t9.06\t" + FormatSigned(v, 3, 1) + "\t2";
    SignalPlotRow row;
    ASSERT_EQ(ReadSignalPlotRow(line, row), SignalPlotLine::kPoint) << line.constData();
    EXPECT_NEAR(row.level, v, 0.05 + 1e-9) << line.constData();
    EXPECT_DOUBLE_EQ(row.unit, 2) << line.constData();
  }
}

// On a picture of the set: a job, squares ANDed with the map (mask pen), the
// set told of the change; nothing asked. A refused file is told through the
// sink, naming it, and the job still ends.
TEST_F(SignalPlotFileTest, RunSignalPlotDrawsOnAPictureOfTheSet) {
  QImage white(12, 8, QImage::Format_RGB32);
  white.fill(0xFFFFFFFFu);
  pictures::PictureSet set;
  pictures::Picture& picture = set.New(frame, white, QString());
  int changes = 0;
  set.AddChangedListener([&](pictures::Picture&, const CanvasRect&) { ++changes; });
  SignalPlotRequest request;
  request.path = Write(kFile);
  request.scheme.combineColor = 0x0000FF;  // one colour: red
  request.scheme.colorMode = kSingleColor;
  core::QuietJobSink sink;
  const SignalPlotResult r = RunSignalPlot(request, picture, sink, set);
  EXPECT_EQ(r.status, SignalPlotStatus::kDone);
  EXPECT_EQ(sink.kind, 11);
  EXPECT_FALSE(sink.running);
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_GT(changes, 0);
  float px = 0, py = 0;
  geodesy::ConvertGeoToPixel(frame, 9.06f, 47.04f, px, py);
  // White ANDed with red; the point at level -1 is not drawn in one colour.
  EXPECT_EQ(picture.image.pixel(int(std::lround(px)), int(std::lround(py))) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(picture.image.pixel(0, 0) & 0xFFFFFFu, 0xFFFFFFu);

  request.path = dir.filePath(QStringLiteral("none.txt"));
  core::QuietJobSink refused;
  EXPECT_EQ(RunSignalPlot(request, picture, refused, set).status, SignalPlotStatus::kRefused);
  ASSERT_EQ(refused.messages.size(), 1u);
  EXPECT_TRUE(refused.messages[0].contains(QStringLiteral("none.txt")));
  EXPECT_FALSE(refused.running);
}

}  // namespace
}  // namespace studies
