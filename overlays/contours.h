#pragma once
// Contours burnt into the two-dimensional map picture: a pixel whose cell and
// western or southern neighbour cell lie in different elevation bands of the
// interval (floor(e / interval) in single precision) is tinted with the
// colour, blended (add) or multiplied; bold also copies the tinted pixel to
// the pixel up and to the left.
#include <QString>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/pixelarray.h"
#include "overlays/effectframe.h"
#include "terrain/terrainstate.h"

namespace overlays {

struct ContourRequest {
  float interval = 50;     // m
  int32_t color = 0;       // 0x00BBGGRR
  bool add = false;        // blend; multiply otherwise
  bool bold = false;
  EffectArea area;         // picture rows and columns
};

// The band index of an elevation.
inline float ContourBand(float elevation, float interval) { return std::floor(elevation / interval); }

// Whether every band index over the area (and the neighbours it compares
// with) fits in 16 bits, the interval not 0.
bool ContourBandsFit(const terrain::Grid<int16_t>& grid, const ContourRequest& request);

// The band index of every elevation the grid holds, each computed once:
// band[e - lowest] for lowest <= e <= highest, as a whole number (equal
// exactly when the single-precision indexes are; an index outside 16 bits,
// which only cells the contours never compare can have, is held clamped).
struct ContourBands {
  int32_t lowest = 0;
  std::vector<int32_t> band;
  int32_t Of(int16_t e) const { return band[size_t(int32_t(e) - lowest)]; }
};
ContourBands MakeContourBands(const terrain::Grid<int16_t>& grid, float interval);

// Rows first..last (from 0) of the area: each contour pixel tinted from its
// own value, and marked in `marks` (one byte a pixel of the area's rows and
// columns, row-major, from the area's top-left corner).
void TintContourRows(const terrain::Grid<int16_t>& grid, const ContourBands& bands, const ContourRequest& request,
                     int32_t first, int32_t last, core::PixelArray& pixels, std::vector<uint8_t>& marks);
// Bold: each marked pixel, in scan order, copied to the pixel up and to the
// left (the same pixel at the top row or left column).
void CopyBoldContours(const ContourRequest& request, const std::vector<uint8_t>& marks, core::PixelArray& pixels);

// The keep question's name: the interval as "0.00" and the contour text.
QString ContourName(float interval);

// The contours on the picture over the grid, in the effect frame
// (job 18, progress after each row). A picture smaller than the grid, an
// interval of 0 or one whose band index leaves 16 bits is refused with a
// message before the job.
void RunContours(pictures::Picture* picture, const terrain::Grid<int16_t>& grid, ContourRequest request,
                 core::JobSink& sink);

// DrawContours: on the current picture, in its selection when one is shown.
void DrawContours(float interval, int32_t color, bool add, bool bold, core::JobSink& sink);

}  // namespace overlays
