#pragma once
// The scale bar: a white box with a black frame whose width is a chosen
// distance on the map, the distance written inside, in a corner of a
// georeferenced picture.
#include <QString>

#include <cstdint>

#include "geodesy/transforms.h"

namespace pictures {
class OverlayWindow;
}

namespace overlays {

// Kilometres per unit by option index 1..5 (metre, kilometre, nautical
// mile, foot, mile of 1.609 km); 0 for any other index.
double KilometresPerUnit(int16_t unit);
// The unit's suffix ("m", "km", "NM", "'", "mi"); empty for any other index.
QString ScaleUnitSuffix(int16_t unit);

// Kilometres spanned by the 50 pixels around the centre row's middle
// (flat projection on the 6367 km sphere); false when either end cannot
// be converted.
bool MeasureScaleSpan(const geodesy::PictureFrame& frame, double& kilometres);

// The first of 1, 2, 5, 10 ... 2000 strictly above t; 5000 when none is.
double ProposedScaleValue(double t);

// What the dialog shows when it opens.
struct ScaleStart {
  int16_t unit = 0;  // option to select; 0 none
  QString text;      // the value box
};
// A stored unit of 3 or more is kept with its stored value rounded, a value
// above 0 that would round to 0 as stored (the proposal when that value is
// not a number); otherwise metres or kilometres
// with the first of 1, 2, 5 ... 2000 above 1.5 times the span (5000 when
// none is). Nothing is proposed without a span.
ScaleStart ScaleDialogStart(int16_t storedUnit, const QString& storedValue, bool measured, double spanKm);

// The box of a bar of length L with a label h pixels high in corner 1..4 of
// a W x H surface; any other corner places it at (0, 0).
struct BarBox {
  double x = 0, y = 0;
};
BarBox PlaceScaleBar(int16_t corner, double W, double H, double L, double h);

// Erases what is not committed (PicCls), then draws the bar for `value`
// units (clamped into 0.0001 .. 100000) at `pixelsPerKm`.
void DrawScaleBar(pictures::OverlayWindow& window, double value, int16_t unit, int16_t corner, double pixelsPerKm);

}  // namespace overlays
