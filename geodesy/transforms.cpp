/*
 * Converts geographic points to picture pixels or elevation-grid positions, pixels back to
 * geographic points, and a map's centre and size to its four corners. Corners run north-west,
 * north-east, south-east, south-west for an upright frame. CornerFractions does the work for both
 * geographic-to-pixel routes, which differ in rounding and in what they report. Arithmetic goes
 * through Divide and StoreSingle, whose false result ends or skips a step. The int16_t results are
 * -1 for yes and 0 for no.
 */
#include "geodesy/transforms.h"

#include <cfloat>
#include <cmath>

#include "core/rounding.h"
#include "geodesy/angles.h"
#include "geodesy/pixelexact.h"

namespace geodesy {
namespace {

// A quotient that the program's arithmetic would refuse: a zero divisor or a
// result that does not fit a single-precision variable.
bool Divide(double numerator, double denominator, double& quotient) {
  // Only a zero divisor leaves quotient untouched; an infinite or NaN result is already stored
  // when false comes back, so use it only on true.
  if (denominator == 0.0) return false;
  quotient = numerator / denominator;
  return std::isfinite(quotient);
}

bool StoreSingle(double value, float& target) {
  // The range is tested before the cast, because converting a double beyond float's range is
  // undefined. The target keeps its value on failure.
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return false;
  target = static_cast<float>(value);
  return true;
}

}  // namespace

// Shifts a longitude by a turn to match a frame that runs on across 180. With edges 177.5 and
// 181.5, a point at -179 becomes 181 and so falls inside.
double LongitudeOnFrameSide(double longitude, float westEdge, float eastEdge) {
  if (eastEdge > 180.0f && longitude < 0) longitude += 360.0;
  if (westEdge < -180.0f && longitude > 0) longitude -= 360.0;
  return longitude;
}

namespace {

// The point's place in the frame as fractions of its width and height (0 at
// corner 1, 1 at corner 3), in single precision as the mapping keeps them.
// False at a failing step, x and y then as they were at that moment.
bool CornerFractions(std::span<const float, 4> lat, std::span<const float, 4> lon, int16_t frameType,
                     float latitude, float longitude, float& x, float& y) {
  const double lam = LongitudeOnFrameSide(longitude, lon[0], lon[1]);
  const double phi = latitude;

  double q;
  if (frameType == kMapPicture) {
    if (!Divide(lam - lon[0], static_cast<double>(lon[1]) - lon[0], q) || !StoreSingle(q, x)) return false;
    // If this step fails, x already holds its fraction while y still has the caller's value.
    if (!Divide(phi - lat[0], static_cast<double>(lat[3]) - lat[0], q) || !StoreSingle(q, y)) return false;
  } else if (frameType == kQuadPicture) {
    // Fractions along the four edges, then the crossing of the two lines
    // joining opposite edges.
    const double d1 = static_cast<double>(lat[0]) - lat[3] + lat[1] - lat[2];
    const double d2 = static_cast<double>(lat[0]) - lat[1] + lat[3] - lat[2];
    double a, b, c, d;
    // In both branches a and c are the fractions down the left and right edges, b and d those
    // along the top and bottom; only the coordinate measuring them changes.
    if (std::fabs(d2) <= std::fabs(d1)) {  // mostly upright
      if (!Divide(phi - lat[0], static_cast<double>(lat[3]) - lat[0], a)) return false;
      if (!Divide(lam - lon[0], static_cast<double>(lon[1]) - lon[0], b)) return false;
      if (!Divide(phi - lat[1], static_cast<double>(lat[2]) - lat[1], c)) return false;
      if (!Divide(lam - lon[3], static_cast<double>(lon[2]) - lon[3], d)) return false;
    } else {  // turned by more than about 45 degrees
      if (!Divide(lam - lon[0], static_cast<double>(lon[3]) - lon[0], a)) return false;
      if (!Divide(phi - lat[0], static_cast<double>(lat[1]) - lat[0], b)) return false;
      if (!Divide(lam - lon[1], static_cast<double>(lon[2]) - lon[1], c)) return false;
      if (!Divide(phi - lat[3], static_cast<double>(lat[2]) - lat[3], d)) return false;
    }
    double k;
    // Solves y = a + (c - a)x together with x = b + (d - b)y. With a = b = 0.4 and c = d = 0.6, k
    // is 1 / 0.96 and x = y = 0.48 / 0.96 = 0.5. The divisor is 0 when the lines are parallel.
    if (!Divide(1.0, 1.0 - (c - a) * (d - b), k)) return false;
    if (!StoreSingle(((d - b) * a + b) * k, x)) return false;
    if (!StoreSingle(((c - a) * b + a) * k, y)) return false;
  }
  // Another frame type gets here with x and y unchanged, so InvertCornerMapping's starting -1
  // keeps its inside test false.
  return true;
}

}  // namespace

int16_t InvertCornerMapping(std::span<const float, 4> lat, std::span<const float, 4> lon,
                            int16_t frameType, int32_t width, int32_t height, float latitude,
                            float longitude, float& x, float& y) {
  x = -1.0f;
  y = -1.0f;
  if (!CornerFractions(lat, lon, frameType, latitude, longitude, x, y)) return 0;

  int16_t result = 0;
  // Decided on the fractions, before rounding. The slack keeps edge points inside despite
  // single-precision error; at a width of 801 it is 0.08 pixel.
  if (x > -0.0001f && x < 1.0001f && y > -0.0001f && y < 1.0001f) result = -1;
  float sx, sy;
  // Fraction 1 is the last pixel, hence width - 1. A failure here leaves both outputs as
  // fractions, and one at y leaves x in pixels.
  if (!StoreSingle(core::RoundHalfEvenReal(static_cast<double>(x) * (width - 1.0)), sx)) return 0;
  x = sx;
  if (!StoreSingle(core::RoundHalfEvenReal(static_cast<double>(y) * (height - 1.0)), sy)) return 0;
  y = sy;
  return result;
}

bool ConvertGeoToPixelUnrounded(const PictureFrame& f, float longitude, float latitude, double& x, double& y) {
  const float lat[4] = {f.lat1, f.lat2, f.lat3, f.lat4};
  const float lon[4] = {f.lon1, f.lon2, f.lon3, f.lon4};
  float fx = -1.0f, fy = -1.0f;
  // Without the frame type test, other types would succeed with the -1 fractions. True does not
  // mean the point lies inside the picture.
  if (!HasGeographicFrame(f.Pictype) || !CornerFractions(lat, lon, f.Pictype, latitude, longitude, fx, fy)) return false;
  x = static_cast<double>(fx) * (f.width - 1.0);
  y = static_cast<double>(fy) * (f.height - 1.0);
  return std::isfinite(x) && std::isfinite(y);
}

int16_t ConvertGeoToPixel(const PictureFrame& f, float longitude, float latitude, float& x, float& y) {
  const float lat[4] = {f.lat1, f.lat2, f.lat3, f.lat4};
  const float lon[4] = {f.lon1, f.lon2, f.lon3, f.lon4};
  // InvertCornerMapping takes latitude before longitude, the reverse of this signature.
  return InvertCornerMapping(lat, lon, f.Pictype, f.width, f.height, latitude, longitude, x, y);
}

int16_t ConvertPixelToGeo(const PictureFrame& f, float x, float y, float& longitude, float& latitude) {
  if (!HasGeographicFrame(f.Pictype)) return 0;
  double u, v;
  // A picture one pixel wide or high has a zero divisor and gives 0 with the outputs untouched.
  if (!Divide(x, f.width - 1.0, u) || !Divide(y, f.height - 1.0, v)) return 0;
  const int16_t result = (u >= 0 && u <= 1 && v >= 0 && v <= 1) ? -1 : 0;
  // Bilinear blend of the corners, with weights that sum to 1. Points outside the picture are
  // extrapolated and stored too, though the result is then 0.
  const double lam = (1 - v) * (1 - u) * f.lon1 + (1 - v) * u * f.lon2 + v * u * f.lon3 + v * (1 - u) * f.lon4;
  const double phi = (1 - v) * (1 - u) * f.lat1 + (1 - v) * u * f.lat2 + v * u * f.lat3 + v * (1 - u) * f.lat4;
  float outLon, outLat;
  if (!StoreSingle(lam, outLon) || !StoreSingle(phi, outLat)) return 0;
  longitude = outLon;
  latitude = outLat;
  return result;
}

void GeoToGridPosition(std::span<const float, 4> lon, std::span<const float, 4> lat, int32_t nx,
                       int32_t ny, float longitude, float latitude, float& x, float& y,
                       int16_t wholeCell) {
  // The reverse order of InvertCornerMapping's wrap, tested on the
  // north-west and south-east corners.
  float lam = longitude;
  // The order matters only for a frame past both -180 and 180: a longitude of 10 goes to -350 and
  // back to 10 here, while LongitudeOnFrameSide leaves it at -350.
  if (lon[0] < -180.0f && lam > 0) lam -= 360.0f;
  if (lon[2] > 180.0f && lam < 0) lam += 360.0f;
  double q;
  float v;
  if (Divide(static_cast<double>(lam) - lon[0], static_cast<double>(lon[2]) - lon[0], q) &&
      StoreSingle(q * (nx - 1.0), v))
    x = v;
  // Rows count from the south edge: with latitudes 45 to 46 and ny = 101, 45.25 gives y = 25. On
  // failure y keeps the caller's value, as x does above.
  if (Divide(static_cast<double>(latitude) - lat[2], static_cast<double>(lat[0]) - lat[2], q) &&
      StoreSingle(q * (ny - 1.0), v))
    y = v;
  if (wholeCell != 0) {
    x = static_cast<float>(core::RoundHalfEvenReal(x));
    y = static_cast<float>(core::RoundHalfEvenReal(y));
  }
}

int16_t ConvertGeoToGridCell(std::span<const float, 4> lon, std::span<const float, 4> lat,
                             int32_t nx, int32_t ny, float longitude, float latitude, float& x,
                             float& y, float& elevation, int16_t& wholeCell, uint8_t& landCover,
                             const ElevationSampler& sampleElevation) {
  // Comes before the sampler test, so x and y are set even without a sampler, and the sampler gets
  // rounded positions when wholeCell is set.
  GeoToGridPosition(lon, lat, nx, ny, longitude, latitude, x, y, wholeCell);
  if (!sampleElevation) return 0;
  return sampleElevation(x, y, elevation, landCover) != 0 ? -1 : 0;
}

void ComputeMapCorners(float centreLongitude, float centreLatitude, float& sizeKm, int32_t nx,
                       int32_t ny, std::span<float, 4> lon, std::span<float, 4> lat) {
  // Also raises the caller's variable, so it shows the size used for the corners.
  if (sizeKm < kSmallestMapSizeKm) sizeKm = kSmallestMapSizeKm;
  const float s = static_cast<float>(sizeKm / kEarthRadiusKm / kRadiansPerDegree);  // latitude span
  float t = 0.0f;  // longitude span; stays 0 when it cannot be computed
  const double cosLat = std::cos(centreLatitude * kRadiansPerDegree);
  // The latitude test is needed because the computed cosine at 90 degrees is tiny but not 0, so
  // Divide would accept a huge span.
  if (ny >= 2 && nx >= 1 && std::fabs(centreLatitude) < 90.0f) {
    double span;
    if (Divide(static_cast<double>(s) / (ny - 1) * (nx - 1), cosLat, span)) StoreSingle(span, t);
  }
  lat[2] = lat[3] = centreLatitude - s / 2.0f;
  lat[0] = lat[1] = centreLatitude + s / 2.0f;
  // Not wrapped: a centre of 179.5 with a span of 4 gives an east edge of 181.5, the form the wrap
  // steps above expect.
  lon[0] = lon[3] = centreLongitude - t / 2.0f;
  lon[1] = lon[2] = centreLongitude + t / 2.0f;
}

}  // namespace geodesy
