#include "pathviewer/profilepicture.h"

#include <cmath>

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

  // Sky, curvature band and ground, one slice a point; the last runs flat to the right edge.
  const double y0 = Whole(Y(d.ElevationBottom));
  const double sky = Whole(Y(d.ElevationTop) - 1);
  double px = 0, pBase = y0, pGround = Whole(Y(p.Elevation[1]));
  for (int32_t l = 1; l <= n + 1; ++l) {
    double x = W - 1, base = pBase, ground = pGround;
    if (l <= n) {
      x = Whole(X(p.Distance[size_t(l)]));
      base = Whole(Y(d.ElevationBottom + b(l)));
      ground = Whole(Y(p.Elevation[size_t(l)] + b(l)));
    }
    canvas.FillPolygon({{px, pGround}, {x, ground}, {x, sky}, {px, sky}}, colors[3]);
    canvas.FillPolygon({{px, y0}, {x, y0}, {x, base}, {px, pBase}}, colors[1]);
    canvas.FillPolygon({{px, pBase}, {x, base}, {x, ground}, {px, pGround}}, colors[2]);
    px = x, pBase = base, pGround = ground;
  }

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
    for (double v : LabelledElevations(low, high, step)) {
      const QString text = QLatin1Char(' ') + Format(v, "0") + QLatin1Char(' ');
      canvas.Text(X(0), Y(v), text, colors[4]);
      double lx = X(0), ly = Y(v);
      for (int32_t l = 1; l <= n; ++l) {
        const double x = X(p.Distance[size_t(l)]), y = Y(v + b(l));
        canvas.Line(lx, ly, x, y, colors[4], 1, true);
        lx = x, ly = y;
      }
      canvas.Text(lx - canvas.TextWidth(text), ly, text, colors[4]);
    }
  }

  // The ray, the Fresnel lines and the clearance-zone line, all from the top
  // of antenna 1 to the top of antenna 2.
  const double factors[4] = {0, 0.6, 1, 1.414213562};
  const QPointF start(Whole(X(0)), Whole(Y(a1)));
  QPointF ray = start, lower[4] = {start, start, start, start}, upper[4] = {start, start, start, start},
          zone = start;
  for (int32_t i = 2; i <= n; ++i) {
    const size_t k = size_t(i);
    const float d1 = p.Distance[k], d2 = D - d1;
    float r = float(a1) * d2 / D + float(a2) * d1 / D;
    if (!o.CurvatureOnGround) r -= d.Bulge[k];
    const double x = Whole(X(d1));
    const QPointF now(x, Whole(Y(r)));
    canvas.Line(ray.x(), ray.y(), now.x(), now.y(), kBlue, 1, false);
    ray = now;
    for (int f = 1; f <= 3; ++f) {
      if (!o.Fresnel[size_t(f)]) continue;
      const QPointF lo(x, Whole(Y(r - factors[f] * d.FresnelRadius[k]))), up(x, Whole(Y(r + factors[f] * d.FresnelRadius[k])));
      canvas.Line(lower[f].x(), lower[f].y(), lo.x(), lo.y(), kBlack, 1, false);
      canvas.Line(upper[f].x(), upper[f].y(), up.x(), up.y(), kBlack, 1, false);
      lower[f] = lo, upper[f] = up;
    }
    if (o.Fresnel[4]) {
      const QPointF z(x, Whole(Y(r - d.MinClearance * d.FresnelRadius[k])));
      canvas.Line(zone.x(), zone.y(), z.x(), z.y(), i % 2 == 1 ? kBlack : kWhite, 1, false);
      zone = z;
    }
  }

  // Masts.
  canvas.FillBox(X(0) - 1, Y(d.EndElevation[1]), X(0), Y(d.EndElevation[1] + p.AntennaHeight[1]), kBlue);
  canvas.FillBox(X(D), Y(p.AntennaHeight[2] + d.EndElevation[2]), X(D) + 1, Y(d.EndElevation[2]), kBlue);

  // Label texts.
  if (o.Labels[1]) {
    labels.SitesShown = true;
    for (size_t k = 1; k <= 2; ++k)
      labels.SiteText[k] = p.SiteName[k].trimmed() + kCrLf + core::ResolveText(kElevationWord) +
                           Format(d.EndElevation[k], " 0000.0 m") + kCrLf + core::ResolveText(kAntennaWord) +
                           Format(p.AntennaHeight[k], " 0000.0 m");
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
  for (float t : DistanceTicks(step, D)) {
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
