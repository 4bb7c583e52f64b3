#pragma once
// Transmitter location by bearings: each of six rows names a receiving unit,
// the bearing it measured, the bearing's uncertainty as a wedge width and a
// maximum distance. A row's wedge runs from one step beyond the unit out to
// the maximum distance in steps of six picture pixels' ground length; each
// step's quadrilateral is filled with the row's colour ANDed into the picture
// (overlapping wedges mix their colours), its long edges dashed white and
// black, and the far edge drawn inverting the picture.
#include <array>
#include <cstdint>
#include <vector>

#include "geodesy/transforms.h"
#include "studies/studycanvas.h"

namespace studies {

// The rows' colours (index 1..6), 0x00BBGGRR.
constexpr std::array<int32_t, 7> kBearingRowColors = {0,        0xC0FFFF, 0xFFFFC0, 0xC0FFC0,
                                                      0xC0E0FF, 0xC0C0FF, 0xFFD0D0};

struct BearingRow {
  bool active = false;
  bool hasUnit = false;          // a unit is chosen (not "none")
  float latitude = 0, longitude = 0;  // the unit's place
  float azimuth = 0;             // degrees, [0, 360]
  float width = 5;               // full wedge width, degrees, [0, 150]
  float maxDistanceKm = 100;     // [0.01, 20000]
};

// The ground length of six pixels of the picture's height (at least 10 m).
double BearingStepKm(const geodesy::PictureFrame& frame);

struct BearingWedge {
  std::vector<std::array<CanvasPoint, 4>> quads;  // q0 q1 q2 q3 of each painted step
  bool farEdge = false;                            // reached the maximum distance inside the picture
  CanvasPoint far1, far2;
};
// The wedge of one row on a picture of that frame. A row without a unit has
// no place to start from and gives no wedge.
BearingWedge ComputeBearingWedge(const BearingRow& row, double stepKm, const geodesy::PictureFrame& frame);

// Paints the wedges of the active rows (1..6; element 0 unused) in order;
// the long edges alternate white and black across all rows. True when any
// row painted something.
bool DrawBearingWedges(const std::array<BearingRow, 7>& rows, const geodesy::PictureFrame& frame, StudyCanvas& canvas);

}  // namespace studies
