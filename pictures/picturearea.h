#pragma once
// Searches and measures over a georeferenced picture's frame and its
// selection: the highest or lowest cell of the map grid under it, the values
// that fit a new map to it, and the ground area it covers.
#include <cstdint>

#include "geodesy/transforms.h"
#include "pictures/pointertools.h"

namespace pictures {

// The highest (or, with lowest, the lowest) cell of the current map's
// elevation grid inside the grid-aligned box of the selection's corners (the
// whole picture without a selection), west to east, south to north, ties to
// the first. Cells holding the no-data height are skipped unless that height
// is 0. True with the cell's position; false when the picture has no frame,
// there is no grid, or no cell took part (then the cursor stays).
bool FindElevationExtreme(const geodesy::PictureFrame& frame, const SelectionRect& selection, bool lowest,
                          float& longitude, float& latitude);

// What fitting the map to a picture gives the map-properties window.
struct MapFitValues {
  float CentreLongitude = 0, CentreLatitude = 0;
  int32_t Width = 0, Height = 0;  // pixels
  double HeightKm = 0;            // north-south extent
};
// From the selection (or the whole picture): false for a picture without a
// latitude/longitude or quadrilateral frame, or no north-south extent.
bool FitMapToSelection(const geodesy::PictureFrame& frame, const SelectionRect& selection, MapFitValues& fit);

// The ground area of a picture in km2: the distance between the mid-points
// of its top and bottom edges times that of its left and right edges, each
// on a flat earth scaled by the cosine of the mean latitude. 0 on failure.
double ComputePictureAreaKm2(const geodesy::PictureFrame& frame);

}  // namespace pictures
