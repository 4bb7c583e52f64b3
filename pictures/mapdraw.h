#pragma once
// The map picture: a terrain model drawn by the maker's library (fastdraw)
// into a 24-bit BMP of one pixel per grid cell, north row on top, and the
// picture of the set made from it, with no window. The map picture window
// (pictures/ui/mapdrawing.h) shows the same picture.
#include <QString>

#include <array>
#include <cstdint>

#include "core/jobsink.h"
#include "pictures/picture.h"
#include "terrain/terrainstate.h"
#include "zvwdlx32/zvwdlx32.h"

namespace pictures {

class Picture;
class PictureSet;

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
// callback and stops when it returns 0. Without a file, *reason (when given)
// is the system's reason the library's write failed, or empty.
MapBitmapStatus WriteMapBitmap(const QString& path, terrain::MapRecord& map, const terrain::ElevationGrid& grid,
                               const MapColourScale& scale, float contourInterval, QString* reason = nullptr);

// A map picture's record: type 1, the map corners, the source (the map
// file) and the map's rendering parameters; new, not yet saved.
void SetMapPictureRecord(PictureRecord& picture, const terrain::MapRecord& map, const terrain::MapCorners& corners,
                         const QString& source);

// What a map picture is drawn from. The map record is handed to the library
// and copied back, as the library may change it.
struct MapPictureInputs {
  terrain::MapRecord* map = nullptr;
  const terrain::MapCorners* corners = nullptr;
  const terrain::ElevationGrid* grid = nullptr;
  MapColourScale scale;
  float contourInterval = 0;
  QString source;  // the map file the picture shows
};

// Draws the map into the picture's image (committed): white for map mode 6
// (no library call), otherwise the library's shaded map; then sets the
// record (SetMapPictureRecord). Runs inside the caller's job on the sink:
// false when the job was stopped or the library drew nothing (said through
// the sink's message; the job is then stopped, and `failure`, when given,
// holds the library's failure text for the status line after the job's end).
bool DrawMapInto(Picture& picture, const MapPictureInputs& inputs, core::JobSink& sink,
                 QString* failure = nullptr);

// A new map picture in the set, made current and drawn (DrawMapInto) as a
// job of kind 1 on the sink. The picture stays in the set when the drawing
// failed; `drawn` says whether it ran to its end.
Picture& NewMapPicture(PictureSet& set, const MapPictureInputs& inputs, core::JobSink& sink, bool* drawn = nullptr);
// The same inside a job the caller has begun on the sink (the map picture
// window draws the objects and the legend in the same job); the caller tells
// the set's changed listeners when it is through with the picture.
Picture& AddMapPicture(PictureSet& set, const MapPictureInputs& inputs, core::JobSink& sink, bool* drawn = nullptr,
                       QString* failure = nullptr);

// The library's failure message of a map drawing.
QString MapLibraryFailureText();
// The same naming the file the library was to write (or the temporary folder
// that could not be made) and the system's reason when there is one.
QString MapBitmapFailureText(const QString& path, const QString& reason);

}  // namespace pictures
