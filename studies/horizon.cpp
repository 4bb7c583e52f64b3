#include "studies/horizon.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/numbertext.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "geodesy/coordtext.h"
#include "geodesy/transforms.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/sampling.h"

namespace studies {

namespace {

constexpr double kDegToRad = 0.017453292519943278;
constexpr double kEarthFallDivisor = 12750000.0;  // d^2 / this = the fall in m
constexpr int32_t kGridColor = 0xA0A0A0;
constexpr int32_t kDipColor = 0x0000FF;
constexpr int32_t kHorizonColor = 0xFF0000;

// Stored texts.
const char kAxisTitle[] =
    "06320627064806CC0647002006270631062A06410627063900200028062F0631062C064700290020062F0631002006280631062706280631"
    "002006AF0631062706CC0020064806270642063906CC00200634064506270644002000200028062F0631062C06470029";  // elevation angle (degrees) versus true north bearing (degrees)
const char kBelowHorizon[] =
    "0645062D062F0648062F06470020067E062706CC06CC06460020062A06310020062706320020062E063700200627064106420020064606"
    "380631064A002006460642063406470020002806420631064506320029";  // range below the map's theoretical horizon line (red)
const char kBearingIs[] = "0020063106270633062A06270020003D0020";  // " bearing = "
const char kAngleIs[] =
    "0020063206270648064A0647002006270631062A0641062706390020062F06310020062706410642003D0020";  // " elevation angle at the horizon = "
const char kDistanceIs[] = "002000A000A0003D0020064106270635064406470020";  // " = distance "
const char kObservedFrom[] = "0645063406270647062F0647002006270632";                    // observed from
const char kLatitude[] = "0639063106360020062C063A06310627064106CC062706CC06CC";           // latitude
const char kLongitude[] = "0637064806440020062C063A06310627064106CC062706CC06CC";          // longitude
const char kElevationM[] = "06270631062A06410627063900200028006D0029";                     // elevation (m)
const char kSensorHeight[] = "06330646063306480631002006270631062A06410627063900200028006D0029";  // sensor height (m)
const char kTargetHeight[] = "06270631062A06410627063900200647062F064100200028004D0029";  // target height (M)
const char kBearing[] = "063106270633062A0627";                                           // bearing
const char kElevationAngle[] = "06320627064806CC0647002006270631062A064106270639";          // elevation angle
const char kDistanceKm[] = "0641062706350644064700200028006B006D0029";                     // distance (km)

QString DegreeText() { return core::TextState().DegreeSign; }

// The grid position of a point of the current map's frame (x from the west,
// y from the south), whole or fractional; false outside the grid.
bool GridPosition(const terrain::TerrainStateRecord& t, float longitude, float latitude, bool whole, float& x,
                  float& y) {
  x = -1;
  y = -1;
  geodesy::GeoToGridPosition(std::span<const float, 4>(t.MapCorners.Lon), std::span<const float, 4>(t.MapCorners.Lat),
                             t.ElevationGrid.width(), t.ElevationGrid.height(), longitude, latitude, x, y,
                             whole ? 1 : 0);
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  const double fx = std::floor(static_cast<double>(x)), fy = std::floor(static_cast<double>(y));
  return fx >= 0 && fy >= 0 && fx <= t.ElevationGrid.LastX() && fy <= t.ElevationGrid.LastY();
}

}  // namespace

std::array<float, 256> ClutterHeights() {
  std::array<float, 256> h{};
  for (size_t c = 0; c < h.size(); ++c) h[c] = terrain::GetLandCoverHeight(static_cast<int16_t>(c));
  return h;
}

bool ScanHorizon(const HorizonObserver& observer, const terrain::TerrainStateRecord& t,
                 const std::array<float, 256>& clutter, HorizonTables& tables) {
  const terrain::ElevationGrid& grid = t.ElevationGrid;
  if (grid.LastX() < 1 || grid.LastY() < 1 || !(t.MapRecord.SizeKm > 0)) return false;
  float gxf = 0, gyf = 0;
  if (!GridPosition(t, observer.longitude, observer.latitude, true, gxf, gyf)) return false;
  const double gx = gxf, gy = gyf;
  const int32_t ox = core::RoundHalfEven(gx), oy = core::RoundHalfEven(gy);
  const bool useLandCover = t.UseLandCover != 0 && t.LandCoverGrid.SameSize(grid.width(), grid.height());

  tables.observer = observer;
  tables.FarLongitude.fill(observer.longitude);
  tables.FarLatitude.fill(observer.latitude);
  tables.FarDistance.fill(0);
  const double H = static_cast<double>(observer.groundElevation) + observer.sensorHeight;
  const int32_t nx = grid.LastX(), ny = grid.LastY();
  const float rmax = static_cast<float>(std::sqrt(double(nx) * nx + double(ny) * ny));
  const double m = 1000.0 * t.MapRecord.SizeKm / ny;
  const auto& lon = t.MapCorners.Lon;
  const auto& lat = t.MapCorners.Lat;
  tables.largest = -1e30f;
  tables.smallest = 1e30f;
  for (int32_t a = 0; a <= 360; ++a) {
    double maxTan = -1e29;
    bool any = false;
    const double s = std::sin(a * kDegToRad), c = std::cos(a * kDegToRad);
    for (float r = 0.5f; r <= rmax; r += 0.5f) {
      const int32_t x = core::RoundHalfEven(r * s + gx);
      const int32_t y = core::RoundHalfEven(r * c + gy);
      if (x < 0 || y < 0 || x > nx || y > ny) continue;
      // The observer's own cell is the ground under the eye, not terrain
      // seen from it: at half a step it would stand a few metres below the
      // eye and hide every horizon lower than that (a summit's whole view).
      // The scan starts where the samples leave that cell.
      if (x == ox && y == oy) continue;
      // The height is the node's, so it stands at the node's own distance:
      // two half steps round to the same node near the eye, and the second,
      // half a cell farther out, lifted a falling slope's first node by
      // degrees and hid all the ground beyond it.
      const double d = m * std::hypot(double(x) - gx, double(y) - gy);
      const double drop = d * d / kEarthFallDivisor;
      any = true;
      double e = grid.At(x, y);
      if (useLandCover) e += clutter[t.LandCoverGrid.At(x, y)];
      const double h = e - drop - H;
      const double tan = h / d;
      if (tan > maxTan) maxTan = tan;
      if ((h + observer.targetHeight) / d > maxTan) {
        tables.FarLongitude[a] = static_cast<float>(lon[0] + double(x) / nx * (lon[1] - lon[0]));
        tables.FarLatitude[a] = static_cast<float>(lat[3] + double(y) / ny * (lat[1] - lat[3]));
        tables.FarDistance[a] = static_cast<float>(d);
      }
    }
    const float angle = any ? static_cast<float>(std::atan(maxTan) / kDegToRad) : -90.0f;
    tables.HorizonAngle[a] = angle;
    if (angle > tables.largest) tables.largest = angle;
    if (angle < tables.smallest) tables.smallest = angle;
  }
  const double ratio = 1.0 + H / 6367.0 / 1000.0;
  tables.HorizonDip = -std::atan(std::sqrt(std::max(0.0, ratio * ratio - 1.0))) / kDegToRad;
  return true;
}

HorizonScale AutomaticHorizonScale(const HorizonTables& t) {
  const double top = std::max<double>(t.largest, t.HorizonDip);
  const double R = top - t.smallest + 1;
  const double S = std::min(90.0, std::floor((R + 10) / 10) * 10);
  HorizonScale scale;
  scale.lo = std::floor(t.smallest - (S - R) / 2);
  scale.hi = scale.lo + S;
  return scale;
}

HorizonScale ManualHorizonScale(const HorizonTables& t, std::optional<double> low, std::optional<double> high) {
  HorizonScale scale;
  scale.lo = std::max(-90.0, std::min(89.0, low.value_or(t.smallest)));
  scale.hi = std::max(scale.lo + 0.001, std::min(90.0, high.value_or(t.largest)));
  return scale;
}

double HorizonChartY(const HorizonScale& scale, double angle) {
  return (1 - (angle - scale.lo) / scale.span()) * kHorizonPlotHeight + kHorizonPlotTop;
}

void DrawHorizonChart(core::Canvas& canvas, const HorizonTables& t, const HorizonScale& scale) {
  const double S = scale.span();
  const double left = kHorizonPlotLeft;
  // Horizontal grid with its labels on both sides.
  for (float v = static_cast<float>(scale.lo); v <= scale.hi + 0.001; v += static_cast<float>(S / 10)) {
    const double y = HorizonChartY(scale, v);
    canvas.Line(left, y, left + 360, y, kGridColor, 1, false);
    // The values are added in single precision, so the line of 0 on a scale
    // such as -1 to 1 lies a hair below it: a label that shows 0.00 has no sign.
    const QString label = core::FormatSigned(std::fabs(v) < 0.005f ? 0.0f : v, QStringLiteral("0.00"));
    const double w = canvas.TextWidth(label), h = canvas.TextHeight(label);
    canvas.Text(left - 15 - w, y - h / 2, label, 0);
    canvas.Text(479 - w, y - h / 2, label, 0);
  }
  const QString title = core::ResolveText(kAxisTitle);
  canvas.Text(264 - canvas.TextWidth(title) / 2, 240, title, 0);
  // Vertical grid every 20 degrees; its labels every 20 degrees where the
  // widest ("360") fits with a gap, else every 40, 60, ... so that no two
  // run together.
  int32_t labelStep = 20;
  while (labelStep < 180 && canvas.TextWidth(QStringLiteral("360")) + 2 > labelStep) labelStep += 20;
  for (int32_t a = 0; a <= 360; a += 20) {
    canvas.Line(left + a, kHorizonPlotTop, left + a, kHorizonPlotTop + kHorizonPlotHeight, kGridColor, 1, false);
    if (a % labelStep != 0) continue;
    const QString label = core::FormatSigned(a, QStringLiteral("0"));
    canvas.Text(left + a - canvas.TextWidth(label) / 2, 225, label, 0);
  }
  // Dip marks where the horizon lies below the sea-level horizon.
  const double dipY = HorizonChartY(scale, t.HorizonDip);
  bool below = false;
  for (int32_t a = 0; a <= 360; ++a) {
    if (t.HorizonAngle[a] + 0.005 < t.HorizonDip) {
      canvas.Line(left + a, dipY, left + a + 1, dipY, kDipColor, 2, false);
      below = true;
    }
  }
  if (below) {
    const QString text = core::ResolveText(kBelowHorizon);
    canvas.Text(264 - canvas.TextWidth(text) / 2, 0, text, 0);
  }
  std::vector<QPointF> line;
  line.reserve(361);
  for (int32_t a = 0; a <= 360; ++a) line.emplace_back(left + a, HorizonChartY(scale, t.HorizonAngle[a]));
  canvas.Polyline(line, kHorizonColor, 2, false);
}

HorizonReadout ReadHorizonAt(const HorizonTables& t, double x) {
  HorizonReadout r;
  const double rounded = std::isfinite(x) ? core::RoundHalfEvenReal(x - kHorizonPlotLeft) : 0;
  r.azimuth = static_cast<int32_t>(std::max(0.0, std::min(360.0, rounded)));
  r.angle = std::max<double>(t.HorizonAngle[r.azimuth], t.HorizonDip);
  QString distance = core::FormatSigned(t.FarDistance[r.azimuth] / 1000.0, QStringLiteral("0.00"));
  r.text = core::ResolveText(kBearingIs) + geodesy::FormatAzimuth(r.azimuth) + core::ResolveText(kAngleIs) +
           core::FormatSigned(r.angle, QStringLiteral("0.0")) + DegreeText() + core::ResolveText(kDistanceIs) +
           distance + QStringLiteral(" km");
  return r;
}

namespace {

// The observer's name as one TAB field of one line: a line break or TAB (kept
// by a name box from pasted text) or other character below 32 is a blank.
QString OneField(const QString& text) { return core::BlankControlCharacters(text).trimmed(); }

}  // namespace

QString HorizonTableText(const HorizonTables& t, const terrain::TerrainStateRecord& terrain) {
  const QString tab = QStringLiteral("\t"), crlf = QStringLiteral("\r\n");
  const QString deg = DegreeText();
  const HorizonObserver& o = t.observer;
  const QString height = QStringLiteral("0000.0");
  QString text;
  text += core::ResolveText(kObservedFrom) + tab + core::ResolveText(kLatitude) + '(' + deg + ')' + tab +
          core::ResolveText(kLongitude) + '(' + deg + ')' + tab + core::ResolveText(kElevationM) + tab +
          core::ResolveText(kSensorHeight) + tab + core::ResolveText(kTargetHeight) + crlf;
  text += OneField(o.name) + tab + geodesy::FormatLatitude(o.latitude) + tab + geodesy::FormatLongitude(o.longitude) +
          tab + core::FormatSigned(o.groundElevation, height) + tab + core::FormatSigned(o.sensorHeight, height) + tab +
          core::FormatSigned(o.targetHeight, height) + crlf;
  text += core::ResolveText(kBearing) + QStringLiteral(" (") + deg + ')' + tab + core::ResolveText(kElevationAngle) +
          QStringLiteral(" (") + deg + ')' + tab + core::ResolveText(kDistanceKm) + tab + core::ResolveText(kLatitude) +
          tab + core::ResolveText(kLongitude) + tab + core::ResolveText(kElevationM) + crlf;
  for (int32_t a = 0; a < 360; ++a) {
    const double shown = std::max<double>(t.HorizonAngle[a], t.HorizonDip);
    // The ground at the far point: interpolated, without clutter; the
    // no-data height off the grid.
    float e = terrain.NoDataElevation, x = 0, y = 0;
    if (GridPosition(terrain, t.FarLongitude[a], t.FarLatitude[a], false, x, y)) {
      uint8_t c = 0;
      terrain::SampleElevationIn(terrain.ElevationGrid, terrain.LandCoverGrid, false, terrain.NoDataElevation, x, y, e,
                                 c);
    }
    text += core::FormatSigned(a, QStringLiteral("000")) + tab + (t.HorizonAngle[a] < 0 ? '-' : '+') +
            core::FormatSigned(std::fabs(shown), QStringLiteral("00.000")) + tab +
            core::FormatSigned(t.FarDistance[a] / 1000.0, QStringLiteral("000.000")) + tab +
            geodesy::FormatLatitude(t.FarLatitude[a]) + tab + geodesy::FormatLongitude(t.FarLongitude[a]) + tab +
            core::FormatSigned(e, height) + crlf;
  }
  return text;
}

QByteArray TextFileBytes(const QString& text) {
  // The code page's conversion puts its default character '?' for what it
  // cannot hold (its best fit keeps Persian yeh and digits as their
  // code-page letters).
  const QByteArray bytes = core::WideToCodePage(text);
  if (bytes.count('?') == text.count(QLatin1Char('?'))) return bytes;
  return core::kUtf8Mark.toByteArray() + text.toUtf8();
}

}  // namespace studies
