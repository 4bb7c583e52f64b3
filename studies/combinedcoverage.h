#pragma once
// The combined cartesian coverage with best server: a grid of square cells
// over the map picture; for every fixed unit of a net taking part, the level
// of the link between it and a mobile unit standing in the middle of each
// cell; per cell the strongest level (or the power sum) over all units and the
// unit that beats every other by the minimum S/I. Each unit's cells are drawn
// while it is computed, then the combined result; the combined grid can become
// the picture's signal layer.
//
// Grid values are tenths of a dB below the lower threshold (CellValue):
// negative above it, 20000 not computed, 19999 no terrain profile.
//
// The work is spread as the polar study's: every unit's plan is made first
// on the window thread; workers compute rows (all columns of one row for one
// unit), across unit boundaries, each with its own profile arrays, model
// record and antenna rotation; the window thread takes the rows strictly in
// order and does everything that depends on order (best unit, combined
// value, drawing, pause, progress, Stop). Any number of threads gives the
// same pixels, grids, area and log. The mobile unit is never moved: each
// cell's position is a parameter of the link.
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/jobsink.h"
#include "geodesy/transforms.h"
#include "network/antenna.h"
#include "network/networkstate.h"
#include "pictures/pictureset.h"
#include "pictures/signallayer.h"
#include "radiolink/modelcall.h"
#include "pictures/slevel.h"
#include "studies/ports.h"
#include "studies/studycanvas.h"
#include "terrain/profilestate.h"
#include "terrain/sampling.h"

namespace studies {

// What one run computes: the dialog's choices, a batch job's, or a test's.
struct CombinedRequest {
  int16_t net = 0;
  int16_t mobileUnit = 0;
  int16_t thresholdUnit = 1;          // CombineThresholdUnit
  float lower = 0, upper = 0;         // the thresholds of that unit
  int16_t linkDirection = 0;          // 0 the mobile unit receives
  int16_t cellSize = 5;               // clamped into 1..50
  bool inSelection = false;
  float minSI = 10;                   // dB
  int16_t options = 0;                // StudyOptions
  float maxRangeKm = 0;               // with LimitRange
  int16_t colorMode = 0;              // SignalColorMode: 1 colour table (and its legend)
  std::array<int32_t, 12> colorTable{};  // SignalColorTable
  int16_t colorCount = 12;            // SignalColorCount, 3..12
  int16_t legendPosition = 0;         // CoverageLegendPosition: 0 no legend
  int32_t combineColor = 0xFF;
  SelectionBox selection;             // with inSelection, in pixels (a window's is read at the start)
};

// Two grid values added as amplitudes: -R(200 log10(10^(-a/200) + 10^(-b/200))),
// saturated at -32768 (two equal values give a - 60).
int16_t PowerSumLevels(int16_t a, int16_t b);

// The plan of one fixed unit, made on the window thread before any row.
struct CombinedUnitPlan {
  int16_t unit = 0;
  float longitude = 0, latitude = 0, elevation = 0;
  const network::AntennaPattern* pattern = nullptr;  // null: omnidirectional
  float antennaAzimuth = 0, antennaTilt = 0;
  ::ModelRecord record{};        // the link as SetupLinkModel leaves it
  double netExtraLossPercent = 0;
  double allowedLossAB = 0, allowedLossBA = 0;
  float terms[6] = {0, 0, 0, 0, 0, 0};
  float base = 0;
  int32_t fromValue = 0, toValue = 0;
  pictures::SignalLayerHeader header;
};

// Everything a row needs, fixed for the run and shared read-only.
struct CombinedPlan {
  int32_t c = 5;                 // cell edge, pixels
  int32_t w = 0, h = 0;          // highest column and row index
  geodesy::PictureFrame frame;
  bool inSelection = false;
  double selLeft = 0, selTop = 0, selRight = 0, selBottom = 0;  // right and bottom excluded
  bool limitRange = false;
  float maxRangeKm = 0;
  std::vector<CombinedUnitPlan> units;
  std::vector<int16_t> studyUnitFlags;  // the units' study flags at the start
  std::vector<network::AntennaPattern> patterns;  // the units' pattern copies
  terrain::ProfileSampling sampling;  // what every cell's profile shares
  // Model.
  radiolink::ModelArrays clutter;
  float fixedElevationThreshold = 0;
  LRnewFunction entry = nullptr;
  // Colours of the per-unit drawing.
  int16_t options = 0;
  int16_t colorMode = 0;
  int16_t thresholdUnit = 1;
  float lowerS = 0, upperS = 0;  // the S-unit thresholds (unit 0)
  std::array<int32_t, 12> colorTable{};
  int16_t colorCount = 12;
  int32_t combineColor = 0xFF;
  std::array<uint8_t, 4> linkStyleBytes{};  // 1-based, as the network holds them
  pictures::SMeterBand sBand;
  // The surface the workers rasterise the boxes for (0: none).
  int32_t imageWidth = 0, imageHeight = 0;
};

// The centre of cell column i (or row j): i c + c / 2, and i itself for c = 1.
double CellCentre(int32_t i, int32_t c);

// One cell of one unit as the window thread takes it.
struct CombinedCell {
  int16_t value = pictures::kSignalNotComputed;  // CellValue, 19999 no profile, 20000 not computed
  int32_t color = 0;
  bool paint = false;
};

// The cells of row j for unit k (items k (h + 1) + j of the pipeline).
struct CombinedRow {
  int32_t unitIndex = 0, j = 0;
  bool skipped = false;          // outside the selection: no cell, no pause
  int32_t lastComputed = -1;     // column of the last cell with a profile (or the model called)
  int32_t modelled = 0;          // cells the model was called for
  int32_t refused = 0;           // of them, cells whose inputs the model refused
  std::vector<CombinedCell> cells;
};

// A worker's own arrays.
struct CombinedScratch {
  terrain::ProfileStateRecord profile;
  ::ModelRecord record{};
  network::AntennaRotation rotation;
  int32_t zeroFrom = 0;
};

// The link of one cell for one unit (the profile and record in scratch
// afterwards, with the bearing in azimuth): the CellValue and the loss value
// p = R((PathLoss - G) 10), or 19999 without a profile, or 20000 when the
// cell is outside the picture or beyond the range.
int16_t ComputeCombinedCell(const CombinedPlan& plan, const CombinedUnitPlan& unit, int32_t i, int32_t j,
                            CombinedScratch& scratch, int32_t& lossValue, double& azimuth);
// Row j of unit k. Touches nothing but its arguments.
void ComputeCombinedRow(const CombinedPlan& plan, int32_t k, int32_t j, CombinedRow& out, CombinedScratch& scratch);

// The colour of a unit's cell while it is computed: false when the cell is
// not drawn. v the CellValue, p the loss value.
bool UnitCellColor(const CombinedPlan& plan, const CombinedUnitPlan& unit, int32_t v, int32_t p, int32_t& color);
// The colour table index of a CellValue (0..N - 1).
int32_t ColorIndexOf(const CombinedPlan& plan, const CombinedUnitPlan& unit, int32_t v);

// The incremental rule of a computed cell: best value, best unit, combined value.
void CombineCell(int16_t& combined, int16_t& bestValue, int16_t& bestUnit, int16_t unit, int16_t v, float m,
                 bool powerSum);

// The final pass's verdict on a combined value: drawn (with its colour) and
// counted as not covered. `last` is the last unit computed.
struct FinalCell {
  bool draw = false, outline = false, uncovered = false;
  int32_t color = 0;
};
FinalCell FinalCellOf(const CombinedPlan& plan, const CombinedUnitPlan& last, int16_t v, int16_t bestUnit,
                      const std::vector<int32_t>& unitColors);

// The last cell a run computed, as one thread leaves it: its profile, the
// model record and the bearing from its unit.
struct CombinedLastCell {
  terrain::ProfileStateRecord profile;
  ::ModelRecord record{};
  double azimuth = -1;
};

// What a run leaves (its caller, tests, the benchmark and the batch runner).
struct CombinedRunResult {
  bool ok = false;
  double areaKm2 = 0;
  int32_t unitsComputed = 0;
  pictures::SignalLayerHeader header;
  pictures::SignalGrid combined, bestUnit;  // the grids at the end
  int64_t uncounted = 0;                    // k of the final pass
  // Cells of the units' rows taken that the model was called for, and of
  // them those whose inputs it refused (an antenna more than 3,000 m above
  // the ground, a band it does not cover): they read as not covered for
  // want of a loss, not of signal.
  int64_t cellsModelled = 0, cellsRefused = 0;
  // The last cell computed; null when none was. The dialog copies it into
  // the program-wide profile, model record and bearing (KeepLastCombinedCell).
  std::shared_ptr<const CombinedLastCell> lastCell;
};
// The program-wide profile, model record and bearing as the run's last cell
// left them (nothing without one).
void KeepLastCombinedCell(const CombinedRunResult& result);

// What the caller adds to a run, each while the job is on.
struct CombinedHooks {
  // Right after the job began: false ends it before anything is computed.
  std::function<bool()> afterBegin;
  // A unit's rows are all drawn: its number (from 1), plan and grid.
  std::function<void(int32_t number, const CombinedUnitPlan& unit, const pictures::SignalGrid& grid)> unitDone;
  // The drawing is finished (legend and patterns on it), the job still on.
  std::function<void(const CombinedPlan& plan, const pictures::SignalGrid& combined)> finished;
  // The run is over, its result filled, the job not yet ended.
  std::function<void(const CombinedPlan& plan, const CombinedRunResult& result)> beforeEnd;
};

// The data file of a run: the save dialog (through the studies' port), then
// the file written whole through a temporary file as a job of its own, so a
// stop or a failure keeps an older file as it was. The job, its progress,
// Stop and the failure message are the sink's.
void WriteCombinedDataFile(const CombinedPlan& plan, const CombinedRequest& request,
                           const pictures::SignalGrid& combined, const pictures::SignalGrid& bestUnit,
                           const QString& jobText, core::JobSink& sink);

// Whether a unit's place lies on the current map's elevation grid, as a unit
// taking part must (its place rounded to the nearest node).
bool UnitOnElevationGrid(const network::UnitRecord& unit);

// The study on a picture of the set: every unit's cells (each unit starting
// again from the committed image), the final pass, the legend and the units'
// patterns drawn into its image (the set's changed listeners hear of it);
// the grids, the header, the area and the last cell returned. Nothing is
// asked, no file written and no program-wide record changed but the signal
// header: per-unit pictures, the keep question, the signal layer, the log
// and the data file are the caller's, through `hooks` while the job is on.
// Not ok (no job) when a precondition failed.
CombinedRunResult RunCombinedCoverage(const CombinedRequest& request, pictures::Picture& picture,
                                      core::JobSink& sink, pictures::PictureSet& set = pictures::Pictures(),
                                      const CombinedHooks& hooks = {});

// Whether the preconditions of a run hold on the picture (the mobile unit a
// member of the net, a grid of at least one cell): asked before anything
// else happens.
bool CombinedCoverageApplies(const CombinedRequest& request, const pictures::Picture& picture);

// The coverage log's entry of a combined run: the study, the area and the
// caption of the picture it ran on.
QString CombinedCoverageLogText(double areaKm2, const QString& caption);

}  // namespace studies
