/*
 * Converts the route's points to pixels once, then paints up to four layers, later ones over
 * earlier ones: black border, coloured route, waypoint circles, antenna pattern. The first three
 * share the pixel arrays and skip points outside the frame. Border and route gather points in a
 * Stroke and hand it to flush, which paints it and empties it for the next.
 */
#include "route/routemap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "route/routestrip.h"

namespace route {
namespace {

// Red sits in the low byte, so the pattern's 0x00FFFF is yellow.
constexpr int32_t kBlack = 0, kNoLink = 0x808080, kGreyDisc = 0x808080, kPattern = 0x00FFFF, kWaypoint = 1;
constexpr double kPi = 3.14159265358979323846;

struct Stroke {
  std::vector<double> x, y;
  int32_t color = -1;
};

}  // namespace

void DrawRouteOnMap(pictures::Surface& picture, const geodesy::PictureFrame& frame, const RoutePointTable& t,
                    const RouteMapOptions& o, float centralLongitude, float centralLatitude) {
  const int32_t n = t.Count();
  const size_t count = static_cast<size_t>(std::max(0, n));
  std::vector<float> px(count, 0.0f), py(count, 0.0f);
  std::vector<uint8_t> inside(count, 0);
  for (int32_t i = 0; i < n; ++i)
    inside[size_t(i)] =
        geodesy::ConvertGeoToPixel(frame, t.input.Longitude[size_t(i)], t.input.Latitude[size_t(i)], px[size_t(i)],
                                   py[size_t(i)]) == -1;
  // An empty Linked column counts every point as linked; only a filled one can turn points grey.
  auto linked = [&](int32_t i) { return t.Linked.empty() || t.Linked[size_t(i)] != 0; };
  auto colourOf = [&](int32_t i) { return linked(i) ? RouteLevelColor(t.RelativeLevel[size_t(i)], o.thresholds) : kNoLink; };
  auto flush = [&](Stroke& s, int width) {
    // One point makes no line, so nothing is painted for it. The points are dropped either way,
    // while the colour stays until the caller sets it.
    if (s.x.size() >= 2) picture.PaintPolyline(s.x.data(), s.y.data(), s.x.size(), s.color, width);
    s.x.clear(), s.y.clear();
  };

  // The black border under the route, one stroke a run.
  if (o.blackBackground) {
    Stroke s;
    s.color = kBlack;
    for (int32_t i = 0; i < n; ++i) {
      if (!inside[size_t(i)]) continue;
      if (t.input.SegmentStart[size_t(i)] != 0) {
        flush(s, 4);
        picture.PaintCircle(px[size_t(i)], py[size_t(i)], 2, kBlack, kBlack);
      }
      s.x.push_back(px[size_t(i)]), s.y.push_back(py[size_t(i)]);
    }
    flush(s, 4);
  }

  // The route: each segment in the colour of the point it ends at; segments
  // of one colour in a row are one stroke.
  Stroke s;
  for (int32_t i = 0; i < n; ++i) {
    if (!inside[size_t(i)]) continue;
    const int32_t c = colourOf(i);
    if (t.input.SegmentStart[size_t(i)] != 0) {
      flush(s, 2);
      picture.PaintCircle(px[size_t(i)], py[size_t(i)], 1, c, c);
      s.color = c;
    } else if (c != s.color) {
      const double lastX = s.x.empty() ? px[size_t(i - 1)] : s.x.back(), lastY = s.y.empty() ? py[size_t(i - 1)] : s.y.back();
      flush(s, 2);
      s.color = c;
      s.x.push_back(lastX), s.y.push_back(lastY);
    }
    s.x.push_back(px[size_t(i)]), s.y.push_back(py[size_t(i)]);
  }
  flush(s, 2);

  // Waypoints: a circle of 3 pixels around every point.
  if (o.showWaypoints) {
    double cx[25], cy[25];
    for (int32_t i = 0; i < n; ++i) {
      if (!inside[size_t(i)]) continue;
      // Steps of 15 degrees; k = 24 repeats the first vertex and closes the circle.
      for (int k = 0; k <= 24; ++k) {
        cx[k] = px[size_t(i)] + 3 * std::cos(k * kPi / 12);
        cy[k] = py[size_t(i)] + 3 * std::sin(k * kPi / 12);
      }
      picture.PaintPolyline(cx, cy, 25, kWaypoint, 1);
    }
  }

  // The central antenna's pattern: 0 dB on the rim of a grey disc of 60
  // pixels, 30 pixels inward for every 10 dB below, north up, clockwise.
  if (o.drawPattern) {
    float cx = 0, cy = 0;
    geodesy::ConvertGeoToPixel(frame, centralLongitude, centralLatitude, cx, cy);
    picture.PaintMaskDisc(cx, cy, 60, kGreyDisc);
    std::vector<double> vx, vy;
    network::AntennaRotation rotation;
    for (int a = 0; a <= 360; ++a) {
      const double g = o.pattern ? network::ComputeAntennaGainOf(*o.pattern, rotation, float(a), 0, o.antennaAzimuth, 0) : 0;
      // From -20 dB down the radius stays 0, as a negative one would throw the vertex to the
      // opposite side. Taking 90 degrees off puts azimuth 0 at the top, because pixel y grows
      // downward.
      const double r = std::max(3 * g + 60, 0.0);
      vx.push_back(cx + r * std::cos((a - 90) * kPi / 180));
      vy.push_back(cy + r * std::sin((a - 90) * kPi / 180));
    }
    picture.PaintPolyline(vx.data(), vy.data(), vx.size(), kPattern, 1);
  }
}

}  // namespace route
