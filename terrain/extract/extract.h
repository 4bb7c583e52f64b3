#pragma once
// Building a map: the extraction pipeline that turns the pending map
// description into the current terrain model, and the five layer readers it
// runs from the lowest layer to the highest (a higher layer overwrites a lower
// one wherever it has data). Every reader is its own long job, writes only
// the grid cells its data covers with valid samples, and returns false only
// when the job was stopped (by the user or by an Abort answer).
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/jobsink.h"
#include "terrain/terrainstate.h"

namespace terrain {

// What the Extract button hands to the pipeline: the dialog's values.
struct ExtractionRequest {
  int32_t nx = 400;
  int32_t ny = 400;
  bool adjustUnits = false;    // Check1
  bool mergePictures = false;  // Check3
  bool greyPage = false;       // Check4
  bool ignoreMissing = false;  // Check2
  // Text8: becomes NoDataElevation with the other layer settings; unset, the
  // program's no-data height stays as it is.
  std::optional<int16_t> noDataElevation;
  std::array<int16_t, kElevationLayerCount> layerTypes{};
  std::array<QString, kElevationLayerCount> layerFolders{};
  // What the dialog does during the run; each may stay empty. The other
  // windows' steps (SRTM warning heading, unit heights, the map picture,
  // merging, the grey page, the network redraw) are terrain's ports.
  std::function<void()> hideDialog;       // the map properties dialog hides
  std::function<void()> unloadDialog;     // ... and is unloaded
  std::function<void()> showSrtmOptions;  // the internet options at the SRTM page, modally
};

enum class ExtractionOutcome {
  kNothingChosen,  // every layer is "none": nothing happened
  kCancelled,      // the SRTM folder warning was cancelled: the map is as it was
  kFailed,         // a refused geometry, or the grid could not be allocated: the map is as it was
  kStopped,        // stopped during the pre-fill or a layer: partly filled grid kept
  kDone,
};

// The whole Extract sequence over TerrainState().PendingMapRecord: the
// pre-fill, each layer and the land cover are jobs reported to sink, and the
// map's statistics one more that the land cover's job may end.
ExtractionOutcome RunMapExtraction(const ExtractionRequest& request, core::JobSink& sink);

// The keep-copy flag and the SRTM folder warning text (empty when no warning
// is due) for the given layers and the internet options.
struct SrtmFolderCheck {
  bool keepCopy = false;
  QString warning;
};
SrtmFolderCheck CheckSrtmFolders(const std::array<int16_t, kElevationLayerCount>& types,
                                 const std::array<QString, kElevationLayerCount>& folders,
                                 const QString& heading);

// The map picture's file name: MapFilePath without its last three
// characters, followed by the PicExt setting (default "bmp").
QString MapPictureFileName();

// A unit's ground height after an extraction that adjusts unit heights:
// only raised, except that a unit still at 0 m takes ground below 0.
float AdjustedUnitElevation(float unitElevation, float groundElevation);

// ---- The layer readers -----------------------------------------------------
// Each reports its job (span, progress, Stop, the missing-file question) to
// sink; a window passes the program's job control (core::JobControlSink).
bool ExtractSrtm(const QString& folder, bool keepCopy, core::JobSink& sink);
// The height of a point read from the local SRTM tiles the extraction of
// `folder` reads: its "srtm" subfolder when that holds files, and a zipped
// tile when no unpacked one is there (no download). False where no such tile
// holds a sample for it (as ReadSrtmElevation); its file is closed after.
bool ReadSrtmElevationAsExtracted(double latitude, double longitude, float& elevation, const QString& folder);
bool ExtractDted(const QString& folder, core::JobSink& sink);
bool ExtractGtopo30(const QString& folder, core::JobSink& sink);
bool ExtractGlobal30(const QString& folder, core::JobSink& sink);
bool ExtractBil(const QString& folder, core::JobSink& sink);

// SRTM pieces.
// The files of a tile folder and of its sorted sub-folders, each folder
// listed once and its names then looked up without regard to case: a missing
// tile is 91 names in two folders, and listing a large folder for each made
// every missing tile cost seconds. Forget() lists again (after the user was
// asked to put a missing file in place).
class TileFolderListing {
 public:
  explicit TileFolderListing(const QString& folder);
  // folder + file, else folder + the tile's sorted sub-folder + "/" + file;
  // empty when neither exists.
  QString Find(const QString& tileName, const QString& file);
  void Forget() { folders_.clear(); }
  int ListingsMade() const { return listings_; }

 private:
  const QHash<QString, QString>& Listing(const QString& subFolder);
  QString folder_;
  QHash<QString, QHash<QString, QString>> folders_;  // sub-folder ("" the folder) -> lower-case name -> path
  int listings_ = 0;
};

// A stop seen between files or rows (sink.Stopped()) ends the read. True
// when a file of the tile is there; each one there that could not be read
// is added to *notRead.
bool ReadSrtmTileSet(const QString& folder, const QString& name, float x0, float y0, float stepX,
                     float stepY, core::JobSink& sink);
bool ReadSrtmTileSet(TileFolderListing& folder, const QString& name, float x0, float y0, float stepX,
                     float stepY, core::JobSink& sink, QStringList* notRead = nullptr);
// False when the file could not be read as a tile: not there, not opened,
// not of a tile's length, or a read that failed; true when read or stopped.
bool ReadHgtFile(const QString& path, float x0, float y0, float stepX, float stepY, bool ninth,
                 bool third, core::JobSink& sink);

// Global 30-arc-second pieces. False when the file could not be read as a
// tile: not opened, not holding every sample of a tile, or a read that
// failed; true when read or stopped.
bool ReadGlobal30Tile(const QString& path, float x, float y, float sx, float sy, core::JobSink& sink);

// BIL pieces.
void ReadBilFile(const QString& path, core::JobSink& sink);

// ---- Shared helpers of the readers --------------------------------------
// The map edges and grid bounds every reader works from: ComputeMapCorners
// over MapRecord and the grid, stored into MapCorners.
struct MapEdges {
  float LonW = 0, LonE = 0, LatN = 0, LatS = 0;
  int32_t X = -1, Y = -1;  // highest column and row index of the grid
};
MapEdges ComputeExtractionEdges();

// Whether the edges may become tile numbers, spans and cell positions: finite,
// latitudes within half a turn (a map may reach beyond a pole), longitudes within kMaxMapLongitude, north above
// south, east of west by at most the whole earth, and a grid of at least two
// cells each way. Every reader checks this before converting an edge to an
// integer; it reads nothing from edges that fail it.
bool UsableEdges(const MapEdges& m);

// Runs `read` for one tile until it finds its file. After a miss, unless
// missing files are ignored, asks the missing-file question (the text of
// `prompt`, Abort / Retry / Ignore with the warning icon): Retry reads again,
// Ignore goes on, Abort stops the job. A read after which the job is stopped
// ends at once without a question. The caller tests sink.Stopped() after.
void ReadOrAskWhileMissing(const std::function<bool()>& read, const std::function<QString()>& prompt,
                           core::JobSink& sink);

// Why a tile the extraction looked for at tilePath was not read although
// something is there, for the missing-tile question: "<file>: <why>" for a
// file under that name (found without regard to case) that could not be
// opened or that its reader refused (cut short, of another format), or
// "<folder>: <why>" for the nearest folder on its way that this user may not
// list or enter. Empty when nothing is there: the tile is missing.
QString TileNotReadReason(const QString& tilePath);
// The question's text with the first such reason of the paths on a line of
// its own; the text alone when the tile is missing at each.
QString WithTileNotReadReason(const QString& prompt, const QStringList& tilePaths);

// A folder text as the readers use it: a single character gets ":" (a drive
// letter); with a trailing separator when asked.
QString ReaderFolder(const QString& folder, bool trailingSeparator);

// Tests: where the readers unpack local zipped tiles (default: a fresh
// temporary folder of the run).
void SetSrtmUnpackFolderForTests(const QString& folder);

}  // namespace terrain
