#pragma once
// The single polar coverage: radials cast from the centre unit at a fixed
// azimuth step, the terrain sampled one grid cell a step, one propagation
// model call per radial with the loss at every sample, each sample a ring
// segment painted in the colour of its level above the receiver threshold,
// contours at the low threshold, the covered area, the coverage log and the
// optional data table.
//
// The radials are computed on worker threads (core::OrderedPipeline), a
// bounded distance ahead of the window thread, each with its own profile
// arrays, model record and antenna rotation. The workers also rasterise each
// painted cell into pixel spans and compose the fills of each stretch of
// cells into pixel runs; the window thread copies the runs and draws the
// contour (with the fills that come after a line filled again over it)
// strictly in radial order, so the picture, area, log and table are the same bit for bit
// for any number of threads (core::StudyThreads()).
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "geodesy/transforms.h"
#include "core/jobsink.h"
#include "network/antenna.h"
#include "network/networkstate.h"
#include "pictures/pictureset.h"
#include "radiolink/linkstate.h"
#include "radiolink/modelcall.h"
#include "pictures/slevel.h"
#include "studies/studycanvas.h"
#include "terrain/terrainstate.h"

namespace studies {

// Everything one radial needs; fixed for a run and shared read-only.
struct PolarPlan {
  int32_t N = 0;                 // last radial index
  std::vector<float> azimuths;   // 0..N, accumulated from the first azimuth
  float azimuthStep = 1;
  double cx = 0, cy = 0;         // centre pixel
  int32_t W = 0, H = 0;          // highest column and row index of the grid
  float sizeKm = 0;
  int32_t n = 2;                 // samples per radial
  double s = 1;                  // pixels per sample
  double spacingM = 0;           // metres per sample
  float minRangeKm = 0;
  // Terrain.
  const terrain::ElevationGrid* grid = nullptr;
  const terrain::LandCoverGrid* landCover = nullptr;
  bool useLandCover = false;
  int16_t noData = 0;
  double centreElevation = 0;    // profile element 3
  uint8_t centreLandCover = 0;
  // Model.
  ::ModelRecord record{};
  radiolink::ModelArrays clutter;
  radiolink::ModelCallInputs inputs;
  LRnewFunction entry = nullptr;
  // Centre antenna: pattern (null: omnidirectional), pointing.
  const network::AntennaPattern* pattern = nullptr;
  float antennaAzimuth = 0, antennaTilt = 0;
  // Levels.
  float base = 0, low = 0, high = 0, rxThr = 0;
  float frequencyMHz = 0;
  // Style.
  bool fill = false, uniform = false, graded = false;
  int16_t contour = 0;
  int32_t contourColor = 0;
  bool networkModel = false, thresholdRule = false;
  std::array<uint8_t, 4> linkStyleBytes{};
  int32_t areaColor = 0;
  int16_t thresholdUnit = 0;
  std::array<int32_t, 12> colorTable{};
  int16_t colorCount = 12;
  float studyLow = 0, studyHigh = 0;  // S-values for the S-unit colour table
  pictures::SMeterBand sBand;
  // The size of the image the cells are painted on: workers rasterise each
  // painted cell into spans of it (0: they leave that to the painter).
  int32_t imageWidth = 0, imageHeight = 0;
  // Data table rows (the picture's frame gives each ring centre's position).
  bool exportRows = false;
  geodesy::PictureFrame frame;
};

// One cell of a radial as the window thread paints it.
struct PolarCell {
  CanvasPoint p[6];
  int32_t color = 0;
  uint8_t flags = 0;
  uint32_t spanFirst = 0, spanCount = 0;  // its fill in the radial's spans
};
namespace PolarCellFlags {
constexpr uint8_t Drawn = 1, Paint = 2, Counted = 4, State = 8, Across = 16;
}

// A row of pixels that a stretch of a radial's cells fills, their fills
// composed in order: pixels x0 .. x1 - 1 of row y take the values
// ops[first ..]. Under the copy pen a value is the pixel to set (0: the
// pixel is left as it was); under the mask pen it is the mask the pixel is
// ANDed with (all ones: left as it was).
struct PolarRun {
  int32_t y = 0, x0 = 0, x1 = 0;
  uint32_t first = 0;
};
// The cells of a radial are composed in stretches of this many rings (rings
// k * kPolarStretchCells + 1 ...). Where a contour line lies among a
// stretch's cells, the fills of the rings after it are filled again over
// the line, so each line falls between the fills it lies between.
constexpr int32_t kPolarStretchCells = 32;
struct PolarStretch {
  uint32_t runFirst = 0, runCount = 0;
  CanvasRect changed;  // the pixels its fills change
};

// The work of one radial.
struct PolarRadial {
  int32_t index = -1;
  int32_t count = 0;  // samples taken
  bool modelCalled = false;
  std::array<double, kProfileArraySize> elevation{};
  std::array<uint8_t, kProfileArraySize> landCover{};
  std::array<double, kProfileArraySize> loss{};
  ::ModelRecord record{};
  std::vector<PolarCell> cells;  // ring j at j - 1
  std::vector<CanvasSpan> spans;  // the painted cells' fills, ring by ring
  std::vector<PolarStretch> stretches;  // the cells' fills composed, stretch by stretch
  std::vector<PolarRun> runs;
  std::vector<uint32_t> ops;
  std::vector<int32_t> rowScratch;  // the composing's own (kept to avoid allocating)
  QByteArray rows;
};

// Samples, calls the model and builds the cells of radial i. Touches nothing
// but its arguments, so workers call it at once, each with its own radial
// and rotation.
void ComputePolarRadial(const PolarPlan& plan, int32_t i, PolarRadial& out, network::AntennaRotation& rotation);

// The fills of the radial's painted cells (their colour and corners set) as
// the window thread paints them on an image of the plan's size: each cell's
// spans, and each stretch's fills composed into runs. Nothing without an
// image size.
void RasterisePolarCells(const PolarPlan& plan, PolarRadial& r);

// The window thread's painting of the radials, strictly in order: each
// painted cell's fill, the area of the counted cells, and the contour
// between cells of a radial and between rings of neighbouring radials. The
// fills come from the workers' runs and spans while the image has the
// plan's size; `cellByCell` paints every cell as a polygon instead (what the
// runs must give, pixel for pixel).
class PolarPainter {
 public:
  explicit PolarPainter(const PolarPlan& plan, bool cellByCell = false);
  // Radial r, the next in order; `area` gains its counted rings.
  void Paint(StudyCanvas& canvas, const PolarRadial& r, double& area);

 private:
  const PolarPlan& plan_;
  bool cellByCell_;
  RasterMode mode_;
  int lineWidth_;
  std::vector<uint8_t> ringState_;  // the last radial's contour state at each ring
  int64_t painted_ = 0;             // radials painted so far
};
// Tests: runs paint cell by cell (the reference the runs are held to).
bool& PolarPaintsCellByCell();

// The header line of the data table.
QByteArray PolarDataHeader();

// What a run is asked to do: the dialog's (or a batch job's) choices. The
// project it runs on (units, nets, the map, the link model, the legend's
// look) is the program's.
struct PolarRequest {
  int16_t centreUnit = 0, mobileUnit = 0, net = 0;
  network::CoverageSettingsRecord coverage;  // azimuths, ranges, style, colours, antenna
  float antennaTilt = 0;
  std::array<uint8_t, 4> linkStyleBytes{0, 175, 181, 129};  // the network model's levels
  uint8_t direction = 2;  // 0 centre transmits, 1 centre receives, 2 worst case
  float lowThreshold = -107, highThreshold = -67;
  bool drawPattern = false;      // the centre's pattern over the rings
  bool patternBackground = true, largePattern = true;
  bool networkModelColors = false, thresholdRule = false;
  bool saveData = false;         // the data table (up to 361 radials)
  std::array<int32_t, 12> colorTable{};
  int16_t colorCount = 12;
  int16_t colorMode = 0;  // the legend drawn: SignalColorMode's kinds (kColorTable draws one)
  // The link budget of centre to mobile in the net as the caller already
  // computed it (SetupLinkModel's record: the model record, the allowed and
  // nominal losses), so that it is computed once: the dialog needs it for
  // the receiving end's threshold. Without it the run computes it.
  std::optional<radiolink::LinkStateRecord> link;
};

// What a run leaves.
struct PolarResult {
  bool ok = false;        // ran to its end, not stopped
  bool drawn = false;     // the finishing (legend, pattern) was drawn
  double areaKm2 = 0;
  int32_t radials = 0;    // radials painted
  int32_t radialsRefused = 0;  // of them, radials whose inputs the model refused
  uint8_t centreReceives = 0;
  QString centreName;     // the centre unit's name as the run took it
  bool exportRows = false;          // rows were made for the table
  std::vector<QByteArray> rows;     // the table's rows, one a radial
  QByteArray table;       // the data table's bytes when it was written
};
// The table's bytes: the header and the rows.
QByteArray PolarTable(const PolarResult& result);
// The polar dialog's last run (its window half sets it; the program's tests
// read it).
PolarResult& LastPolarRun();

// The study on a picture of the set, with no window: the rings, the contour,
// the legend and the centre's pattern drawn into its image (the set's
// changed listeners hear of it), the area and the table's rows returned.
// Nothing is asked and nothing written to files: keeping the drawing, the
// log, the status line and saving the table are the caller's.
PolarResult RunPolarCoverage(const PolarRequest& request, pictures::Picture& picture, core::JobSink& sink,
                             pictures::PictureSet& set = pictures::Pictures());

// Whether the request can run on the picture: its own checks pass and its
// centre unit lies on the picture (what a caller checks before it shows or
// asks anything).
bool CanRunPolarCoverage(const PolarRequest& request, const pictures::Picture& picture);

// The coverage log's entry of a polar run: the study with the centre unit's
// name, the area and the caption of the picture it ran on.
QString PolarCoverageLogText(const QString& centreUnitName, double areaKm2, const QString& caption);

}  // namespace studies
