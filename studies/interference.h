#pragma once
// The interference coverage: a grid of square cells over the map picture; a
// mobile receiver at the centre of each cell hears a wanted transmitter and a
// second transmitter on the same channel. Each cell is painted by its class:
// the wanted signal reaches the minimum and beats the other by the required
// S/I, it misses the S/I, or (delay mode, two transmitters of one signal) it
// misses the S/I but both signals arrive within the maximum delay of each
// other; a cell below the minimum signal stays unpainted.
//
// The work is spread as the combined study's: both transmitters' plans are
// made first on the window thread; workers compute whole rows, each with its
// own profile arrays, model record and antenna rotation; the window thread
// paints the rows strictly in order, so any number of threads gives the same
// pixels. The mobile unit is never moved: a cell's position is a parameter
// of its two links.
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "core/jobsink.h"
#include "geodesy/transforms.h"
#include "network/antenna.h"
#include "pictures/pictureset.h"
#include "radiolink/modelcall.h"
#include "studies/ports.h"
#include "terrain/profilestate.h"

namespace studies {

// What one run computes: the dialog's choices (beside each, the program-wide
// value the dialog also writes for the project).
struct InterferenceRequest {
  int16_t wanted = 0;       // StudyTxUnit (TX # 1 in delay mode)
  int16_t interferer = 0;   // InterferingUnit (TX # 2)
  int16_t mobile = 0;       // StudyRxUnit
  int16_t net = 0;          // StudyNet
  int16_t thresholdUnit = 1;  // CoverageSettings.ThresholdMode
  float low = -107, high = -67;  // StudyLowThreshold, StudyHighThreshold
  float minSI = 10;         // dB, may be negative
  int32_t areaColor = 0x00FFFF, interferenceColor = 0x0000FF, delayColor = 0x00FFFF;
  float maxDelay = 0;       // s; delay mode above 0
  float timeOffset1 = 0, timeOffset2 = 0;  // s
  int16_t cellSize = 5;     // pixels, clamped into 1..50
  bool inSelection = false;
  int16_t options = 0;      // StudyOptions
  SelectionBox selection;   // with inSelection, in pixels (the dialog's run reads its window's at the start)
};
// Whether the request can run: its units and net exist and both
// transmitters lie on the elevation grid (what a caller checks before it
// shows or asks anything).
bool CanRunInterferenceCoverage(const InterferenceRequest& request);

constexpr double kSpeedOfLight = 299792458.0;  // m/s

// Earth radius at a latitude on an ellipsoid: 1 / sqrt((cos φ / a)² + (sin φ / b)²).
double EarthRadiusAt(double latitudeDeg, double a, double b);

// One transmitter, planned on the window thread.
struct InterferenceTransmitter {
  int16_t unit = 0;
  float longitude = 0, latitude = 0, elevation = 0;
  const network::AntennaPattern* pattern = nullptr;  // null: omnidirectional
  float antennaAzimuth = 0, antennaTilt = 0;
  ::ModelRecord record{};   // as SetupLinkModel leaves it, AntennaHeightA its own
  double netExtraLossPercent = 0;
  double allowedLossAB = 0, allowedLossBA = 0;
  float A = 0;              // system allowed loss to the mobile, dB
  double r = 0;             // Earth's centre to its antenna, m
  double offset = 0;        // c x its time offset, m
};

struct InterferencePlan {
  int32_t s = 5;            // cell side, pixels
  int32_t nx = 0, ny = 0;   // columns and rows
  geodesy::PictureFrame frame;
  bool inSelection = false;
  int32_t selLeft = 0, selRight = 0, selTop = 0, selBottom = 0;  // right and bottom excluded
  std::array<InterferenceTransmitter, 2> tx;
  std::vector<network::AntennaPattern> patterns;  // the transmitters' pattern copies
  radiolink::ModelArrays clutter;
  float fixedElevationThreshold = 0;
  LRnewFunction entry = nullptr;
  double R = 0;             // Earth radius at the map centre, m
  double maxD = 0;          // c x MaxDelay, m
  bool delayMode = false;
  float T = 0;              // the minimum signal on the level scale
  float minSI = 10;
};

// The class of a cell.
enum InterferenceClass : uint8_t {
  kCellNotComputed = 0,  // outside the picture's mapping or the selection
  kCellUnpainted,        // below the minimum signal, or a transmitter without a profile
  kCellReached,          // CoverageSettings.AreaColor
  kCellInterfered,       // InterferenceColor
  kCellDelayWindow,      // DelayWindowColor
};

// The two links of one cell: has[k] false when transmitter k has no profile.
struct InterferenceLevels {
  bool has[2] = {false, false};
  float L[2] = {0, 0};
  double D[2] = {0, 0};
};

// The class rule (ties count as reached and as within the window).
InterferenceClass ClassifyInterferenceCell(const InterferencePlan& plan, const InterferenceLevels& levels);

// One row as the window thread takes it.
struct InterferenceRow {
  bool skipped = false;       // outside the selection: no cell, no pause
  int32_t lastComputed = -1;  // the last column whose links were computed
  int32_t refused = 0;        // links whose inputs the model refused
  std::vector<uint8_t> classes;
  std::vector<InterferenceLevels> levels;
};

struct InterferenceScratch {
  terrain::ProfileStateRecord profile;
  ::ModelRecord record{};
  network::AntennaRotation rotation;
  int32_t zeroFrom = 0;
};

// Transmitter k's link to the cell at (lon, lat): false without a profile;
// else L and, in delay mode, D. The profile and record stay in scratch.
bool ComputeInterferenceLink(const InterferencePlan& plan, int k, float lon, float lat, InterferenceScratch& scratch,
                             float& L, double& D, double& azimuth);
// Row i. Touches nothing but its arguments.
void ComputeInterferenceRow(const InterferencePlan& plan, int32_t i, InterferenceRow& out, InterferenceScratch& scratch);

// What a run leaves (tests and the benchmark).
struct InterferenceRunResult {
  bool ok = false;
  int32_t nx = 0, ny = 0;
  float T = 0;
  std::vector<uint8_t> classes;            // nx x ny, row by row
  std::vector<InterferenceLevels> levels;  // the same cells
  // Links (a transmitter to a cell) of the rows taken whose inputs the model
  // refused (an antenna more than 3,000 m above the ground, a band it does
  // not cover): their levels some 900 dB down are no result.
  int64_t linksRefused = 0;
};
// The dialog's last run (its window half sets it).
InterferenceRunResult& LastInterferenceRun();

// The study on a picture of the set, with no window: the cells and the
// transmitters' patterns drawn into its image (the set's changed listeners
// hear of it), the classes and levels returned, and the program-wide
// profile, record and bearing left as by the last computed cell. Nothing is
// asked; keeping the drawing is the caller's. Not ok (no job) when a
// precondition failed; not ok after a Stop.
InterferenceRunResult RunInterferenceCoverage(const InterferenceRequest& request, pictures::Picture& picture,
                                              core::JobSink& sink, pictures::PictureSet& set = pictures::Pictures());

}  // namespace studies
