#pragma once
// The best-site search: a grid of square cells over the map picture; for
// every cell, how many address points (the members of a net, or the points
// of a waypoint file) a central station standing at the cell's centre
// reaches in the chosen link direction. The cells are then painted by the
// share of points reached, on a scale from a minimum to a maximum
// percentage; on request a picture is saved for every point (the cells that
// reach it) and one of the result.
//
// Every point's link set-up is made first on the window thread; workers
// compute the rows of one point after another (the cell's link to the point),
// each with its own profile arrays and model record; the window thread adds
// the counts and paints the rows strictly in order, so any number of threads
// gives the same counts and pixels. No unit is moved: the cell's position and
// the point's are parameters of the link.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include <functional>

#include "core/jobsink.h"
#include "geodesy/transforms.h"
#include "pictures/pictureset.h"
#include "radiolink/modelcall.h"
#include "studies/ports.h"
#include "studies/waypointfiles.h"
#include "terrain/profilestate.h"

namespace studies {

struct BestSiteRequest {
  QString pointSource;       // "net" (any text ending in "net", any case) or a waypoint file
  float minPercent = 90, maxPercent = 100;
  bool savePictures = false;
  bool useFileHeights = false;  // waypoint mode: the file's height replaces the ground at the point
  int16_t centre = 0;        // StudyTxUnit
  int16_t pointUnit = 0;     // StudyRxUnit: waypoint mode, the unit that stands for the points
  int16_t net = 0;           // StudyNet
  uint8_t direction = 2;     // CoverageDirection: 0 centre transmits, 1 receives, else worst case
  int16_t cellSize = 5;      // clamped into 1..50
  bool inSelection = false;
  int32_t areaColor = 0x00FFFF;  // the per-point pictures
  SelectionBox selection;    // with inSelection, in pixels (the dialog's run reads its window's at the start)
};
// Whether the request can run: the centre and the net exist, and in
// waypoint mode the point unit exists and is not the centre (the file is
// read by the run, which names it when it is refused).
bool CanRunBestSites(const BestSiteRequest& request);

// When every address point of a request lies off the elevation grid (none
// would take part): the point units' names (network mode) or the waypoint
// file's name; empty when one of them lies on it, when there is no point,
// or when the file is refused (the run names the file then).
QStringList BestSitePointsAllOffTheMap(const BestSiteRequest& request);

// Network mode: the last three characters read "net" in any case.
bool IsNetworkPointSource(const QString& pointSource);

// The colour table index of a cell reached from count of k points:
// R(clamp((p - min) / (max - min) 10 + 1, 0, 11)), halves to even; with
// equal ends 11 at or above them, 0 below.
int32_t BestSiteColorIndex(int32_t count, int32_t k, float minPercent, float maxPercent);

// One address point that takes part, set up on the window thread.
struct BestSitePoint {
  int16_t unit = 0;           // the point unit (network mode: the member)
  float longitude = 0, latitude = 0;
  bool replaceEnd = false;    // the last profile elevation := endElevation
  float endElevation = 0;
  ::ModelRecord record{};
  double netExtraLossPercent = 0;
  double allowedLossAB = 0, allowedLossBA = 0;
  double base = 0;            // the allowed loss of the link direction
};

struct BestSitePlan {
  int32_t s = 5;
  int32_t nx = 0, ny = 0;     // highest column and row index
  geodesy::PictureFrame frame;
  bool inSelection = false;
  int32_t selLeft = 0, selRight = 0, selTop = 0, selBottom = 0;  // right and bottom excluded
  std::vector<BestSitePoint> points;
  radiolink::ModelArrays clutter;
  float fixedElevationThreshold = 0;
  LRnewFunction entry = nullptr;
};

// A cell's centre coordinate: i s + s / 2 as Single.
inline float BestSiteCellCentre(int32_t i, int32_t s) { return static_cast<float>(i * s + s / 2.0); }

struct BestSiteRow {
  bool skipped = false;          // outside the selection
  int32_t lastComputed = -1;     // the last column whose link was computed
  int32_t refused = 0;           // links whose inputs the model refused
  std::vector<uint8_t> reached;  // 1 reached, 0 not
};

struct BestSiteScratch {
  terrain::ProfileStateRecord profile;
  ::ModelRecord record{};
  int32_t zeroFrom = 0;
};

// The link from cell (x, y) to a point: false when the cell is outside the
// mapping or has no profile; else reached (base - PathLoss > 0).
bool ComputeBestSiteLink(const BestSitePlan& plan, const BestSitePoint& point, int32_t x, int32_t y,
                         BestSiteScratch& scratch, bool& reached, double& azimuth);
// Row y for point k. Touches nothing but its arguments.
void ComputeBestSiteRow(const BestSitePlan& plan, int32_t k, int32_t y, BestSiteRow& out, BestSiteScratch& scratch);

struct BestSiteRunResult {
  bool ok = false;
  int32_t k = 0;                 // the points that took part
  int32_t nx = 0, ny = 0;        // highest indexes
  std::vector<int16_t> counts;   // (nx + 1) x (ny + 1), row by row
  std::vector<QString> saved;    // the pictures the dialog's run saved, in order
  // Links (a cell to a point) of the rows taken whose inputs the model
  // refused (an antenna more than 3,000 m above the ground, a band it does
  // not cover): they read as not reached for want of a loss, not of signal.
  int64_t linksRefused = 0;
};
// The dialog's last run (its window half sets it).
BestSiteRunResult& LastBestSiteRun();

// With SavePictures, told when a point's picture is complete: its number
// (from 1, counting the points that took part) and the picture as it shows
// then.
using BestSitePointPicture = std::function<void(int32_t number, const pictures::Picture& picture)>;

// The search on a picture of the set, with no window: with SavePictures
// each point's reached cells (handed to `pointPicture` when it is complete),
// then the result colours and the legend drawn into its image (the set's
// changed listeners hear of it); the counts returned; the program-wide
// profile and record left as by the last computed cell. Nothing is asked and
// no file written. Not ok (no job) when a precondition failed or the file
// was refused (the sink's message names it); not ok after a Stop.
BestSiteRunResult RunBestSites(const BestSiteRequest& request, pictures::Picture& picture, core::JobSink& sink,
                               pictures::PictureSet& set = pictures::Pictures(),
                               const BestSitePointPicture& pointPicture = {});

}  // namespace studies
