/*
 * Turns pointer positions and selection bounds into rectangles, distances and display text. The
 * functions do not call one another: a caller carries results between them, such as the distance
 * and azimuth that SelectionText prints when told the diagonal is known. Nothing is kept from one
 * call to the next.
 */
#include "pictures/pointertools.h"

#include <cmath>
#include <cstdlib>

#include "core/numbertext.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "geodesy/coordtext.h"

namespace pictures {
namespace {

// Stored texts of the pointer tools.
const char kSelectionW[] = "06270646062A062E06270628002000570020003D";  // selection W =
constexpr double kRad = 0.017453292519943278;

}  // namespace

// The end point is clamped first and written back even when no rectangle is shown. From (10, 20)
// to (500, 300) in a 200 x 100 scale it becomes (200, 100), so the width is 190 and the height 80.
SelectionRect DragSelection(int32_t startX, int32_t startY, float pointerX, float pointerY, int32_t scaleWidth,
                            int32_t scaleHeight, int32_t& endX, int32_t& endY) {
  endX = core::MinValue(scaleWidth, core::MaxValue(0, core::RoundHalfEven(pointerX)));
  endY = core::MinValue(scaleHeight, core::MaxValue(0, core::RoundHalfEven(pointerY)));
  const int32_t dx = endX - startX, dy = endY - startY;
  SelectionRect r;
  // Both directions must be small: 3 x 5 shows nothing, 4 x 0 already does.
  if (std::abs(dx) <= 3 && std::abs(dy) <= 5) return r;
  r.Shown = true;
  r.Left = core::MinValue(startX, endX);
  r.Top = core::MinValue(startY, endY);
  r.Width = std::abs(dx);
  r.Height = std::abs(dy);
  return r;
}

bool DiagonalDistanceAzimuth(double lonA, double latA, double lonB, double latB, double& distanceKm,
                             double& azimuth) {
  const double la = lonA * kRad, pa = latA * kRad, lb = lonB * kRad, pb = latB * kRad;
  const double s1 = std::sin((la - lb) / 2), s2 = std::sin((pa - pb) / 2);
  // The haversine form keeps its precision for points close together, where an arc cosine would
  // lose digits.
  const double d = 2 * std::asin(std::sqrt(s1 * s1 * std::cos(pa) * std::cos(pb) + s2 * s2));
  distanceKm = d * 6367;
  // Written this way round so that NaN is refused too; azimuth is then left untouched.
  if (!(d > 0)) return false;
  const double ta = 90 * kRad - pa, tb = 90 * kRad - pb;
  // From a pole every way leads south (north pole) or north (south pole);
  // the formula below would divide by its zero sine.
  if (std::fabs(std::sin(ta)) < 1e-12) {
    azimuth = latA > 0 ? 180 : 0;
    return true;
  }
  // In the triangle with the north pole, the cosine rule gives y, the cosine of the bearing, and
  // the sine rule gives x, its sine.
  const double y = (std::cos(tb) - std::cos(ta) * std::cos(d)) / std::sin(ta) / std::sin(d);
  const double x = std::sin(tb) / std::sin(d) * std::sin(lb - la);
  // ArcTan2Deg(y, x): the bearing from the north component y and the east component x.
  azimuth = std::atan2(x, y) / kRad;
  // atan2 answers within -180 to 180, so due west arrives as -90 and becomes 270.
  if (azimuth < 0) azimuth += 360;
  return true;
}

QString SelectionText(int32_t width, int32_t height, bool withDiagonal, double distanceKm, double azimuth) {
  const QString gap = QStringLiteral(" ") + QChar(0x00A0);
  QString text = gap + core::ResolveText(kSelectionW) + QString::number(width) + gap + QStringLiteral("H =") +
                 QString::number(height);
  if (withDiagonal)
    text += gap + QStringLiteral("D =") + core::FormatSigned(distanceKm, QStringLiteral("0.000km")) + gap +
            QStringLiteral("AZ =") + core::FormatSigned(azimuth, QStringLiteral("0.0")) + core::TextState().DegreeSign;
  return text;
}

ZoomRect WidenToProportions(int32_t left, int32_t top, int32_t width, int32_t height, int32_t newWidth,
                            int32_t newHeight) {
  ZoomRect r{left, top, width, height};
  if (width < 0 || height < 0 || (width == 0 && height == 0) || newWidth <= 0 || newHeight <= 0) return r;
  // A selection without width (dragged straight down) is taller than any
  // proportions, so it is widened about its column.
  if (width == 0 || double(height) / width > double(newHeight) / newWidth) {
    // The centre has to be taken before r.W is replaced. Column 200 with no width and height 6,
    // for 400 x 200, gets W = 12 and L = 194.
    r.L = r.L + core::RoundHalfEven(r.W / 2.0);
    r.W = core::RoundHalfEven(double(newWidth) * r.H / newHeight);
    r.L = r.L - core::RoundHalfEven(r.W / 2.0);
  } else {
    r.T = r.T + core::RoundHalfEven(r.H / 2.0);
    r.H = core::RoundHalfEven(double(newHeight) * r.W / newWidth);
    r.T = r.T - core::RoundHalfEven(r.H / 2.0);
  }
  return r;
}

// Four pixels from 10 stretched over 8 give 9.75 for t = 0 and 13.25 for t = 7.
double ZoomedPixelSource(int32_t start, int32_t span, int32_t zoomSpan, int32_t t) {
  if (zoomSpan <= 0) return double(start) + t;
  return start - 0.5 + (t + 0.5) * double(span) / zoomSpan;
}

QString PointerReadout(int16_t flags, float longitude, float latitude, float x, float y, int32_t scaleHeight,
                       bool onGrid, float elevation) {
  QString text;
  // The bits are tested independently, so parts combine freely in this fixed order; bits above 8
  // add nothing.
  if (flags & 1) text += geodesy::FormatLatitude(latitude) + QLatin1Char(' ') + geodesy::FormatLongitude(longitude);
  if (flags & 2) text += QStringLiteral("  ") + geodesy::FormatMapReference(longitude, latitude);
  if (flags & 4)
    text += QStringLiteral("  X=") + QString::number(double(x)) + QStringLiteral(" Y=") +
            QString::number(double(scaleHeight - 1 - y));
  if ((flags & 8) && onGrid) text += QLatin1Char(' ') + QString::number(double(elevation)).trimmed() + QLatin1Char('m');
  return text;
}

}  // namespace pictures
