#include "editors/ui/patternrender.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <set>

#include "core/startup.h"
#include "network/antenna.h"
#include "network/patterngen.h"
#include "editors/patternplot.h"
#include "testsupport/shownline.h"
#include "testsupport/testsupport.h"

namespace editors {
namespace {

constexpr uint32_t kGrid = 0x646464, kPlot = 0x64DCDC, kBack = 0x80AF80;  // red in the low byte
constexpr int32_t kSize = 500;

uint32_t At(const QImage& image, double x, double y) {
  const QPointF p = PatternPlotTransform(image.width(), image.height()).map(QPointF(x, y));
  const QRgb c = image.pixel(int(std::lround(p.x())), int(std::lround(p.y())));
  return uint32_t(qRed(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qBlue(c)) << 16;
}

PatternPlotInputs Inputs(float gain) {
  PatternPlotInputs in;
  in.GridColor = kGrid;
  in.PlotColor = kPlot;
  in.BackColor = kBack;
  in.Gain = gain;
  in.ScaleDb = 20;
  in.Title = QStringLiteral("omni.ant");
  in.DegreeWord = QStringLiteral("deg");
  in.LabelFont = QFont(QStringLiteral("Sans Serif"), 7);
  in.TitleFont = QFont(QStringLiteral("Sans Serif"), 9);
  in.CompassWords = {QStringLiteral("N"), QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("W")};
  return in;
}

const PatternGainFunction kOmni = [](float, float, float, float) { return 0.0; };

// Whether any pixel of a rectangle of the image (pixels) has the colour.
bool AnyPixel(const QImage& image, const QRect& r, uint32_t color) {
  const QRgb wanted = qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF)) return true;
  return false;
}

TEST(PolarPatternImage, OmnidirectionalCurvesAtTheirLevel) {
  struct {
    float gain;
    double curveRadius;
  } cases[] = {{3, 1.0}, {2.15f, 0.9575}, {-3.5f, 0.975}};
  for (const auto& c : cases) {
    QImage image(kSize, kSize, QImage::Format_RGB32);
    DrawPolarPatternImage(image, Inputs(c.gain), kOmni);
    // The pattern curve (over the reference curve) right and left of the centre.
    EXPECT_EQ(At(image, c.curveRadius, 0), kPlot) << c.gain;
    EXPECT_EQ(At(image, -c.curveRadius, 0), kPlot) << c.gain;
    EXPECT_EQ(At(image, 0.85 * std::sin(85 * M_PI / 180), 0.85 * std::cos(85 * M_PI / 180)), kBack)
        << c.gain;  // between rings and spokes
  }
  // A whole G: the ring at radius 0.5 in the grid colour, covered by nothing.
  QImage image(kSize, kSize, QImage::Format_RGB32);
  DrawPolarPatternImage(image, Inputs(3), kOmni);
  EXPECT_EQ(At(image, 0.5, 0), kGrid);
  // The opaque ring labels hide the top spoke: at (0, 0.45) it would be in the grid colour.
  EXPECT_EQ(At(image, 0, 0.45), kGrid);
  EXPECT_EQ(At(image, 0, 0.5 + 0.012), kBack);
}

TEST(PolarPatternImage, GridOffLabelsOnAndTitle) {
  PatternPlotInputs in = Inputs(3);
  in.Grid = false;
  QImage image(kSize, kSize, QImage::Format_RGB32);
  DrawPolarPatternImage(image, in, kOmni);
  EXPECT_EQ(At(image, 0.5, 0), kBack);           // no ring
  EXPECT_EQ(At(image, 0.5 * 0.7071, 0.5 * 0.7071), kBack);  // no spoke at 45
  const QTransform t = PatternPlotTransform(kSize, kSize);
  const QPoint east = t.map(QPointF(1.05, 0)).toPoint(), title = t.map(QPointF(-1, 1.08)).toPoint();
  EXPECT_TRUE(AnyPixel(image, QRect(east - QPoint(12, 6), QSize(24, 12)), kGrid));  // "090deg"
  EXPECT_TRUE(AnyPixel(image, QRect(title, QSize(30, 12)), kGrid));
  // The vertical cut has no title.
  in.Vertical = true;
  DrawPolarPatternImage(image, in, kOmni);
  EXPECT_FALSE(AnyPixel(image, QRect(title, QSize(30, 12)), kGrid));
  // Labels off: nothing in the grid colour at all.
  in.Labels = false;
  DrawPolarPatternImage(image, in, kOmni);
  EXPECT_FALSE(AnyPixel(image, image.rect(), kGrid));
}

// A cut whose every value lies below the centre's level puts all its points
// on the centre: both curves start with a point set there, so the plot shows
// a dot of the pattern colour rather than no curve at all.
TEST(PolarPatternImage, ACutWhollyBelowTheScaleIsADotOnTheCentre) {
  const PatternGainFunction deep = [](float, float, float, float) { return -45.0; };  // scale 20 dB
  for (const bool vertical : {false, true}) {
    PatternPlotInputs in = Inputs(0);
    in.Vertical = vertical;
    in.Grid = false;
    in.Labels = false;
    QImage image(kSize, kSize, QImage::Format_RGB32);
    DrawPolarPatternImage(image, in, deep);
    EXPECT_EQ(At(image, 0, 0), kPlot) << "vertical " << vertical;
    const QPoint centre = PatternPlotTransform(kSize, kSize).map(QPointF(0, 0)).toPoint();
    EXPECT_FALSE(AnyPixel(image, QRect(centre - QPoint(8, 8), QSize(17, 17)).adjusted(0, 0, 0, -12), kPlot))
        << "a dot, not a curve: nothing 4 px above it";
  }
}

// A spoke label at the plot's side is centred 0.05 inside its edge, less
// than half its width: it is moved in whole, not cut (the 90 degree label
// read "09").
TEST(PolarPatternImage, ALabelAtTheSideIsShownWhole) {
  PatternPlotInputs in = Inputs(0);
  in.Grid = false;
  const PatternGainFunction deep = [](float, float, float, float) { return -45.0; };  // curves on the centre
  QImage image(kSize, kSize, QImage::Format_RGB32);
  DrawPolarPatternImage(image, in, deep);
  // The label alone, drawn in free space in the same font.
  const QString label = PatternSpokeLabel(90, in.DegreeWord);
  QFont font = in.LabelFont;
  font.setStyleStrategy(QFont::NoAntialias);
  const int32_t width = QFontMetrics(font).horizontalAdvance(label);
  ASSERT_GT(width / 2.0, 0.05 / 2.2 * kSize) << "the label reaches past the edge";
  QImage alone(width + 40, 40, QImage::Format_RGB32);
  alone.fill(Qt::white);
  {
    QPainter p(&alone);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(20, 25, PatternPlotText(label));
  }
  int64_t whole = 0, shown = 0;
  for (int y = 0; y < alone.height(); ++y)
    for (int x = 0; x < alone.width(); ++x) whole += (alone.pixel(x, y) & 0xFFFFFF) == 0;
  const int32_t middle = kSize / 2;
  for (int y = middle - 12; y <= middle + 12; ++y)
    for (int x = middle + 100; x < kSize; ++x) shown += (image.pixel(x, y) & 0xFFFFFF) == (qRgb(100, 100, 100) & 0xFFFFFF);
  EXPECT_EQ(shown, whole);
}

TEST(PolarPatternImage, VerticalCutAzimuthFoldsOnce) {
  PatternPlotInputs in = Inputs(0);
  in.Vertical = true;
  in.Mode = 365;
  in.PointingAzimuth = 30;
  std::set<float> azimuths;
  QImage image(kSize, kSize, QImage::Format_RGB32);
  DrawPolarPatternImage(image, in, [&](float az, float, float antennaAz, float) {
    if (antennaAz == 30) azimuths.insert(az);
    return 0.0;
  });
  EXPECT_EQ(azimuths, std::set<float>({5.0f}));
}

class ShippedYagi : public ::testing::Test {
 protected:
  void SetUp() override {
    network::ResetAntennaCache();
    core::StartupState().AntennaFolder = dir.path() + QLatin1Char('/');
    for (const network::ShippedPattern& p : network::ShippedPatterns())
      ASSERT_TRUE(testsupport::WriteWholeFile(QDir(dir.path()).filePath(p.fileName), p.text));
    slot = network::LoadAntennaPattern(QStringLiteral("yagi.ant"));
  }
  void TearDown() override {
    core::StartupState().AntennaFolder.clear();
    network::ResetAntennaCache();
  }
  PatternGainFunction Gain() const {
    const int s = slot;
    return [s](float az, float el, float aAz, float tilt) { return network::ComputeAntennaGain(az, el, aAz, tilt, s); };
  }
  QTemporaryDir dir;
  int slot = 0;
};

TEST_F(ShippedYagi, HorizontalCutMainLobeAndBackLobe) {
  ASSERT_GT(slot, 0);
  QImage image(kSize, kSize, QImage::Format_RGB32);
  DrawPolarPatternImage(image, Inputs(0), Gain());
  EXPECT_EQ(At(image, 0, 1), kPlot);  // boresight north on the outer ring
  const double back = network::ComputeAntennaGain(180, 0, 0, 0, slot);
  EXPECT_NEAR(back, -18, 0.01);
  EXPECT_EQ(At(image, 0, -(1 + back / 20)), kPlot);  // behind, at the front-to-back ratio
  EXPECT_EQ(At(image, 0, -0.55), kGrid);              // the spoke at 180 behind the lobe
}

TEST_F(ShippedYagi, ThreeDimensionalViewSeenFromAbove) {
  QImage image(kSize, kSize, QImage::Format_RGB32);
  PatternPlotInputs in = Inputs(0);
  in.PlotColor = 0xFFFFFF;
  DrawPattern3DImage(image, in, Gain());
  // The main lobe points north: the surface reaches the outer ring there, not behind.
  const int32_t h = kSize / 2, r = int32_t(std::lround(h * 0.91));
  const double a = 185 * M_PI / 180, behind = 0.95 * r;
  const QRgb north = image.pixel(h, h - r + 3);
  const QRgb south = image.pixel(int(std::lround(h + behind * std::sin(a))), int(std::lround(h - behind * std::cos(a))));
  EXPECT_EQ(qRed(north), qBlue(north));  // white plot colour: greys
  EXPECT_EQ(qRed(north), qGreen(north));
  EXPECT_NE(north & 0xFFFFFF, qRgb(128, 175, 128) & 0xFFFFFF);
  EXPECT_EQ(south & 0xFFFFFF, qRgb(128, 175, 128) & 0xFFFFFF);  // background behind the small back lobe
}

TEST(Pattern3DImage, OmnidirectionalSphereShades) {
  QImage image(kSize, kSize, QImage::Format_RGB32);
  PatternPlotInputs in = Inputs(0);
  in.PlotColor = 0xFFFFFF;
  DrawPattern3DImage(image, in, kOmni);
  const int32_t h = kSize / 2;
  auto grey = [&](int x, int y) { return qGreen(image.pixel(x, y)); };
  EXPECT_EQ(grey(h, h), int(std::nearbyint(237 * 255.0 / 256)));  // the top of the sphere
  // Inside the rim only the upper half shows: shades 130..237 (as greys).
  int lowest = 255;
  const int32_t r = int32_t(std::lround(h * 0.91));
  for (int x = h; x < h + r - 1; ++x) {
    const QRgb c = image.pixel(x, h);
    EXPECT_EQ(qRed(c), qBlue(c)) << x;
    lowest = std::min(lowest, qGreen(c));
  }
  EXPECT_GE(lowest, int(std::nearbyint(130 * 255.0 / 256)));
  EXPECT_LT(lowest, 145);
  // Pure red gives shades of red only.
  in.PlotColor = 0x0000FF;
  DrawPattern3DImage(image, in, kOmni);
  EXPECT_EQ(image.pixel(h, h) & 0xFFFFFF, qRgb(236, 0, 0) & 0xFFFFFF);
  // The direction labels stay visible outside the sphere, the spoke ends beyond it.
  EXPECT_TRUE(AnyPixel(image, QRect(h - 10, 0, 20, h - r), kGrid));
  // A picture narrower than one pixel draws nothing.
  QImage empty;
  DrawPattern3DImage(empty, in, kOmni);
  EXPECT_TRUE(empty.isNull());
}

TEST(Pattern3DImage, DirectionLabelsOutsideTheSphere) {
  QImage image(kSize, kSize, QImage::Format_RGB32);
  PatternPlotInputs in = Inputs(0);
  in.Grid = false;
  in.Vertical = true;  // "90", "0", "-90", "180" with the degree word
  const int32_t h = kSize / 2, r = int32_t(std::lround(h * 0.91 * 1.04));
  const QRect top(h - 20, h - r - 8, 40, 16), right(h + r - 30, h - 8, 60, 16), bottom(h - 30, h + r - 8, 60, 16),
      left(h - r - 30, h - 8, 60, 16);
  DrawPattern3DImage(image, in, kOmni);
  for (const QRect& at : {top, right, bottom, left}) EXPECT_TRUE(AnyPixel(image, at, kGrid)) << at.x() << "," << at.y();
  in.Labels = false;
  DrawPattern3DImage(image, in, kOmni);
  for (const QRect& at : {top, right, bottom, left}) EXPECT_FALSE(AnyPixel(image, at, kGrid));
}

TEST(PatternCursorImage, ComplementColourLineAndReadout) {
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(qRgb(128, 175, 128));
  DrawPatternCursorImage(image, 90, {QStringLiteral("Cursor:"), QStringLiteral("x")}, kBack, QFont(QStringLiteral("Sans Serif"), 9), false);
  const uint32_t complement = ~kBack & 0xFFFFFF;
  EXPECT_EQ(At(image, 0.5, 0), complement);   // the line east
  EXPECT_EQ(At(image, 0, 0.5), kBack);        // nothing north
  const QPoint text = PatternPlotTransform(kSize, kSize).map(QPointF(-1, -0.8)).toPoint();
  EXPECT_TRUE(AnyPixel(image, QRect(text, QSize(60, 14)), complement));
}

// The read-out's and the labels' signed numbers beside Persian words: the
// sign stands left of the digits ("-48.8", not "48.8-"), and a line that
// starts with a Persian word keeps it on the right, whatever direction the
// painter lays the line out in.
TEST(PatternPlotText, SignedNumbersKeepTheirSignBeforeTheDigits) {
  const QString deg = QString::fromUtf8("درجه"), gain = QString::fromUtf8("بهره");
  const struct {
    QString text;
    bool wordFirst;  // the line starts with a Persian word
  } cases[] = {
      {gain + QStringLiteral(" -48.8 dBi"), true},                                      // the read-out's gain
      {QString::fromUtf8("ارتفاع. زاویه") + QStringLiteral(" -2.5") + deg, true},  // its elevation angle
      {PatternSpokeLabel(-90, deg), false},                                              // "-090" and the degree word
      {QStringLiteral("-90") + deg, false},                                              // the side view's label
      {PatternRingLabel(3, 0.1f, 20), false},                                            // " -15 ", no word
  };
  const QFont font(QStringLiteral("Sans Serif"), 9);
  for (const auto& c : cases)
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft, Qt::LayoutDirectionAuto}) {
      const QString shown = PatternPlotText(c.text);
      const testsupport::ShownLine line(shown, font, direction);
      const qsizetype minus = shown.indexOf(QLatin1Char('-'));
      ASSERT_GE(minus, 0);
      EXPECT_LT(line.Left(minus), line.Left(minus + 1)) << c.text.toStdString() << " direction " << direction;
      if (c.wordFirst)
        EXPECT_GT(line.Left(shown.indexOf(c.text.front())), line.Left(minus + 1))
            << c.text.toStdString() << " direction " << direction;
    }
}

// The read-out's four lines start 0.3 above the bottom edge; in a taller
// font the last one, the gain, reached past it and lost its lower part. The
// lines are moved up as far as they need to show whole.
TEST(PatternCursorImage, TheLastReadoutLineIsShownWhole) {
  QFont font(QStringLiteral("Sans Serif"), 12);
  font.setStyleStrategy(QFont::NoAntialias);
  const int32_t size = 300, line = QFontMetrics(font).height();
  const QPoint start = PatternPlotTransform(size, size).map(QPointF(-1, -0.8)).toPoint();
  ASSERT_GT(start.y() + 4 * line, size) << "four lines reach past the edge";
  const QString gain = QStringLiteral("gain -48.8 dBi");
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(Qt::white);
  DrawPatternCursorImage(image, 0, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), gain}, 0xFFFFFF,
                         font, false);
  QImage alone(size, 3 * line, QImage::Format_RGB32);
  alone.fill(Qt::white);
  {
    QPainter p(&alone);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(20, line + QFontMetrics(font).ascent(), PatternPlotText(gain));
  }
  auto ink = [](const QImage& i, int fromY, int toY) {
    int64_t n = 0;
    for (int y = fromY; y < toY; ++y)
      for (int x = 0; x < i.width() / 2; ++x) n += (i.pixel(x, y) & 0xFFFFFF) == 0;
    return n;
  };
  // The last line: below the third line's text, left of the cursor line.
  EXPECT_EQ(ink(image, size - line - 2, size), ink(alone, 0, alone.height()));
}

TEST(SMeterScaleImage, GreenToS9RedAbove) {
  QImage image(600, 160, QImage::Format_RGB32);
  DrawSMeterScaleImage(image, QFont(QStringLiteral("Sans Serif"), 8));
  for (int m = 1; m <= 12; ++m) {
    const QPointF c = SMeterScalePoint(m, 3.0, image.width(), image.height());
    EXPECT_EQ(image.pixel(c.toPoint()) & 0xFFFFFF, (m <= 9 ? qRgb(0, 255, 0) : qRgb(255, 0, 0)) & 0xFFFFFF) << m;
  }
  const QPointF gap = SMeterScalePoint(1.5, 3.0, image.width(), image.height());
  EXPECT_EQ(image.pixel(gap.toPoint()) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
}  // namespace editors
