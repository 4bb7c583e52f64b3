#pragma once
// The map file (".map"): the terrain model on disk. Little-endian, packed:
// magic 0x459C4000 (the float 5000.0), nx, ny, the 50-byte map record, the
// 34-byte corner block, nx * ny 16-bit elevations (southern row first, x
// fastest), then optionally lc_nx, lc_ny and lc_nx * lc_ny land-cover bytes.
#include <QByteArray>
#include <QString>

#include <cstdint>

#include "core/jobsink.h"
#include "terrain/terrainstate.h"

namespace terrain {

constexpr uint32_t kMapFileMagic = 0x459C4000u;
constexpr int64_t kMapHeaderBytes = 96;
// Sanity limits on the sizes a map file may declare, checked (together with
// the file's length) before anything is allocated. A side holds at most
// 32,767 cells: the map is drawn a cell a pixel and its drawing (like the
// extraction's sizes) counts a side in 16 bits, so a longer side would be
// drawn cut off under the whole map's corners.
constexpr int32_t kMaxMapDimension = 32767;
constexpr int64_t kMaxMapCells = 400LL * 1000 * 1000;
// The geometry a map may have: a centre and corners within these longitudes
// (a map may cross the 180th meridian) and a size up to this many kilometres.
constexpr float kMaxMapLongitude = 540;
constexpr float kMaxMapSizeKm = 20000;

// A map file read into new storage; nothing of the program's model is touched
// while reading.
struct MapFileContents {
  terrain::MapRecord record;
  terrain::MapCorners corners;
  terrain::ElevationGrid grid;
  terrain::LandCoverGrid landCover;  // empty unless a matching part was read
  bool landCoverRead = false;
  int32_t landCoverWidth = 0;        // as declared in the file (0 when absent)
  int32_t landCoverHeight = 0;
};

enum class MapReadStatus { kOk, kWrongMagic, kFailed };

// Whether the map's grid size (nx by ny cells), centre,
// size and corners are finite numbers in their ranges (see above): empty when
// they are, otherwise a message naming the first field that is not and its value.
QString MapGeometryFault(const terrain::MapRecord& record, const terrain::MapCorners& corners, int64_t nx,
                         int64_t ny);

// Quick check: the bytes begin with the map file's magic.
bool HasMapFileMagic(const QByteArray& head);

// Reads a whole map file. kWrongMagic: not a map file (no error text).
// kFailed: error names the file and what was wrong.
MapReadStatus ReadMapFile(const QString& path, MapFileContents* out, QString* error);

// The bytes of a map file for the given model.
QByteArray EncodeMapFile(const terrain::MapRecord& record, const terrain::MapCorners& corners,
                         const terrain::ElevationGrid& grid, const terrain::LandCoverGrid& landCover);

// Reads a map file into the terrain model; true when the grid was read. A
// failure leaves the model, MapFilePath and MapModified as they were. A file
// without land cover of this grid's size leaves no land cover of that size
// from the map before (it is rebuilt when land cover is on). It
// ends the sink's job (the opening of a project begins one), reported
// completed once the file was read or found not to be a map file; then a
// land-cover rebuild, when one is due, runs on the same sink.
// notAMapFile, when given, receives the file found when it does not begin
// with the map file's mark (a map of an older format, or another file):
// that failure shows no message here, as the open-map command reports it.
bool LoadMapFile(const QString& path, core::JobSink& sink, QString* notAMapFile = nullptr);

// Writes the terrain model to a map file through a temporary file and a
// rename, so a failure leaves the previous file intact. True on success.
bool SaveMapFile(const QString& path);

// Sets every elevation to the value as long job kind 4 reported to sink;
// false when stopped or when the grid has no bounds.
bool FillGridNoData(int16_t value, core::JobSink& sink);

}  // namespace terrain
