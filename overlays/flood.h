#pragma once
// The flood: the 8-connected area around a seed cell whose ground lies at or
// below a water level (the seed's ground plus a height), or in flat mode
// exactly at the seed's height, painted on the two-dimensional map picture by
// copy, add (the mean of pixel and colour) or multiply.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/jobsink.h"
#include "core/pixelarray.h"
#include "terrain/terrainstate.h"

namespace pictures {
class Picture;
}

namespace overlays {

struct FloodRequest {
  int32_t color = 0xFF0000;  // 0x00BBGGRR
  float height = 1;          // m above the seed's ground; negative: flat mode
  int16_t mode = 0;          // 0 copy, 1 add, 2 multiply, other values copy
  int32_t seedX = 0, seedY = 0;  // cell; clamped into the grid
};

// One byte per grid cell (index y * width + x), 1 for a flooded cell; the
// seed is always flooded. `keepGoing` is asked now and then; when it answers
// false the fill ends and the marks are returned empty. An empty grid gives
// no marks.
std::vector<uint8_t> FloodMarks(const terrain::Grid<int16_t>& grid, const FloodRequest& request,
                                const std::function<bool()>& keepGoing = {});

// Paints the flooded cells' pixels by the mode; the seed's pixel with the
// colour in every mode. Pixels beyond the array are not touched.
void PaintFlood(const terrain::Grid<int16_t>& grid, const std::vector<uint8_t>& marks, const FloodRequest& request,
                core::PixelArray& pixels);

// The flood on the picture over the grid, in the effect frame (job
// 18, keep question "رنگ"); a picture smaller than the grid is refused with
// a message before the job.
void RunFlood(pictures::Picture* picture, const terrain::Grid<int16_t>& grid, const FloodRequest& request,
              core::JobSink& sink);

// FloodPicture: the map picture of the current map (CheckSourcePicture2D
// first; when it fails it only ends the sink's job), seeded at the cursor cell.
void FloodPicture(int32_t color, float height, int16_t mode, core::JobSink& sink);

}  // namespace overlays
