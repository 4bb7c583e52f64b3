#pragma once
// Angle and great-circle helpers of the program's spherical earth.
// The constants are the program's own rounded values, used everywhere instead
// of the full-precision ones so that every position comes out the same.
#include <cstdint>
#include <vector>

namespace geodesy {

inline constexpr double kPi = 3.14159265358979;
inline constexpr double kHalfPi = 1.570796326794895;
inline constexpr double kThreeHalfPi = 4.712388980384685;
inline constexpr double kTwoPi = 6.28318530717958;
inline constexpr double kRadiansPerDegree = 0.017453292519943278;
inline constexpr double kEarthRadiusKm = 6367.0;

// Angle of the vector (x, y) counter-clockwise from the x axis, radians in [0, 2pi); 0 for (0, 0).
double ArcTan2Rad(double x, double y);

// The same angle in degrees in [0, 360); 0 for (0, 0). With the northward
// component as x and the eastward one as y it is a bearing clockwise from north.
double ArcTan2Deg(double x, double y);

// Arcsine in radians that never fails: exact for |s| up to 0.9999995, beyond
// that the root is held at 0.001 so arguments just past 1 (rounding in the
// callers' formulas) still give a finite angle.
double ArcSin(double s);

// Point at the great-circle distance (km) and initial azimuth (degrees
// clockwise from north) from the start point (degrees, latitude first).
// Returns -1 when computed; 0 (outputs unchanged) at a pole or when a step fails.
int16_t ComputeDestinationPoint(double latitude, double longitude, double distanceKm,
                                double azimuthDeg, float& outLatitude, float& outLongitude);

// The shorter east-west span of a set of longitudes (degrees within 180;
// not empty): where the widest gap between neighbouring longitudes lies
// inside their range rather than across 180 degrees (places on both sides of
// the 180 degree meridian), the span runs east from that gap across 180 and
// its east end is held past 180. west <= east.
struct LongitudeSpan {
  double west = 0, east = 0;
};
LongitudeSpan ShorterLongitudeSpan(std::vector<double> longitudes);

}  // namespace geodesy
