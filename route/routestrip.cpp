#include "route/routestrip.h"

#include <algorithm>
#include <cmath>

#include "core/rounding.h"

namespace route {
namespace {

constexpr int32_t kGreen = core::Rgb(0, 255, 0), kYellow = core::Rgb(255, 255, 0), kRed = core::Rgb(255, 0, 0);
constexpr int32_t kGrid = core::Rgb(80, 80, 80), kRunStart = core::Rgb(0, 0, 255);
constexpr int32_t kLineOfSight = core::Rgb(60, 160, 250), kBeyond = core::Rgb(160, 130, 100);
constexpr int32_t kBackground = core::Rgb(192, 192, 192);

void Dot(core::Canvas& c, double x, double y, int32_t color) { c.FillBox(x - 1, y - 1, x + 1, y + 1, color); }

}  // namespace

int32_t RouteStripWidth(int32_t innerWidth, int32_t points) {
  return std::max<int32_t>(innerWidth, static_cast<int32_t>(std::ceil(1.1 * points)));
}

RouteStripScale LevelStripScale(const core::Canvas& canvas, int32_t points, int32_t stripWidth, int32_t scroll) {
  RouteStripScale s;
  s.width = std::max(1, stripWidth);
  s.height = std::max(1, canvas.Height());
  s.scroll = scroll;
  // " -80dB" measured in x units of the provisional scale 1 .. N + 1, taken
  // up to a whole point: rounded to the nearest, the band of a short route
  // was 0 points wide and its labels lay left of the strip.
  const double m = std::ceil(canvas.TextWidth(QStringLiteral(" -80dB")) * points / s.width);
  s.left = -m;
  s.right = points + 1;
  return s;
}

int32_t RouteLevelColor(float level, const RouteLevelThresholds& t) {
  switch (ClassifyRouteLevel(level, t)) {
    case RouteLevelClass::kGreen: return kGreen;
    case RouteLevelClass::kYellow: return kYellow;
    default: return kRed;
  }
}

void RenderRouteStrip(core::Canvas& canvas, const RoutePointTable& t, const RouteStripOptions& o, int32_t stripWidth,
                      int32_t scroll) {
  canvas.SetBackground(kBackground);
  canvas.Clear();
  const int32_t n = t.Count();
  if (n < 1) return;
  const RouteStripScale s = LevelStripScale(canvas, n, stripWidth, scroll);
  // The points whose lines can show: one beyond each edge.
  const int32_t first = std::max<int32_t>(1, int32_t(std::floor(s.UserX(0))) - 1);
  const int32_t last = std::min<int32_t>(n, int32_t(std::ceil(s.UserX(canvas.Width()))) + 1);
  auto at = [](const std::vector<float>& column, int32_t i) { return column[size_t(i - 1)]; };
  auto linked = [&](int32_t i) { return t.Linked.empty() || t.Linked[size_t(i - 1)] != 0; };
  auto starts = [&](int32_t i) { return i == 1 || t.input.SegmentStart[size_t(i - 1)] != 0; };

  // Grid and labels, right-aligned at x = 0, centred on their line.
  const double gx1 = s.X(std::max(1, first)), gx2 = s.X(std::max(1, last));
  for (int level = -30; level <= 70; level += 10) {
    canvas.Line(gx1, s.Y(level), gx2, s.Y(level), kGrid, 1, false);
    const QString label = QString::number(level) + QStringLiteral("dB");
    canvas.Text(s.X(0) - canvas.TextWidth(label), s.Y(level) - canvas.TextHeight(label) / 2, label, kGrid);
  }
  canvas.Line(gx1, s.Y(0), gx2, s.Y(0), kYellow, 1, false);

  // The elevation curve under the levels, in a scale of its own.
  if (o.showElevation) {
    float lo = 10000, hi = -10000;
    for (int32_t i = 1; i <= n; ++i) {
      const float e = at(t.Elevation, i);
      if (e > -500) lo = std::min(lo, e), hi = std::max(hi, e);
    }
    if (lo <= hi) {
      RouteStripScale e = s;
      e.top = std::max(hi, lo + 50) + 10;
      e.bottom = lo - 10;
      auto colour = [&](int32_t i) { return t.PropagationMode[size_t(i - 1)] != 0 ? kLineOfSight : kBeyond; };
      for (int32_t i = first; i <= last; ++i) {
        const double y = at(t.Elevation, i);
        if (starts(i)) {
          Dot(canvas, e.X(i), e.Y(y), colour(i));
          continue;
        }
        const double prev = at(t.Elevation, i - 1), mid = (prev + y) / 2;
        canvas.Line(e.X(i - 1), e.Y(prev), e.X(i - 0.5), e.Y(mid), colour(i - 1), 2, false);
        canvas.Line(e.X(i - 0.5), e.Y(mid), e.X(i), e.Y(y), colour(i), 2, false);
      }
      // Its scale: round heights at most five steps apart, labelled in the
      // curve's colour at the right edge of the part shown.
      // The steps go on past 5000 m (10, 20, 50 km ...) for a route file's
      // altitude out of all measure, so the labels stay few; an infinite
      // span has none.
      const double span = e.top - e.bottom;
      double step = 10;
      for (double decade = 10; std::isfinite(span) && span / step > 5; decade *= 10) {
        for (double m : {1.0, 2.0, 5.0}) {
          step = m * decade;
          if (span / step <= 5) break;
        }
      }
      for (double h = std::ceil(e.bottom / step) * step; std::isfinite(span) && h <= e.top; h += step) {
        const QString label = QString::number(h, 'f', 0) + QStringLiteral("m");
        const double top = e.Y(h) - canvas.TextHeight(label) / 2;
        if (top < 0 || top + canvas.TextHeight(label) > canvas.Height()) continue;
        canvas.Text(canvas.Width() - 2 - canvas.TextWidth(label), top, label, kLineOfSight);
      }
    }
  }

  // The level curve: a blue line where a run starts, the threshold steps
  // between two points, a gap where a point has no link.
  const float G = o.thresholds.green, Y = o.thresholds.yellow;
  for (int32_t i = first; i <= last; ++i) {
    if (!linked(i)) continue;
    const float q = at(t.RelativeLevel, i);
    if (starts(i)) canvas.Line(s.X(i), 0, s.X(i), s.height, kRunStart, 2, false);
    if (starts(i) || !linked(i - 1)) {
      Dot(canvas, s.X(i), s.Y(q), RouteLevelColor(q, o.thresholds));
      continue;
    }
    const float p = at(t.RelativeLevel, i - 1);
    double x = i - 1, y = p;
    auto step = [&](double toY, int32_t colour) {
      canvas.Line(s.X(x), s.Y(y), s.X(i - 0.5), s.Y(toY), colour, 2, false);
      x = i - 0.5, y = toY;
    };
    if (p >= G && q < G) step(G, kGreen);
    if (p > Y && q < Y) step(Y, kYellow);
    if (p <= Y && q >= Y) step(Y, kRed);
    if (p < G && q >= G) step(G, kYellow);
    canvas.Line(s.X(x), s.Y(y), s.X(i), s.Y(q), RouteLevelColor(q, o.thresholds), 2, false);
  }
}

}  // namespace route
