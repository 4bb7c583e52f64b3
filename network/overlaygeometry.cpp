/*
 * Stateless conversions from positions, angles and gains to picture-pixel coordinates, callable in
 * any order.
 */
#include "network/overlaygeometry.h"

#include <algorithm>
#include <cmath>

#include "geodesy/angles.h"

namespace network {

LinkArrow ComputeLinkArrow(PixelPoint a, PixelPoint b) {
  LinkArrow r;
  // The y difference is reversed because pixel y grows downward; the sines below are subtracted to
  // match.
  r.t = geodesy::ArcTan2Rad(b.x - a.x, a.y - b.y);
  r.mid = {(a.x + b.x) / 2, (a.y + b.y) / 2};
  r.head1 = {r.mid.x + 30 * std::cos(r.t - 2.7), r.mid.y - 30 * std::sin(r.t - 2.7)};
  r.head2 = {r.mid.x + 30 * std::cos(r.t + 2.7), r.mid.y - 30 * std::sin(r.t + 2.7)};
  return r;
}

PixelPoint PatternOverlayPoint(PixelPoint c, double referenceRadius, double azimuthDeg, double gainDb) {
  // Without the clamp, gains below -20 dB would give a negative radius and mirror the point
  // through the centre.
  const double r = std::max(0.0, referenceRadius + gainDb * referenceRadius / 20.0);
  const double angle = (azimuthDeg - 90.0) * M_PI / 180.0;
  return {c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
}

double UnitLabelLeft(double x, double labelWidth, uint8_t style) {
  // Bits 1 to 3 choose the alignment; the others are ignored, so 4, 5 and 0x84 all give 2.
  switch ((style / 2) & 7) {
    case 0: return x - labelWidth / 2;
    case 2: return x - labelWidth;
    default: return x;
  }
}

}  // namespace network
