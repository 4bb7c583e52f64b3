#pragma once
// Relief shading: the pixels of the two-dimensional map picture that lie in
// the terrain's cast shadow, for a sun in the picture's light direction at
// an elevation angle, are darkened. The light is traced along parallel rays
// over the elevation grid on a lattice of 0.707 cells, with the earth's
// curvature; a sample lower across the light than one before it on its ray
// is in shadow.
//
// Picture coordinates x east and y south in cells, (0, 0) the top-left
// pixel's cell, the grid read at (x, Y - y). Ray coordinates: u = -x S + y C
// along the light, v = -x C - y S across it.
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

struct ShadeRequest {
  double elevation = 15;  // light elevation, degrees
  double reduction = 30;  // light reduction, per cent
  float light = 0;        // direction the light comes from, degrees clockwise from north
  float sizeKm = 0;       // north-south extent of the map
};

// What every ray line shares, made once.
struct ShadePlan {
  int32_t X = -1, Y = -1;
  double S = 0, C = 0, sinE = 0, cosE = 0;
  double m = 0, K = 0;  // cell size in m; curvature factor m^2 / 6367 / 1000
  std::vector<double> us, vs;  // the lattice along and across the light, accumulated by 0.707
};
ShadePlan PlanShading(const terrain::Grid<int16_t>& grid, const ShadeRequest& request);

// The ray at vs[line]: each shadowed sample's cell marked 1 in `mask` (one
// byte a cell, index y * (X + 1) + x in picture coordinates). Marks are only
// ever set, so lines may run on several threads over one mask.
void ShadeLine(const terrain::Grid<int16_t>& grid, const ShadePlan& plan, size_t line, uint8_t* mask);

// Every pixel whose cell is marked: blue, green and red times
// max(0, min(100, 100 - reduction)) / 100, rounded half to even; the fourth
// byte stays.
void DarkenShadows(const std::vector<uint8_t>& mask, int32_t X, int32_t Y, double reduction,
                   core::PixelArray& pixels);

// The whole mask, the lines spread over `threads` workers (0: the study
// threads); `afterLine` is called on the calling thread after each line in
// order and stops the work when it answers false (the mask is then empty).
std::vector<uint8_t> ShadowMask(const terrain::Grid<int16_t>& grid, const ShadePlan& plan, int threads,
                                const std::function<bool(size_t line)>& afterLine = {});

// The shading on the picture (job 1, progress 0..100, events once a
// second; keep question "سایه"); a picture smaller than the grid is refused
// with a message before the job.
void RunShading(pictures::Picture* picture, const terrain::Grid<int16_t>& grid, const ShadeRequest& request,
                core::JobSink& sink);

// ShadePicture: CheckSourcePicture2D first (when it fails it only ends the sink's job), the
// light from the picture's `light`, the map's size.
void ShadePicture(double elevation, double reduction, core::JobSink& sink);

}  // namespace overlays
