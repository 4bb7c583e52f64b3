/*
 * Turns a stored profile into the numbers a drawing needs. The count from CountDrawnPoints goes
 * into ComputeProfileGeometry, which fills the drawing record; ElevationToY and DistanceToX then
 * read the axes and picture size from that record, so it has to be filled first. The step
 * functions choose the spacing that the label and tick lists are built from. Profile points are
 * numbered from 1.
 */
#include "pathviewer/profilegeometry.h"

#include <algorithm>
#include <cmath>

namespace pathviewer {

ViewerColorSlots DefaultViewerColors() {
  auto rgb = [](int r, int g, int b) { return int32_t(r) | (int32_t(g) << 8) | (int32_t(b) << 16); };
  return {0, rgb(100, 50, 20), rgb(170, 110, 40), rgb(110, 210, 255), rgb(80, 80, 80)};
}

// The negated comparison also stops at a NaN distance. Point 1's own distance is not looked at: 0,
// 0, 1 gives 1.
int32_t CountDrawnPoints(const ViewerProfileRecord& profile) {
  int32_t n = 1;
  float previous = 0;
  for (int32_t t = 2; t <= kViewerPointCapacity; ++t) {
    if (!(profile.Distance[size_t(t)] > previous)) break;
    previous = profile.Distance[size_t(t)];
    n = t;
  }
  return n;
}

void SwapPathEnds(ViewerProfileRecord& p) {
  std::swap(p.SiteName[1], p.SiteName[2]);
  std::swap(p.AntennaHeight[1], p.AntennaHeight[2]);
  int32_t n = 1;
  for (int32_t t = 2; t <= kViewerPointCapacity && p.Distance[size_t(t)] > 0; ++t) n = t;
  // Read before the reversal, which moves the total length to slot 1. Distances 0, 3, 10 become
  // 10, 3, 0 and then 0, 7, 10.
  const float D = p.Distance[size_t(n)];
  std::reverse(p.Distance.begin() + 1, p.Distance.begin() + n + 1);
  std::reverse(p.Elevation.begin() + 1, p.Elevation.begin() + n + 1);
  std::reverse(p.LandCoverClass.begin() + 1, p.LandCoverClass.begin() + n + 1);
  std::reverse(p.LandCoverHeight.begin() + 1, p.LandCoverHeight.begin() + n + 1);
  for (int32_t j = 1; j <= n; ++j) p.Distance[size_t(j)] = D - p.Distance[size_t(j)];
}

bool ComputeProfileGeometry(const ViewerProfileRecord& p, const ViewOptions& o, int32_t n, int32_t width,
                            int32_t height, ProfileDrawingRecord& d, double& low, double& high) {
  d.Width = width;
  d.Height = height;
  d.CurvatureOnGround = o.CurvatureOnGround;
  d.FresnelOption = o.Fresnel;
  const float D = p.Distance[size_t(n)];
  d.EndElevation[1] = p.Elevation[1];
  d.EndElevation[2] = p.Elevation[size_t(n)];
  const float a1 = d.EndElevation[1] + p.AntennaHeight[1];
  const float a2 = d.EndElevation[2] + p.AntennaHeight[2];
  low = std::min(a1, a2);
  high = std::max(a1, a2);
  d.ElevationBottom = p.Elevation[1];
  d.ElevationTop = std::max(a1, a2);
  // With k = 4/3 the divisor is 17, so a point 25 km from both ends bulges 625 / 17 = 36.76 m.
  const float bulgeFactor = 1.0f / 12.75f / p.KFactor;
  const double fresnelFactor = (1 / double(D) / p.FrequencyGHz / 1000) / (kFresnelConstant * kFresnelConstant);
  d.MinClearance = 1e20;
  d.MinClearanceDistance = 0;
  d.Bulge.fill(0);
  d.FresnelRadius.fill(0);
  d.Clearance.fill(0);  // the ends keep 0, also after a longer profile
  for (int32_t i = 2; i <= n - 1; ++i) {
    const size_t k = size_t(i);
    const float d1 = p.Distance[k];
    const float d2 = D - d1;
    d.Bulge[k] = d2 * d1 * bulgeFactor;
    const float g = p.Elevation[k];
    low = std::min(low, double(g));
    const float gc = g + p.LandCoverHeight[k];
    high = std::max(high, double(gc));
    // Straight line between the antenna tops, each weighted by the distance to the other end.
    const float r = a1 * d2 / D + a2 * d1 / D;
    // With curvature off the ground, the ray is drawn lowered by the bulge instead, so the range
    // must reach down to it.
    const float bottom = o.CurvatureOnGround ? gc : std::min(r - d.Bulge[k], gc);
    d.ElevationBottom = std::min(d.ElevationBottom, bottom);
    const float top = o.CurvatureOnGround ? gc + d.Bulge[k] : gc;
    d.ElevationTop = std::max(d.ElevationTop, top);
    // The bulge counts here under either curvature option, so clearance does not depend on how the
    // picture is drawn. It is measured in Fresnel radii: 30 m over a 50 m radius is 0.6.
    const float groundTop = g + d.Bulge[k] + (o.LandCover ? p.LandCoverHeight[k] : 0.0f);
    d.FresnelRadius[k] = float(std::sqrt(double(d2) * d1 * fresnelFactor));
    d.Clearance[k] = (r - groundTop) / d.FresnelRadius[k];
    if (d.Clearance[k] < d.MinClearance) {
      d.MinClearance = d.Clearance[k];
      d.MinClearanceDistance = d1;
    }
  }

  // Half the picture's height in metres at equal scales: 600 x 300 pixels over 10 km gives 2500 m,
  // and choice 3 cuts that to 250 m.
  float half = float(height) / float(width) * D * 500;
  switch (o.VerticalScale) {
    case 3: half /= 10; break;
    case 4: half /= 20; break;
    case 5: half /= 50; break;
    case 6: half /= 100; break;
    default: break;
  }
  if (o.VerticalScale == 1) {
    // The floor of half / 50 keeps a flat profile from collapsing the axis. The top is measured
    // from the already lowered bottom: terrain from 200 to 300 m gives 180 to 355 m.
    const float s = std::max(half / 50, d.ElevationTop - d.ElevationBottom);
    d.ElevationBottom = d.ElevationBottom - 0.2f * s;
    d.ElevationTop = d.ElevationBottom + 1.75f * s;
  } else {
    const float m = (a1 + a2) / 2;
    d.ElevationTop = m + half;
    d.ElevationBottom = m - half;
  }
  d.DistanceLeft = 0;
  d.DistanceRight = D;
  // The size limits keep the pixel spans of both mappings positive.
  return std::isfinite(d.ElevationTop) && std::isfinite(d.ElevationBottom) && d.ElevationTop > d.ElevationBottom &&
         D > 0 && std::isfinite(D) && width > 6 && height > 18;
}

// Not clamped: elevations outside the axis give rows outside the picture.
double ElevationToY(const ProfileDrawingRecord& d, double e) {
  return (d.ElevationTop - e) * (d.Height - 18) / (double(d.ElevationTop) - d.ElevationBottom) + 2;
}

double DistanceToX(const ProfileDrawingRecord& d, double distance) {
  return (distance - d.DistanceLeft) * (d.Width - 6) / (double(d.DistanceRight) - d.DistanceLeft) + 2;
}

// The natural logarithms combine to 20 log10(d f), so both arguments must be positive; 10 km at
// 0.3 GHz gives 101.9 dB.
double FreeSpaceLossDb(double distanceKm, double frequencyGHz) {
  return (std::log(distanceKm) + std::log(frequencyGHz)) * 20 / std::log(10.0) + 92.4;
}

double ElevationScaleStep(double span, double lines) {
  for (double s : {5000.0, 2000.0, 1000.0, 500.0, 200.0, 100.0, 50.0, 20.0, 10.0, 5.0, 2.0, 1.0})
    if (span / s > lines) return s;
  return 1;
}

std::vector<double> LabelledElevations(double low, double high, double step) {
  std::vector<double> out;
  const double first = std::floor(low / step) * step;
  // Adding 0.99 rounds up unless high passes a multiple by less than about a hundredth of a step:
  // at step 200, 1190 ends at 1200 but 1001 ends at 1000.
  const double last = std::floor(high / step + 0.99) * step;
  // Bounded: a scale never holds more labels than this.
  for (int32_t k = 0; first + k * step <= last + step / 2 && k < 100000; ++k) out.push_back(first + k * step);
  return out;
}

float DistanceScaleStep(double w, int choice) {
  switch (choice) {
    case 1: return 1;
    case 2: return 5;
    case 3: return 10;
    default: break;
  }
  for (float s : {0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 20.0f, 50.0f, 100.0f, 200.0f})
    if (w < 1.01 * double(s)) return s;
  return 500;
}

std::vector<float> DistanceTicks(float step, float total, size_t maxCount) {
  std::vector<float> out;
  // Also rejects NaN. A zero step would never advance and would fill the list up to maxCount.
  if (!(step > 0)) return out;
  for (float d = step; d <= total && out.size() < maxCount; d += step) out.push_back(d);
  return out;
}

}  // namespace pathviewer
