/*
 * Measures how many kilometres the middle of a picture spans, turns that span into a round bar
 * length, and paints the bar with its label. The span from MeasureScaleSpan is meant for
 * ScaleDialogStart, which picks the unit and text to offer. DrawScaleBar works separately from a
 * value, unit and pixels per kilometre given by its caller. No state is kept here between calls.
 */
#include "overlays/scalebar.h"

#include <algorithm>
#include <cmath>

#include "core/numbertext.h"
#include "core/rounding.h"
#include "editors/numberforms.h"
#include "geodesy/angles.h"
#include "overlays/annotation.h"
#include "pictures/overlaywindow.h"

namespace overlays {

double KilometresPerUnit(int16_t unit) {
  switch (unit) {
    case 1: return 0.001;
    case 2: return 1;
    case 3: return 1.852;
    case 4: return 0.0003048;
    case 5: return 1.609;
    default: return 0;
  }
}

QString ScaleUnitSuffix(int16_t unit) { return unit >= 1 && unit <= 5 ? DistanceUnitOf(unit).suffix : QString(); }

bool MeasureScaleSpan(const geodesy::PictureFrame& frame, double& km) {
  const double cx = frame.width / 2.0, cy = frame.height / 2.0;
  float lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0;
  // A pixel outside the picture has no position here: the measure fails.
  if (geodesy::ConvertPixelToGeo(frame, float(cx - 25), float(cy), lon1, lat1) != -1) return false;
  if (geodesy::ConvertPixelToGeo(frame, float(cx + 25), float(cy), lon2, lat2) != -1) return false;
  const double k = geodesy::kRadiansPerDegree;
  const double dLat = double(lat2) - lat1;
  // A degree of longitude shrinks with the cosine of the latitude, taken midway between both ends:
  // at 60 degrees it counts half a degree of latitude.
  const double dLon = (double(lon2) - lon1) * std::cos((double(lat1) + lat2) / 2 * k);
  km = std::sqrt(dLat * dLat + dLon * dLon) * k * geodesy::kEarthRadiusKm;
  // A zero or NaN span also fails, so a true result means km can be divided by.
  return km > 0;
}

ScaleStart ScaleDialogStart(int16_t storedUnit, const QString& storedValue, bool measured, double spanKm) {
  ScaleStart start;
  if (!measured) return start;
  // Metres and kilometres are proposed afresh from the span; only the lower bound is tested, so a
  // stored 7 comes back as 7.
  if (storedUnit >= 3) {
    double v = 0;
    if (core::ReadNumberText(storedValue.trimmed(), v)) {
      start.unit = storedUnit;
      const double whole = core::RoundHalfEvenReal(v);
      // A bar under one unit (0.5 NM) would round to 0 and be drawn at the
      // smallest length: it comes back as it was stored.
      start.text = whole < 1 && v > 0 ? storedValue.trimmed() : QString::number(whole, 'f', 0);
      return start;
    }
  }
  double value = spanKm;
  start.unit = 2;
  if (spanKm < 0.75) {
    start.unit = 1;
    value = spanKm * 1000;
  }
  // The factor 1.5 keeps the bar longer than 75 of the 50-pixel span's pixels while the list
  // reaches: 10 km gives 15, so 20 km and 100 pixels.
  start.text = QString::number(ProposedScaleValue(1.5 * value));
  return start;
}

double ProposedScaleValue(double t) {
  for (double v : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000})
    if (v > t) return v;
  return 5000;
}

BarBox PlaceScaleBar(int16_t corner, double W, double H, double L, double h) {
  switch (corner) {
    case 1: return {8, 8};
    case 2: return {W - 8 - L, 8};
    case 3: return {8, H - 8 - h};
    case 4: return {W - 8 - L, H - 8 - h};
    default: return {0, 0};
  }
}

void DrawScaleBar(pictures::OverlayWindow& w, double value, int16_t unit, int16_t corner, double pixelsPerKm) {
  pictures::Surface& paint = w.Paint();
  const double v = std::clamp(value, 0.0001, 100000.0);
  const QString suffix = ScaleUnitSuffix(unit);
  const QString label = editors::GeneralNumber(float(v)) + QStringLiteral(" ") + suffix;
  // An unknown unit has factor 0, so the box collapses to no width.
  const double L = v * KilometresPerUnit(unit) * pixelsPerKm;
  w.PicCls();
  // The font comes before the measuring, because the label's size fixes the box height and the
  // centring.
  UseLabelFont(paint);
  const double tw = paint.TextWidth(label), th = paint.TextHeight(label);
  const BarBox at = PlaceScaleBar(corner, w.BoxWidth(), w.BoxHeight(), L, th);
  const double x1 = at.x + L, y1 = at.y + th + 2;
  paint.PaintBox(at.x, at.y, x1, y1, 0xFFFFFF);
  paint.PaintLine(at.x, at.y, x1, at.y, 0, 1, false);
  paint.PaintLine(x1, at.y, x1, y1, 0, 1, false);
  paint.PaintLine(x1, y1, at.x, y1, 0, 1, false);
  paint.PaintLine(at.x, y1, at.x, at.y, 0, 1, false);
  paint.PaintText((at.x + x1 - tw) / 2, at.y + 1, label, 0);
  w.Refresh();
}

}  // namespace overlays
