#pragma once
// Land-cover sources and the land-cover grid: one global IMG file (43200 x
// 21600 class bytes, 120 a degree, from 90 N 180 W) or a folder of one-degree
// LCV tiles (N x N bytes, both edges included, N = 121, 361, 1201 or 3601),
// rows from the north. Point look-ups, one-degree colour blocks for the
// land-cover picture, and the fill of LandCoverGrid for the current map.
#include <QString>

#include <cstdint>
#include <vector>

#include "core/jobsink.h"
#include "terrain/terrainstate.h"

namespace terrain {

// The geometry of the source file being read.
struct LandCoverSourceGeometryRecord {
  double NorthLatitude = 0;    // latitude of the first row
  double WestLongitude = 0;    // longitude of the first column
  double CellsPerDegreeX = 0;  // columns per degree of longitude
  double CellsPerDegreeY = 0;  // rows per degree of latitude, negative (rows run south)
  int32_t Rows = 0;
  int32_t Columns = 0;
};
LandCoverSourceGeometryRecord& LandCoverSourceGeometry();

// The name of the tile that holds the point, e.g. N45W074.lcv.
QString LcvFileName(float latitude, float longitude);

// Sets LandCoverSourceGeometry for the current LandCoverFile.
bool SetupLandCoverGrid();

// The tile path of a tile name next to the current LandCoverFile.
QString LandCoverTilePath(const QString& tileName);

// The file that LoadLandCover reads for the tile holding the point, without
// fetching anything: the IMG file itself, the tile beside LandCoverFile, the
// tile kept in the local (or temporary) download folder, or, when tiles are
// fetched without keeping, the one fetched into the temporary folder; empty
// when none of them is there.
QString LandCoverSourceFor(float latitude, float longitude);

// The class at a point; 15 when none can be read.
uint8_t GetLandCoverClass(float latitude, float longitude);

// Class colours of a one-degree block (south-west corner given), for the
// land-cover picture: n x n pixels, blue in the low byte (red and blue
// exchanged against the class colours), row 0 the northern one.
struct LandCoverBlock {
  int32_t n = 0;
  std::vector<uint32_t> pixels;  // n * n, row after row
  uint32_t At(int32_t column, int32_t row) const { return pixels[static_cast<size_t>(row) * n + column]; }
};
bool ReadLandCoverBlock(LandCoverBlock& block, int16_t latitude, int16_t longitude);

// The whole-degree tiles that map corners cover (south-west corners), north
// to south and west to east. Only tiles of the earth count: latitudes -90 to
// 89 and at most one turn of 360 longitudes, so that a map record of an
// absurd size (from a damaged map file) cannot keep the loader busy without
// end; corners that are not numbers cover no tile.
struct LandCoverTileRange {
  int32_t North = 0, South = 1, West = 0, East = -1;  // empty
  int32_t Count() const { return North < South || East < West ? 0 : (North - South + 1) * (East - West + 1); }
};
LandCoverTileRange TilesOfMap(const MapCorners& corners);

// Fills LandCoverGrid for the current map as long job kind 5 reported to
// sink; false when land cover is off (the grid becomes one cell, and no job
// runs) or the job was stopped.
bool LoadLandCover(core::JobSink& sink);

// Copies one whole-degree cell of the current source file into the grid; a
// stop seen between rows ends the copy. A byte above 15 is held as no class
// (15); returns how many cells had one.
int64_t LoadLandCoverTile(int16_t latitude, int16_t longitude, core::JobSink& sink);

// Holds every byte above 15 of a land-cover grid (a map file's, written from
// a source of another classification before its load held them so) as 15,
// no class, as the load holds a source's; returns how many there were.
int64_t HoldClassesOutsideTableAsNoClass(LandCoverGrid& grid);
// The message that names a file whose land cover held such bytes.
QString ClassesOutsideTableMessage(const QString& file);

// Reloads the grid when land cover is on and the grid no longer matches the
// elevation grid, or when forced, as a job of the program's job control.
void RefreshLandCover(bool force);

// The point reader's open file: closed by the timer after 5 s of disuse.
void CloseLandCoverReaderFile();
void CloseIdleLandCoverReaderFile(double now);
QString OpenLandCoverReaderFile();

}  // namespace terrain
