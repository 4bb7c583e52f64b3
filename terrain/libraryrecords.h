#pragma once
// The terrain model as the maker's library takes it: the map record in the
// library's packed layout, and a view of the elevation grid. Every caller of
// the library converts through these, so the member order lives in one place.
#include "terrain/terrainstate.h"
#include "zvwdlx32/zvwdlx32.h"

namespace terrain {

ZvMapRecord ToLibraryMapRecord(const MapRecord& map);
MapRecord FromLibraryMapRecord(const ZvMapRecord& map);

// The grid as the library sees it: no copy, valid while the grid is not
// resized or replaced.
ZvGrid LibraryGridView(ElevationGrid& grid);
// The current model's grid.
ZvGrid LibraryGridView();

}  // namespace terrain
