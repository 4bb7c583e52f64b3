#include "pathviewer/profilepicture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/numbertext.h"
#include "core/texts.h"
#include "pathviewer/profilegeometry.h"

namespace pathviewer {
namespace {

const char kElevationWord[] = "062F06AF0631063306270632";  // ground elevation
const char kAntennaWord[] = "06220646062A0646";  // antenna
const char kFreeSpace[] = "06410636062706CC0020062206320627062F0020";  // free space
const char kKilometre[] = "002000A006A906CC064406480645062A0631";  // kilometre

constexpr int32_t kBlack = core::Rgb(0, 0, 0);
constexpr int32_t kWhite = core::Rgb(255, 255, 255);
constexpr int32_t kBlue = core::Rgb(20, 20, 255);
constexpr int32_t kGrey = core::Rgb(128, 128, 128);
const QString kCrLf = QStringLiteral("\r\n");

QString Format(double v, const char* pattern) { return core::FormatSigned(v, QLatin1String(pattern)); }
double Whole(double v) { return std::round(v); }

}  // namespace

int32_t LandCoverColor(int32_t c) {
  static const int32_t table[15] = {
      core::Rgb(0, 0, 0),       core::Rgb(1, 100, 0),     core::Rgb(1, 130, 0),     core::Rgb(151, 191, 71),
      core::Rgb(2, 220, 0),     core::Rgb(0, 255, 0),     core::Rgb(146, 174, 47),  core::Rgb(220, 206, 0),
      core::Rgb(255, 173, 0),   core::Rgb(255, 251, 195), core::Rgb(140, 72, 9),    core::Rgb(247, 165, 255),
      core::Rgb(255, 199, 174), core::Rgb(0, 255, 255),   core::Rgb(255, 0, 0)};
  return c >= 0 && c <= 14 ? table[c] : kGrey;
}

bool DrawPathProfile(core::Canvas& canvas, const ViewerProfileRecord& p, const ViewOptions& o,
                     const ViewerColorSlots& colors, ProfileDrawingRecord& d, ProfileLabels& labels) {
  canvas.SetBackground(kGrey);
  canvas.Clear();
  labels = ProfileLabels();
  const int32_t n = CountDrawnPoints(p);
  if (n < 3) return false;
  const int32_t W = canvas.Width(), H = canvas.Height();
  double low = 0, high = 0;
  if (!ComputeProfileGeometry(p, o, n, W, H, d, low, high)) return false;
  auto X = [&d](double distance) { return DistanceToX(d, distance); };
  auto Y = [&d](double elevation) { return ElevationToY(d, elevation); };
  auto b = [&](int32_t i) { return o.CurvatureOnGround ? double(d.Bulge[size_t(i)]) : 0.0; };
  const float D = p.Distance[size_t(n)];
  const double a1 = double(d.EndElevation[1] + p.AntennaHeight[1]);
  const double a2 = double(d.EndElevation[2] + p.AntennaHeight[2]);

  // Sky, curvature band and ground, slice by slice from left to right; the
  // last slice runs flat to the right edge. The slices of one colour join
  // into one polygon each (the same area, drawn in three calls, not three a point).
  const double y0 = Whole(Y(d.ElevationBottom));
  const double sky = Whole(Y(d.ElevationTop) - 1);
  std::vector<QPointF> groundLine{{0, Whole(Y(p.Elevation[1]))}}, baseLine{{0, y0}};
  for (int32_t l = 1; l <= n; ++l) {
    const double x = Whole(X(p.Distance[size_t(l)]));
    baseLine.emplace_back(x, Whole(Y(d.ElevationBottom + b(l))));
    groundLine.emplace_back(x, Whole(Y(p.Elevation[size_t(l)] + b(l))));
  }
  baseLine.emplace_back(W - 1, baseLine.back().y());
  groundLine.emplace_back(W - 1, groundLine.back().y());
  auto between = [](const std::vector<QPointF>& lower, const std::vector<QPointF>& upper) {
    std::vector<QPointF> polygon(lower);
    polygon.insert(polygon.end(), upper.rbegin(), upper.rend());
    return polygon;
  };
  const std::vector<QPointF> skyLine{{0, sky}, {double(W - 1), sky}};
  const std::vector<QPointF> bottomLine{{0, y0}, {double(W - 1), y0}};
  canvas.FillPolygon(between(groundLine, skyLine), colors[3]);
  canvas.FillPolygon(between(bottomLine, baseLine), colors[1]);
  canvas.FillPolygon(between(baseLine, groundLine), colors[2]);

  // Land-cover bars, two pixels wide, from a pixel below the ground line up.
  for (int32_t i = 2; i <= n - 1; ++i) {
    const uint8_t cls = p.LandCoverClass[size_t(i)];
    if (cls == 0) continue;
    const double x = Whole(X(p.Distance[size_t(i)]));
    const double g = p.Elevation[size_t(i)] + b(i);
    canvas.FillBox(x - 1, Whole(Y(g + p.LandCoverHeight[size_t(i)])), x + 1, Whole(Y(g)) + 1, LandCoverColor(cls));
  }

  // Elevation scale: dotted lines of constant elevation that follow the bulge.
  if (o.Labels[3]) {
    const double span = double(d.ElevationTop) - d.ElevationBottom;
    const double lines = std::abs(Y(d.ElevationTop) - Y(d.ElevationBottom)) / canvas.TextHeight(QStringLiteral("0")) / 4;
    const double step = ElevationScaleStep(span, lines);
    // Only the labelled elevations whose line or texts can reach the picture
    // are drawn: with a fixed vertical scale the ground may reach far beyond
    // it. A line follows the bulge, and its texts hang below it, so the band
    // of elevations that can show is widened by both.
    double first = low, last = high;
    const double perRow = span / (double(d.Height) - 18);  // metres per pixel row, as ElevationToY
    if (perRow > 0 && std::isfinite(perRow)) {
      double bulgeLow = 0, bulgeHigh = 0;
      for (int32_t l = 1; l <= n; ++l) {
        bulgeLow = std::min(bulgeLow, b(l));
        bulgeHigh = std::max(bulgeHigh, b(l));
      }
      const double margin = 2 * canvas.TextHeight(QStringLiteral("0"));
      auto elevationAt = [&](double y) { return double(d.ElevationTop) - (y - 2) * perRow; };
      first = std::max(low, elevationAt(H + margin) - bulgeHigh);
      last = std::min(high, elevationAt(-margin) - bulgeLow);
    }
    std::vector<double> labelled;
    if (first <= last) labelled = LabelledElevations(first, last, step);
    // More lines than the picture has rows are no scale (a single wild
    // elevation can make the span far wider than the terrain): none is drawn.
    if (labelled.size() > size_t(std::max(H, 0))) labelled.clear();
    for (double v : labelled) {
      const QString text = QLatin1Char(' ') + Format(v, "0") + QLatin1Char(' ');
      canvas.Text(X(0), Y(v), text, colors[4]);
      std::vector<QPointF> line{{X(0), Y(v)}};
      for (int32_t l = 1; l <= n; ++l) line.emplace_back(X(p.Distance[size_t(l)]), Y(v + b(l)));
      canvas.Polyline(line, colors[4], 1, true);
      canvas.Text(line.back().x() - canvas.TextWidth(text), line.back().y(), text, colors[4]);
    }
  }

  // The ray, the Fresnel lines and the clearance-zone line, all from the top
  // of antenna 1 to the top of antenna 2.
  const double factors[4] = {0, 0.6, 1, 1.414213562};
  const QPointF start(Whole(X(0)), Whole(Y(a1)));
  std::vector<QPointF> ray{start}, lower[4], upper[4];
  for (int f = 1; f <= 3; ++f) lower[f] = upper[f] = {start};
  std::vector<QPointF> zone{start};
  for (int32_t i = 2; i <= n; ++i) {
    const size_t k = size_t(i);
    const float d1 = p.Distance[k], d2 = D - d1;
    float r = float(a1) * d2 / D + float(a2) * d1 / D;
    if (!o.CurvatureOnGround) r -= d.Bulge[k];
    const double x = Whole(X(d1));
    ray.emplace_back(x, Whole(Y(r)));
    for (int f = 1; f <= 3; ++f) {
      if (!o.Fresnel[size_t(f)]) continue;
      lower[f].emplace_back(x, Whole(Y(r - factors[f] * d.FresnelRadius[k])));
      upper[f].emplace_back(x, Whole(Y(r + factors[f] * d.FresnelRadius[k])));
    }
    if (o.Fresnel[4]) zone.emplace_back(x, Whole(Y(r - d.MinClearance * d.FresnelRadius[k])));
  }
  canvas.Polyline(ray, kBlue, 1, false);
  for (int f = 1; f <= 3; ++f) {
    if (!o.Fresnel[size_t(f)]) continue;
    canvas.Polyline(lower[f], kBlack, 1, false);
    canvas.Polyline(upper[f], kBlack, 1, false);
  }
  // The clearance-zone line: the segment ending at point i is black for odd i, white for even.
  for (size_t j = 1; j < zone.size(); ++j)
    canvas.Line(zone[j - 1].x(), zone[j - 1].y(), zone[j].x(), zone[j].y(), (j + 1) % 2 == 1 ? kBlack : kWhite, 1,
                false);

  // Masts.
  canvas.FillBox(X(0) - 1, Y(d.EndElevation[1]), X(0), Y(d.EndElevation[1] + p.AntennaHeight[1]), kBlue);
  canvas.FillBox(X(D), Y(p.AntennaHeight[2] + d.EndElevation[2]), X(D) + 1, Y(d.EndElevation[2]), kBlue);

  // Label texts.
  if (o.Labels[1]) {
    labels.SitesShown = true;
    // The blank goes before the value, so that a minus sign stands beside
    // its digits ("-0400.5 m", not "- 0400.5 m"): the sign is then part of
    // the value where the label reads right to left.
    const QString blank(QLatin1Char(' '));
    for (size_t k = 1; k <= 2; ++k)
      labels.SiteText[k] = p.SiteName[k].trimmed() + kCrLf + core::ResolveText(kElevationWord) + blank +
                           Format(d.EndElevation[k], "0000.0 m") + kCrLf + core::ResolveText(kAntennaWord) + blank +
                           Format(p.AntennaHeight[k], "0000.0 m");
  }
  if (o.Labels[2]) {
    labels.PropagationShown = true;
    labels.PropagationText = Format(D, "0.000 km") + kCrLf + QStringLiteral("K =") + Format(p.KFactor, "0.000") +
                             kCrLf + Format(p.FrequencyGHz, "0.000 GHz") + kCrLf + core::ResolveText(kFreeSpace) +
                             Format(FreeSpaceLossDb(D, p.FrequencyGHz), "0.0 dB");
  }

  // Distance band.
  canvas.FillBox(0, H - 16, W, H, kGrey);
  const float step = DistanceScaleStep(double(D) / W * canvas.TextWidth(Format(D, " 0.0 ")), o.HorizontalScaleChoice);
  double endX = X(0);
  // A fixed step marks the whole of a real path, however close its ticks
  // lie; a garbled length gets no more ticks than the longest path has.
  for (float t : DistanceTicks(step, D, std::max(size_t(std::max(W, 0)), kMostDistanceTicks))) {
    canvas.Line(X(t), H - 16, X(t), H - 10, kBlack, 1, false);
    const QString text = Format(t, step >= 1 ? "0" : "0.0");
    const double w = canvas.TextWidth(text);
    canvas.Text(X(t) - w / 2, H - 10, text, kBlack);
    endX = X(t) - w / 2 + w;
  }
  canvas.Text(endX, H - 10, core::ResolveText(kKilometre), kBlack);
  return true;
}

}  // namespace pathviewer
