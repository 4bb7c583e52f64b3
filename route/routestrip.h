#pragma once
// The route window's result strip as logic: the level of every route point
// as a curve in the user scale of one unit a point across (point i at x = i,
// the scale labels between x = -m and 0) and one dB up, from -32 dB at the
// bottom to 72 dB at the top, with the grid, the zero line, the threshold
// steps between the level bands, a blue line where a run starts, and the
// elevation curve under it when asked. The strip is as wide as the route
// needs (1.1 pixels a point at least) but only its visible part is painted,
// from the table, onto a canvas of the window's size.
#include <cstdint>

#include "core/canvas.h"
#include "route/routejob.h"
#include "route/routeoutput.h"

namespace route {

// The strip's width in pixels: the window's inner width, or 1.1 pixels a
// point when that is wider.
int32_t RouteStripWidth(int32_t innerWidth, int32_t points);

// The user scale over the whole strip, and the pixels of the part shown.
struct RouteStripScale {
  double left = 0, right = 1;     // x at the strip's left and right edges (-m and N + 1)
  double top = 72, bottom = -32;  // y at its top and bottom edges
  double width = 1, height = 1;   // the whole strip in pixels
  double scroll = 0;              // pixels hidden on the left
  double X(double x) const { return (x - left) / (right - left) * width - scroll; }
  double Y(double y) const { return (top - y) / (top - bottom) * height; }
  double UserX(double pixel) const { return left + (pixel + scroll) / width * (right - left); }
};

// The level scale of a strip of that width for N points on the canvas
// (m from the width of " -80dB").
RouteStripScale LevelStripScale(const core::Canvas& canvas, int32_t points, int32_t stripWidth, int32_t scroll);

struct RouteStripOptions {
  RouteLevelThresholds thresholds;
  bool showElevation = false;
};

// The band colour of a level (green, yellow, red).
int32_t RouteLevelColor(float level, const RouteLevelThresholds& t);

// Paints the part of the strip that the canvas shows (scrolled by `scroll`
// pixels of a strip `stripWidth` wide). Points without a link leave a gap.
void RenderRouteStrip(core::Canvas& canvas, const RoutePointTable& table, const RouteStripOptions& options,
                      int32_t stripWidth, int32_t scroll);

}  // namespace route
