#pragma once
// Terrain tile readers of the maker's library: DTED cells and GTOPO30 tiles
// resampled onto the program's elevation grid. Both write only the grid cells
// that the file covers and whose surrounding samples are all valid, leave every
// other cell as it was, report progress through the registered callback and
// give up when it returns 0.
#include <cstdint>

#include "zvwdlx32/zvwdlx32.h"

// Result codes of the tile readers.
enum ZvTileResult : int32_t {
  kZvTileDone = 0,       // the file was read (cells it covers were written)
  kZvTileUnreadable = 1, // missing, unreadable or not of the format; grid unchanged
  kZvTileStopped = 2,    // the progress callback asked to stop; grid partly written
};

// One DTED cell (levels 0, 1 or 2) onto the grid. colOffset is the grid column
// of the cell's west edge counted from the grid's west edge, rowOffset the grid
// row of its south edge counted from the grid's south edge (either may be
// negative). xSamplesPerStep and ySamplesPerStep are level-1 intervals per grid
// column and row (the intervals of the cell's latitude zone at level 1, see
// terrain/formats/dted.h); files of other levels are scaled by their own
// spacing, read from the cell's header. secondNaming is accepted for the call's
// sake: the header describes the file whatever its name.
ZVWDLX32_API int32_t getdted(ZvGrid* grid, const char* path, int32_t secondNaming,
                             int32_t colOffset, int32_t rowOffset,
                             float xSamplesPerStep, float ySamplesPerStep);

// getdted with the cell's west edge and south edge at fractions of a grid
// column and row (the map's posts seldom fall on a cell's whole degrees), so
// that every grid cell takes the heights of its own place. getdted is this
// call with whole offsets.
ZVWDLX32_API int32_t getdtedat(ZvGrid* grid, const char* path, double colOffset, double rowOffset,
                               double xSamplesPerStep, double ySamplesPerStep);

// One GTOPO30 tile onto the grid (terrain/formats/gtopo30.h), with polar 1 a
// tile of the polar band. colOffset is the
// grid column of the tile's west edge from the grid's west edge, rowOffset the
// grid row of the tile's north edge counted from the grid's NORTH edge;
// x/ySamplesPerStep are tile samples per grid column and row.
ZVWDLX32_API int32_t gettopo30(ZvGrid* grid, const char* path, double colOffset,
                               double rowOffset, double xSamplesPerStep,
                               double ySamplesPerStep, uint8_t polar);
