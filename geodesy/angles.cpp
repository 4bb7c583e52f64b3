#include "geodesy/angles.h"

#include <algorithm>
#include <cmath>

namespace geodesy {

double ArcTan2Rad(double x, double y) {
  if (std::fabs(y) >= std::fabs(x)) {
    if (y > 0) return kHalfPi - std::atan(x / y);
    if (y < 0) return kThreeHalfPi - std::atan(x / y);
    return 0.0;
  }
  if (x > 0) {
    const double t = std::atan(y / x);
    return t >= 0 ? t : t + kTwoPi;
  }
  return std::atan(y / x) + kPi;
}

double ArcTan2Deg(double x, double y) {
  double r;
  if (std::fabs(y) < std::fabs(x)) {
    r = std::atan(y / x);
    if (x <= 0) r = r > 0 ? r - kPi : r + kPi;
  } else if (y > 0) {
    r = kPi * 0.5 - std::atan(x / y);
  } else if (y < 0) {
    r = -kPi * 0.5 - std::atan(x / y);
  } else {
    r = 0.0;
  }
  r /= kRadiansPerDegree;
  if (r < 0) r += 360.0;
  if (r >= 360.0) r -= 360.0;
  return r;
}

double ArcSin(double s) {
  const double m = std::fmin(s * s, 0.999999);
  return 2.0 * std::atan(s / (1.0 + std::sqrt(1.0 - m)));
}

int16_t ComputeDestinationPoint(double latitude, double longitude, double distanceKm,
                                double azimuthDeg, float& outLatitude, float& outLongitude) {
  const double c = distanceKm / kEarthRadiusKm;  // angular distance
  const double phi = latitude * kRadiansPerDegree;
  const double theta = azimuthDeg * kRadiansPerDegree;
  const double e = std::sin(phi) * std::cos(c) + std::sin(c) * std::cos(phi) * std::cos(theta);
  const double rootArg = 1.0 - e * e;
  if (!(rootArg >= 0)) return 0;  // rounding pushed |e| past 1
  const double s = std::sqrt(rootArg);
  const double q = std::cos(phi) * s;
  // The start or the destination is a pole. With the program's rounded pi,
  // the cosine of 90 degrees is about 1.6e-15 instead of 0, so "zero" here
  // means below 1e-12 (a few micrometres from the pole): otherwise a start at
  // the pole gives an arbitrary longitude instead of being refused.
  constexpr double kPoleCosine = 1e-12;
  if (!(q > kPoleCosine && s > kPoleCosine)) return 0;
  const double x = (std::cos(c) - e * std::sin(phi)) / q;  // cosine of the longitude difference
  const double y = std::sin(c) * std::sin(theta) / s;      // its sine
  const double lat = ArcSin(e) / kRadiansPerDegree;
  float lon = static_cast<float>(longitude + ArcTan2Deg(x, y));
  if (!std::isfinite(lat) || !std::isfinite(lon)) return 0;
  if (lon > 180.0f) lon -= 360.0f;
  outLatitude = static_cast<float>(lat);
  outLongitude = lon;
  return -1;
}

LongitudeSpan ShorterLongitudeSpan(std::vector<double> longitudes) {
  LongitudeSpan span;
  if (longitudes.empty()) return span;
  std::sort(longitudes.begin(), longitudes.end());
  span.west = longitudes.front();
  span.east = longitudes.back();
  double widestGap = 360 - (span.east - span.west);
  for (size_t i = 1; i < longitudes.size(); ++i)
    if (longitudes[i] - longitudes[i - 1] > widestGap) {
      widestGap = longitudes[i] - longitudes[i - 1];
      span.west = longitudes[i];
      span.east = longitudes[i - 1] + 360;
    }
  return span;
}

}  // namespace geodesy
