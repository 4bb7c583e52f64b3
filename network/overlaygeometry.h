#pragma once
// Geometry of what the network drawing puts on a map picture, in picture
// pixels (y downward): the arrow head of a displayed link, the points of an
// antenna pattern overlay and the left edge of a unit's label.
#include <cstdint>

namespace network {

struct PixelPoint {
  double x = 0;
  double y = 0;
};

// A link from A to B: its direction t (radians, counter-clockwise from the x
// axis with y up), its midpoint and the ends of the two 30-pixel strokes that
// point back toward A, 2.7 rad on either side of the direction.
struct LinkArrow {
  double t = 0;
  PixelPoint mid, head1, head2;
};
LinkArrow ComputeLinkArrow(PixelPoint a, PixelPoint b);

// The point of a pattern overlay for azimuth a (degrees, 0 up, 90 right) and
// gain g (dB) around centre c with reference radius r: radius
// max(0, r + g r / 20).
PixelPoint PatternOverlayPoint(PixelPoint c, double referenceRadius, double azimuthDeg, double gainDb);

// The left edge of a unit's label: centred under the point for alignment 0,
// ending at it for 2, starting at it otherwise (alignment = (Style \ 2) and 7).
double UnitLabelLeft(double x, double labelWidth, uint8_t style);

}  // namespace network
