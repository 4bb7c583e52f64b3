#pragma once
// The visual (line-of-sight) coverage: radials from an observer's eye over
// the elevation grid, its clutter and the Earth's curvature (d^2 / 12,750,000
// m, no refraction); a sample is visible when the target standing there is
// not below the highest terrain tangent met so far on its radial (a tie is
// visible), lies inside the range window and is seen under an elevation angle
// inside the angle window. Visible samples are filled as six-vertex cells,
// and the borders of the visible areas can be drawn as contours.
//
// Workers compute each radial's sample states, cell vertices and fill spans
// (core::OrderedPipeline); the window thread paints fills and contours
// strictly in radial order and keeps the state of the previous radials, so
// any number of threads gives the same pixels (core::StudyThreads()).
#include <array>
#include <cstdint>
#include <vector>

#include "core/jobsink.h"
#include "geodesy/transforms.h"
#include "pictures/pictureset.h"
#include "studies/studycanvas.h"
#include "studies/studytarget.h"
#include "terrain/terrainstate.h"

namespace studies {

// One run's choices, as the visual dialog or a test gives them.
struct VisualRequest {
  float longitude = 0, latitude = 0;  // the observer, degrees
  float groundElevation = 0;          // its ground, m
  float sensorHeight = 2;             // eye above ground, m
  float targetHeight = 2;             // m
  bool targetAboveGround = true;      // false: the target height is above sea level
  float azimuthMin = 0, azimuthMax = 360, azimuthStep = 1;  // degrees; max < min runs through north
  float minRangeKm = 0.01f, maxRangeKm = 50;
  float angleMinDeg = -89, angleMaxDeg = 89;  // elevation angle window of the target's top
  int16_t areaStyle = 1;              // bit 0 fill, bit 1 opaque (else a tint)
  int32_t color = 0x00FFFF;           // 0x00BBGGRR
  int16_t contour = 0;                // 0 none, else the line width (at most 2)
  int32_t contourColor = 0;
};

// Values only a network file can bring and the engine cannot draw with: an
// azimuth step of 0 or less, azimuths or ranges that are not numbers, a
// maximum range of 0 or less.
bool IsDrawableVisualRequest(const VisualRequest& request);

// Everything a radial needs, fixed for the run and read-only.
struct VisualPlan {
  double cx = 0, cy = 0;          // the observer's pixel
  int32_t U1 = 0, U2 = 0;         // highest column and row index of the grid
  int32_t nAz = 0;                // radials 0..nAz
  std::vector<float> azimuths;    // accumulated from the first azimuth
  float halfStep = 0.5f;          // degrees
  int32_t N = 2;                  // samples per radial
  int32_t first = 1;              // first sample that may be visible
  double s = 1;                   // metres between samples
  double E = 0;                   // eye above sea level, m
  double tanMin = 0, tanMax = 0;
  float targetHeight = 2;
  bool targetAboveGround = true;
  bool fill = true, opaque = false;
  int32_t color = 0;
  int16_t contour = 0;
  int32_t contourColor = 0;
  // Terrain.
  const terrain::ElevationGrid* grid = nullptr;
  const terrain::LandCoverGrid* landCover = nullptr;
  bool useLandCover = false;
  std::array<float, 256> clutter{};  // height of each land-cover class
  // The image the workers rasterise fills for (0: the painter rasterises).
  int32_t imageWidth = 0, imageHeight = 0;
};

// The plan over a picture of that frame and the terrain; false (nothing to
// do) when the observer lies outside the picture or there is no grid.
bool MakeVisualPlan(const VisualRequest& request, const geodesy::PictureFrame& frame,
                    const terrain::TerrainStateRecord& terrain, VisualPlan& plan);

namespace VisualCellFlags {
constexpr uint8_t Visible = 1, Along = 2;  // Along: visibility changes from the sample before
}
struct VisualCell {
  CanvasPoint p[6];
  uint8_t flags = 0;
  uint32_t spanFirst = 0, spanCount = 0;  // its fill in the radial's spans
};
struct VisualRadial {
  int32_t count = 0;                // samples on the grid
  std::vector<VisualCell> cells;    // sample j at j - 1
  std::vector<CanvasSpan> spans;
};

// Samples radial k. Touches nothing but its arguments.
void ComputeVisualRadial(const VisualPlan& plan, int32_t k, VisualRadial& out);

struct VisualRunResult {
  bool finished = false;  // ran to its end (not stopped)
  int32_t radials = 0;    // radials painted
};

// The radials, painted on the target in order; progress and Stop every tenth
// radial. The caller has begun the job and ends it.
VisualRunResult RunVisualCoverage(const VisualPlan& plan, StudyTarget& target, core::JobSink& sink);

// The study on a picture of a set as a job of its own (kind 11), planned
// over the picture's frame and the terrain, painted into its image (the
// set's changed listeners hear of it). Nothing is asked: the keep question
// is the caller's. Not finished, and no job, when the request cannot be
// drawn or the observer lies outside the picture (VisualCoverageApplies).
VisualRunResult RunVisualCoverage(const VisualRequest& request, pictures::Picture& picture, core::JobSink& sink,
                                  pictures::PictureSet& set = pictures::Pictures());

// Whether the request can be drawn on the picture: drawable, the observer on
// it, a grid under it. The dialog asks before anything else happens.
bool VisualCoverageApplies(const VisualRequest& request, const pictures::Picture& picture);

}  // namespace studies
