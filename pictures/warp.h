#pragma once
// The quadrilateral warp: fills a rectangle of a target pixel array from an
// arbitrary four-cornered area of a source array, sampling nearest or
// bilinear, adjusting contrast and brightness and combining with the target
// (replace, blend, multiply, bitwise and). The one resampling routine behind
// merging pictures, web tiles, charts and the land-cover painting.
#include <cstdint>

#include "core/jobsink.h"
#include "core/pixelarray.h"

namespace pictures {

using core::PixelArray;

// Source positions (pixels counted from 0 in the source picture) of the
// target rectangle's top-left, top-right, bottom-right and bottom-left corners.
struct WarpCorners {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
};

enum WarpMode : int16_t { kWarpReplace = 0, kWarpBlend = 1, kWarpMultiply = 2, kWarpAnd = 3 };

struct WarpOptions {
  int16_t mode = kWarpReplace;  // 1 blend, 2 multiply, 3 bitwise and, other values replace
  float contrast = 1;           // factor on the sampled value
  float level = 1;              // brightness; in blend mode twice the opacity
  bool quiet = false;           // no progress reports
  bool nearest = false;         // nearest source pixel, no interpolation, contrast or brightness
  // With nearest: a source pixel covers the area from its position to the
  // next one's (a land-cover cell, as its readings take it) rather than the
  // area about its position, so the pixel at or before the point is taken.
  bool byCell = false;
  bool skipWhite = false;       // leave the target where the source pixel is near white (all >= 253)
};


// The target rectangle starts at column left + 1 and row top + 1 and is
// width x height pixels; rows and columns outside the target array are
// skipped without changing the mapping. A rectangle one pixel wide or high
// maps that axis at t = 0. Ends early after the last row that maps inside
// the source, and when the job is stopped at a 32-row check. Every 32 rows
// it tells the sink the row (unless quiet), lets events run and asks
// whether the job goes on.
void WarpPixels(PixelArray& target, int32_t left, int32_t top, int32_t width, int32_t height,
                const PixelArray& source, const WarpCorners& corners, const WarpOptions& options,
                core::JobSink& sink);

// Rows firstRow..lastRow (1-based) of the same warp, each exactly as
// WarpPixels does it, but without the early end and without progress or
// stop checks: for warping one rectangle in bands of rows on several
// threads. inside[y - firstRow] tells whether row y mapped a pixel inside
// the source (rows outside the rectangle are left as they are).
void WarpPixelRows(PixelArray& target, int32_t left, int32_t top, int32_t width, int32_t height,
                   const PixelArray& source, const WarpCorners& corners, const WarpOptions& options,
                   int32_t firstRow, int32_t lastRow, uint8_t* inside);

}  // namespace pictures
