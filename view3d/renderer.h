#pragma once
// The perspective picture's sweep: every grid cell becomes a filled
// quadrilateral in the colour the 2-D map picture shows at the cell, painted
// from the far side of the view towards the eye (painter's order, no depth
// buffer). The window side makes the picture, stores the view on it and
// commits it; this part only draws.
#include <cstdint>
#include <functional>

#include "core/pixelarray.h"
#include "studies/studycanvas.h"
#include "terrain/terrainstate.h"
#include "view3d/view3dparams.h"

namespace view3d {

// The painter's order of a view azimuth: the outer loop over rows within 45
// degrees of north or south, else over columns; rows from north to south when
// looking north of east-west, columns from east to west when looking east of
// north-south. A boundary azimuth belongs to the range it starts.
struct CellOrder {
  bool RowsOuter = true;
  bool NorthToSouth = true;  // Y from UB2 - 1 down to 0
  bool EastToWest = true;    // X from UB1 - 1 down to 0
};
CellOrder PainterOrder(float theta);

// Draws the cells of the grid through the projection into the canvas, each in
// the colour of the source pixel (X + 1, UB2 - Y + 1) of the top-down map
// picture (indices kept inside the source); a cell with a corner at or behind
// the eye is left out. afterOuterStep (may be empty) is called with the outer
// index after each outer step; false stops the sweep. True when every cell
// was visited.
bool Draw3DCells(const terrain::ElevationGrid& grid, const core::PixelArray& source, const ProjectionTerms& terms,
                 float theta, studies::StudyCanvas& canvas, const std::function<bool(int32_t outer)>& afterOuterStep);

}  // namespace view3d
