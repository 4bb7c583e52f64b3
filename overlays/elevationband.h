#pragma once
// The elevation band: every pixel of the two-dimensional map picture whose
// ground elevation lies between a lowest and a highest value is painted with
// a colour (uniform) or ANDed with it, in the picture's selection when one is
// shown. Pixel (c, r) of the picture shows cell (c - 1, Y - (r - 1)).
#include <QString>

#include <cstdint>

#include "core/jobsink.h"
#include "core/pixelarray.h"
#include "terrain/terrainstate.h"

namespace overlays {

struct BandRequest {
  float lowest = 1, highest = 1;
  int32_t color = 0;     // 0x00BBGGRR
  bool uniform = false;  // paint instead of AND
  // Picture rows and columns (from 0) to work on, inclusive.
  int32_t row0 = 0, row1 = -1, col0 = 0, col1 = -1;
};

// Rows first..last (from 0) of the band; the fourth byte of a pixel stays.
// Rows and columns beyond the grid or the array are not touched.
void ColourBandRows(const terrain::Grid<int16_t>& grid, core::PixelArray& pixels, const BandRequest& request,
                    int32_t first, int32_t last);

// The effect on the current picture over the map's elevation grid (job 18,
// keep question "رنگ"); a picture smaller than the grid is refused before the
// job with a message naming both sizes. Uniform is CoverageSettings.AreaStyle
// bit 1. The job ends on every path but the refusal.
void ColourElevationBand(float lowest, float highest, int32_t color, core::JobSink& sink);

}  // namespace overlays
