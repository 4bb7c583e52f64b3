#include "editors/ui/patternrender.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/rounding.h"
#include "core/ui/bidi.h"
#include "editors/pattern3d.h"
#include "editors/patternplot.h"

namespace editors {
namespace {

constexpr double kExtent = 1.1;  // the plot's half width in its own units

QColor Rgb(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

QPoint Pixel(const QTransform& t, double x, double y) {
  const QPointF p = t.map(QPointF(x, y));
  return {core::RoundHalfEven(p.x()), core::RoundHalfEven(p.y())};
}

QPen LinePen(uint32_t color, int width) {
  QPen pen(Rgb(color));
  pen.setWidth(width);
  if (width > 1) {
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
  }
  return pen;
}

// Prints a text with its top-left corner at a pixel, on a box of the back
// colour when opaque.
void PrintAt(QPainter& p, const QPoint& topLeft, const QString& plain, uint32_t color, uint32_t back, bool opaque) {
  const QString text = PatternPlotText(plain);
  QFont font = p.font();
  font.setStyleStrategy(QFont::NoAntialias);
  p.setFont(font);
  const QFontMetrics m(font);
  if (opaque) p.fillRect(QRect(topLeft, QSize(m.horizontalAdvance(text), m.height())), Rgb(back));
  p.setPen(Rgb(color));
  p.drawText(QPoint(topLeft.x(), topLeft.y() + m.ascent()), text);
}

// Prints a text whose box is centred on a pixel, moved in where the box
// would reach past the picture's edge: the labels at the sides stand 0.05
// inside it, less than half their width, and lost their end ("09" for 90).
void PrintCentred(QPainter& p, const QPointF& centre, const QString& text, uint32_t color, uint32_t back, bool opaque) {
  const QFontMetrics m(p.font());
  const int32_t width = m.horizontalAdvance(text), height = m.height();
  int32_t left = core::RoundHalfEven(centre.x() - width / 2.0), top = core::RoundHalfEven(centre.y() - height / 2.0);
  if (const QPaintDevice* device = p.device()) {
    left = std::max(0, std::min(left, device->width() - width));
    top = std::max(0, std::min(top, device->height() - height));
  }
  PrintAt(p, QPoint(left, top), text, color, back, opaque);
}

}  // namespace

QString PatternPlotText(const QString& text) {
  // A line with Persian words reads right to left with each number isolated
  // in its own order; one of numbers alone ("-15" on a ring) left to right,
  // or a right-to-left painter would put its sign after the digits.
  if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() || c.isLetter(); }) &&
      std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.script() == QChar::Script_Arabic; }))
    return core::LeftToRightIsolate(text);
  return core::RightToLeftIsolatedLines(text);
}

QTransform PatternPlotTransform(int32_t width, int32_t height) {
  const double sx = width / (2 * kExtent), sy = height / (2 * kExtent);
  return QTransform(sx, 0, 0, -sy, kExtent * sx, kExtent * sy);
}

void DrawPolarPatternImage(QImage& image, const PatternPlotInputs& in, const PatternGainFunction& gain) {
  image.fill(Rgb(in.BackColor));
  if (image.width() < 1 || image.height() < 1) return;
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setFont(in.LabelFont);
  const QTransform t = PatternPlotTransform(image.width(), image.height());
  const int16_t top = PatternTopLevel(in.Gain);
  const PatternCut cut = PatternCutLayout(in.Vertical);
  const PatternDirection cursor = PatternCursorDirection(in.Mode, in.CursorElevation, in.PointingAzimuth);

  // Spokes with their angle labels.
  for (int32_t i = cut.First; i <= cut.Last - 10; i += 10) {
    const double theta = cut.PlotAngle(i);
    const PlotPoint inner = PolarPoint(theta, 0.08), outer = PolarPoint(theta, 1.02), at = PolarPoint(theta, 1.05);
    if (in.Grid) {
      p.setPen(LinePen(in.GridColor, 1));
      p.drawLine(Pixel(t, inner.x, inner.y), Pixel(t, outer.x, outer.y));
    }
    if (in.Labels)
      PrintCentred(p, t.map(QPointF(at.x, at.y)), PatternSpokeLabel(i, in.DegreeWord), in.GridColor, in.BackColor, true);
  }
  // Rings with their levels; the first is the centre point.
  for (float r : PatternRingRadii()) {
    if (in.Grid) {
      QPolygon ring;
      for (int32_t a = 0; a <= 360; ++a) {
        const PlotPoint q = PolarPoint(a, r);
        ring << Pixel(t, q.x, q.y);
      }
      p.setPen(LinePen(in.GridColor, 1));
      p.drawPolyline(ring);
    }
    if (in.Labels)
      PrintCentred(p, t.map(QPointF(0, r)), PatternRingLabel(top, r, in.ScaleDb), in.GridColor, in.BackColor, true);
  }

  // The reference curve, then the pattern curve over it.
  const float cutAzimuth = float(VerticalCutAzimuth(cursor.Azimuth));
  auto curve = [&](bool reference) {
    QPolygon line;
    for (int32_t i = cut.First; i <= cut.Last; ++i) {
      double g;
      if (!in.Vertical)
        g = reference ? gain(float(i), 0, in.PointingAzimuth, 0)
                      : gain(float(i), float(cursor.Elevation), in.PointingAzimuth, in.PointingElevation);
      else
        g = reference ? gain(0, float(i), 0, in.PointingElevation)
                      : gain(cutAzimuth, float(i), in.PointingAzimuth, in.PointingElevation);
      const PlotPoint q = PolarPoint(cut.PlotAngle(i), PatternRadius(top, in.Gain, g, in.ScaleDb));
      line << Pixel(t, q.x, q.y);
    }
    p.setPen(LinePen(reference ? in.GridColor : in.PlotColor, 3));
    // The first point is set before the line joins the others: a cut whose
    // every value lies below the centre's level, all its points on the
    // centre, shows as a dot there (a line of no length draws nothing).
    p.drawPoint(line.first());
    p.drawPolyline(line);
  };
  curve(true);
  curve(false);

  if (in.Labels && !in.Vertical) {
    p.setFont(in.TitleFont);
    PrintAt(p, Pixel(t, -1, 1.08), in.Title, in.GridColor, in.BackColor, true);
  }
}

void DrawPattern3DImage(QImage& image, const PatternPlotInputs& in, const PatternGainFunction& gain) {
  image.fill(Rgb(in.BackColor));
  const int32_t width = image.width();
  if (width < 1 || image.height() < 1) return;
  const float w = float(width);
  const double side = SideViewAzimuth(in.Mode, in.PointingAzimuth);
  const PatternMesh mesh = BuildPatternMesh({w, in.Gain, in.ScaleDb, in.PlotColor}, [&](int32_t k, int32_t i) {
    if (!in.Vertical) return gain(float(k), float(i), in.PointingAzimuth, in.PointingElevation);
    float a = 0, e = 0;
    RotateAzEl(float(k), float(i), a, e);
    return gain(a, e, float(side), in.PointingElevation);
  });

  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setFont(in.LabelFont);
  auto fill = [&](size_t from, size_t to) {
    p.setPen(Qt::NoPen);
    uint32_t current = 0xFFFFFFFF;
    for (size_t q = from; q < to; ++q) {
      const PatternQuad& quad = mesh.Quads[q];
      if (quad.color != current) {
        current = quad.color;
        p.setBrush(Rgb(current));
      }
      const QPoint corners[4] = {{quad.corners[0].x, quad.corners[0].y},
                                 {quad.corners[1].x, quad.corners[1].y},
                                 {quad.corners[2].x, quad.corners[2].y},
                                 {quad.corners[3].x, quad.corners[3].y}};
      p.drawPolygon(corners, 4);
    }
  };
  auto project = [&](float azimuth, float radius) {
    PixelPoint q;
    ProjectAntennaPattern3D(azimuth, 0, radius, w, q);
    return QPoint(q.x, q.y);
  };

  fill(0, mesh.GridAfter);
  // The horizontal plane's grid and direction labels, under the upper half.
  p.setBrush(Qt::NoBrush);
  if (in.Grid) {
    p.setPen(LinePen(in.GridColor, 1));
    for (float r : PatternRingRadii()) {
      QPolygon ring;
      for (int32_t j = 0; j <= 360; ++j) ring << project(float(j), r);
      p.drawPolyline(ring);
    }
    for (int32_t j = 0; j <= 350; j += 10) p.drawLine(project(0, 0), project(float(j), 1.02f));
  }
  if (in.Labels) {
    const QString deg = in.DegreeWord;
    const QStringList words = in.Vertical ? QStringList{QStringLiteral("90") + deg, QStringLiteral("0") + deg,
                                                        QStringLiteral("-90") + deg, QStringLiteral("180") + deg}
                                          : in.CompassWords;
    for (int32_t n = 0; n < 4 && n < words.size(); ++n)
      PrintCentred(p, QPointF(project(float(n * 90), 1.04f)), words[n], in.GridColor, in.BackColor, false);
  }
  fill(mesh.GridAfter, mesh.Quads.size());
}

void DrawPatternCursorImage(QImage& image, int32_t lineAngle, const QStringList& readout, uint32_t backColor,
                            const QFont& font, bool opaqueText) {
  if (image.width() < 1 || image.height() < 1) return;
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setFont(font);
  const uint32_t color = ~backColor & 0xFFFFFF;
  const QTransform t = PatternPlotTransform(image.width(), image.height());
  const PlotPoint end = PolarPoint(lineAngle, 1);
  p.setPen(LinePen(color, 1));
  p.drawLine(Pixel(t, 0, 0), Pixel(t, end.x, end.y));
  QPoint at = Pixel(t, -1, -0.8);
  const int32_t lineHeight = QFontMetrics(font).height();
  // Moved up where the lines would reach past the bottom edge (0.3 of the
  // plot's half width below their start): the last line is the gain.
  at.setY(std::max(0, std::min(at.y(), image.height() - int32_t(readout.size()) * lineHeight)));
  for (const QString& line : readout) {
    PrintAt(p, at, line, color, backColor, opaqueText);
    at.ry() += lineHeight;
  }
}

QPointF SMeterScalePoint(double x, double y, int32_t width, int32_t height) {
  return {(x - 0.3) / (14 - 0.3) * width, y / 8 * height};
}

void DrawSMeterScaleImage(QImage& image, const QFont& font) {
  image.fill(Qt::white);
  if (image.width() < 1 || image.height() < 1) return;
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setFont(font);
  const int32_t w = image.width(), h = image.height();
  const QFontMetrics m(font);
  static const char* const kNames[] = {"S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "S9+10", "S9+20", "S9+30"};
  for (int32_t mark = 1; mark <= 12; ++mark) {
    const QString name = QString::fromLatin1(kNames[mark - 1]);
    const QPointF at = SMeterScalePoint(mark, 0.2, w, h);
    p.setPen(Qt::black);
    p.drawText(QPointF(std::round(at.x() - m.horizontalAdvance(name) / 2.0), std::round(at.y()) + m.ascent()), name);
    const QPointF a = SMeterScalePoint(mark - 0.4, 2.4, w, h), b = SMeterScalePoint(mark + 0.4, 3.6, w, h);
    const QRect box(QPoint(core::RoundHalfEven(a.x()), core::RoundHalfEven(a.y())),
                    QPoint(core::RoundHalfEven(b.x()), core::RoundHalfEven(b.y())));
    p.fillRect(box, mark <= 9 ? QColor(0, 255, 0) : QColor(255, 0, 0));
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
  }
}

}  // namespace editors
