/*
 * Turns antenna gains into a shaded mesh. BuildPatternMesh asks the caller's gain function for
 * each direction, PatternRadius makes a radius of it, and the projected height picks the shade.
 * Rows run from straight down to straight up, so higher elevations paint over lower ones without
 * sorting. The mesh does not call the side view helpers: its projection is always the top view,
 * and turning is left to the gain function.
 */
#include "editors/pattern3d.h"

#include <algorithm>
#include <cmath>

#include "editors/patternplot.h"
#include "geodesy/angles.h"

namespace editors {
namespace {

constexpr double kDeg = M_PI / 180.0;

int32_t Nearest(double v) { return int32_t(std::nearbyint(v)); }  // halves to even

}  // namespace

float ProjectAntennaPattern3D(float azimuth, float elevation, float radius, float width, PixelPoint& point) {
  const double h = double(width) * 0.5;
  // Radius 1 stays inside the picture: at width 200, R is 91 about the centre 100, so pixels 9 to
  // 191.
  const double R = h * double(radius) * 0.91;
  const double a = (90.0 - double(azimuth)) * kDeg, e = double(elevation) * kDeg;
  point.x = Nearest(h + R * std::cos(a) * std::cos(e));
  point.y = Nearest(h - R * std::sin(a) * std::cos(e));
  return float(R * std::sin(e));
}

void RotateAzEl(float azimuth, float elevation, float& azimuthOut, float& elevationOut) {
  const double A = double(azimuth) * kDeg, E = double(elevation) * kDeg;
  const double sx = std::sin(A) * std::cos(E);
  double a = 90.0 - geodesy::ArcTan2Deg(-std::sin(E), sx);
  // ArcTan2Deg takes the x part first: north on the horizon gives (0, 1), hence 90, the zenith.
  double e = geodesy::ArcTan2Deg(std::sqrt(sx * sx + std::sin(E) * std::sin(E)), std::cos(A) * std::cos(E));
  while (e < -180) e += 360;
  while (e > 180) e -= 360;
  if (std::fabs(e) > 90) {
    e = e > 90 ? 180 - e : -180 - e;
    a += 180;
  }
  while (a < 0) a += 360;
  while (a > 359) a -= 360;
  azimuthOut = float(a);
  elevationOut = float(e);
}

double SideViewAzimuth(double mode, double pointingAzimuth) {
  if (mode < 0) return pointingAzimuth;
  // One turn suffices while both bearings lie in 0..360.
  double d = mode - pointingAzimuth;
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

int32_t PatternShade(float z, float width) {
  return std::clamp(Nearest(double(z) / double(width) * 240.0 + 128.0), 0, 255);
}

uint32_t PatternFillColor(uint32_t plotColor, int32_t shade) {
  const double fr = double(plotColor & 0xFF) / 256.0;
  const double fg = double((plotColor / 256) & 0xFF) / 256.0;
  const double fb = double((plotColor / 65536) & 0xFF) / 256.0;
  // Shades up to 255 keep each channel within its byte.
  return uint32_t(Nearest(fr * shade)) | uint32_t(Nearest(fg * shade)) << 8 | uint32_t(Nearest(fb * shade)) << 16;
}

PatternMesh BuildPatternMesh(const PatternMeshInputs& in, const std::function<double(int32_t, int32_t)>& gain) {
  PatternMesh mesh;
  mesh.Quads.reserve(180 * 360);
  const int16_t top = PatternTopLevel(in.Gain);
  std::array<PixelPoint, 361> previous{};
  for (int32_t i = -90; i <= 90; ++i) {
    PixelPoint p0, p1;
    for (int32_t k = 0; k <= 360; ++k) {
      // Read before the slot is overwritten below: it still holds this column's corner from the
      // row beneath.
      const PixelPoint p2 = previous[size_t(k)];
      const double r = PatternRadius(top, in.Gain, gain(k, i), in.Span);
      PixelPoint p3;
      const float z = ProjectAntennaPattern3D(float(k), float(i), float(r), in.Width, p3);
      if (k > 0 && i > -90) mesh.Quads.push_back({{p0, p1, p2, p3}, PatternFillColor(in.PlotColor, PatternShade(z, in.Width))});
      p0 = p3;
      p1 = p2;
      previous[size_t(k)] = p3;
    }
    if (i == 0) mesh.GridAfter = mesh.Quads.size();
  }
  return mesh;
}

}  // namespace editors
