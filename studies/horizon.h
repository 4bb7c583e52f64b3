#pragma once
// The terrain horizon of an observer over the elevation grid: for every whole
// degree of azimuth 0 to 360 the elevation angle of the highest terrain seen
// from the eye (clutter included, the Earth's fall d^2 / 12,750,000 m) and the
// farthest grid node where a target standing on the ground is still in sight
// (strictly above every tangent met before it); the theoretical dip of the
// sea-level horizon (6367 km, no refraction); the chart of the angles against
// azimuth, its read-out and the exported table.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

#include "core/canvas.h"
#include "terrain/terrainstate.h"

namespace studies {

struct HorizonObserver {
  QString name;                 // the observer list's text (the export's second line)
  float longitude = 0, latitude = 0;
  float groundElevation = 0;    // m, from the unit record or the cursor
  float sensorHeight = 2;       // eye above ground, m
  float targetHeight = 2;       // target above ground, m
};

// What a scan leaves: one element per degree 0..360.
struct HorizonTables {
  std::array<float, 361> HorizonAngle{};  // degrees; -90 where no sample fell on the grid
  std::array<float, 361> FarLongitude{}, FarLatitude{};
  std::array<float, 361> FarDistance{};   // m
  double HorizonDip = 0;                  // degrees, 0 or negative
  float largest = -90, smallest = 90;     // of HorizonAngle
  HorizonObserver observer;
};

// The scan (361 independent radials of half-step samples out to the grid's
// diagonal; each sample takes the nearest node, at that node's distance). False, with the tables as they were, when the observer lies
// outside the grid. Every scan first puts the far points at the observer
// (distance 0), so no radial shows an earlier observer's point.
bool ScanHorizon(const HorizonObserver& observer, const terrain::TerrainStateRecord& terrain,
                 const std::array<float, 256>& clutterHeights, HorizonTables& tables);
// The clutter heights of the land-cover classes (the terrain's table).
std::array<float, 256> ClutterHeights();

// The chart's vertical scale [lo, hi].
struct HorizonScale {
  double lo = -10, hi = 10;
  double span() const { return hi - lo; }
};
// Automatic: a span of whole tens up to 90 holding every angle and the dip,
// centred. Manual: the two boxes clamped (lo into [-90, 89], hi above lo by
// 0.001 at least, at most 90); a box that holds no number leaves the smallest
// or largest angle of the scan.
HorizonScale AutomaticHorizonScale(const HorizonTables& tables);
HorizonScale ManualHorizonScale(const HorizonTables& tables, std::optional<double> low, std::optional<double> high);

// The chart's geometry: azimuth a at x = 84 + a, the span in 200 pixels from y = 20.
constexpr int32_t kHorizonPlotLeft = 84, kHorizonPlotTop = 20, kHorizonPlotHeight = 200;
double HorizonChartY(const HorizonScale& scale, double angle);

// Draws the grid, labels, title, dip marks and the horizon line.
void DrawHorizonChart(core::Canvas& canvas, const HorizonTables& tables, const HorizonScale& scale);

// The read-out at a mouse position over the chart.
struct HorizonReadout {
  int32_t azimuth = 0;
  double angle = 0;  // Max(horizon angle, dip)
  QString text;
};
HorizonReadout ReadHorizonAt(const HorizonTables& tables, double x);

// The exported table: headings, the observer's line, headings, 360 rows
// (azimuth 0..359), CR LF, TAB-separated; the far points' ground from the grid.
QString HorizonTableText(const HorizonTables& tables, const terrain::TerrainStateRecord& terrain);

// A text file's bytes: code page 1256 (Persian yeh and digits by the code
// page's best fit), or UTF-8 with its byte-order mark when the code page
// cannot hold a character of the text.
QByteArray TextFileBytes(const QString& text);

}  // namespace studies
