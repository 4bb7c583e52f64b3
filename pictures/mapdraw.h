#pragma once
// The shaded map bitmap: the current terrain model drawn by the maker's
// library (fastdraw) into a 24-bit BMP of one pixel per grid cell, north row
// on top. The map picture window (pictures/ui/mapdrawing.h) loads it.
#include <QString>

#include <array>
#include <cstdint>

#include "terrain/terrainstate.h"
#include "zvwdlx32/zvwdlx32.h"

namespace pictures {

// Program-wide values of the map drawing.
struct MapDrawingStateRecord {
  // The next map drawing goes into a new untitled picture window. Each
  // command that wants a new window sets it just before it draws; the
  // drawing clears it when it ends.
  bool NewPictureMode = false;
  // The user's other contour interval in metres (c1 bit 8); 0 until the
  // picture-properties dialog first sets it.
  float ContourInterval = 0;
};
MapDrawingStateRecord& MapDrawingState();
void ResetMapDrawingState();

// The map record in the library's form and back (every member by name).
ZvMapRecord ToLibraryRecord(const terrain::MapRecord& map);
void FromLibraryRecord(const ZvMapRecord& lib, terrain::MapRecord& map);

// Colour values (red in the low byte) split into their components.
struct ColourComponents {
  std::array<int16_t, 12> red{}, green{}, blue{};
};
ColourComponents SplitColours(const std::array<uint32_t, 12>& colours);

// What the library draws with besides the terrain model.
struct MapColourScale {
  std::array<int16_t, 11> thresholds{};
  std::array<uint32_t, 12> colours{};
  bool classed = false;  // ColorScaleClassed > 0
};

enum class MapBitmapStatus {
  kWritten,    // the file exists, nx x ny pixels
  kNoLibrary,  // the library or its fastdraw entry is missing
  kNoFile,     // the library returned without a file
};

// Draws `grid` with `map` (handed to the library and copied back, as the
// library may change it) into a BMP at `path`; any file of that name is
// removed first. The library reports progress through the job's registered
// callback and stops when it returns 0.
MapBitmapStatus WriteMapBitmap(const QString& path, terrain::MapRecord& map, const terrain::ElevationGrid& grid,
                               const MapColourScale& scale, float contourInterval);

}  // namespace pictures
