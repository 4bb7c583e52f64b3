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
// column and row (1200 a degree of latitude; 1200, 600, 400, 300 or 200 a degree
// of longitude by latitude zone); files of other levels are scaled by their own
// spacing, read from the cell's header. secondNaming is accepted for the call's
// sake: the header describes the file whatever its name.
ZVWDLX32_API int32_t getdted(ZvGrid* grid, const char* path, int32_t secondNaming,
                             int32_t colOffset, int32_t rowOffset,
                             float xSamplesPerStep, float ySamplesPerStep);

// One GTOPO30 tile onto the grid: 4800 x 6000 samples (40 x 50 degrees) or,
// with polar 1, 7200 x 3600 (60 x 30 degrees), big-endian 16-bit, rows from
// the north, samples at cell centres, -9999 over the sea. colOffset is the
// grid column of the tile's west edge from the grid's west edge, rowOffset the
// grid row of the tile's north edge counted from the grid's NORTH edge;
// x/ySamplesPerStep are tile samples per grid column and row.
ZVWDLX32_API int32_t gettopo30(ZvGrid* grid, const char* path, double colOffset,
                               double rowOffset, double xSamplesPerStep,
                               double ySamplesPerStep, uint8_t polar);

// Layout facts shared with the callers and the tests.
constexpr int32_t kDtedHeaderBytes = 3428;          // UHL 80 + DSI 648 + ACC 2700
constexpr int32_t kGtopo30Columns = 4800, kGtopo30Rows = 6000;
constexpr int32_t kGtopo30PolarColumns = 7200, kGtopo30PolarRows = 3600;
