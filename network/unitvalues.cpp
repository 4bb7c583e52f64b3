/*
 * Derives what the rest of the program needs to know of a unit in a net: antenna height, line
 * loss, bearings, elevation angles and pointing, besides the packing of its icon and the export of
 * its text. The pointing builds on the bearings and the elevation angle, and the latter on the
 * antenna heights. A height at or above a threshold is an altitude above sea level instead of a
 * height above ground, and the calculations that use heights make this distinction. The shorter
 * overloads fill in the global network state or the threshold from the startup state.
 */
#include "network/unitvalues.h"

#include <cmath>

#include "core/startup.h"
#include "geodesy/angles.h"
#include "geodesy/geodesystate.h"

namespace network {
namespace {

constexpr double kDegToRad = 0.0174532925199433;
// The WGS 84 axes in metres, used when the geodesy state has no axes set.
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84B = 6356752.314245;

// The haversine form, in radians throughout. It stays accurate for units close together, where the
// plain cosine formula loses its digits.
double CentralAngle(double phiA, double lamA, double phiB, double lamB) {
  const double s1 = std::sin((lamA - lamB) / 2), s2 = std::sin((phiA - phiB) / 2);
  return 2 * geodesy::ArcSin(std::sqrt(s1 * s1 * std::cos(phiB) * std::cos(phiA) + s2 * s2));
}

// The angle at m (radius) between the downward vertical and the line to l,
// less 90 degrees; the two radii are c radians apart.
double ElevationBetween(double m, double l, double c) {
  // The third side of the triangle with the earth's centre, by the law of cosines. The test below
  // is written as !(d > 0) so that NaN is caught as well as two points in one place.
  const double d = std::sqrt(l * l + m * m - 2 * l * m * std::cos(c));
  if (!(d > 0) || !std::isfinite(d)) return 0;
  // The arguments are the cosine and then the sine of the angle at m. Equal radii give -c/2, the
  // drop due to the earth's curvature: about -0.045 degrees for two masts of equal height 10 km
  // apart.
  const double r = geodesy::ArcTan2Rad((m * m + d * d - l * l) / 2 / m / d, l * std::sin(c) / d) / kDegToRad - 90;
  return std::isfinite(r) ? r : 0;
}

}  // namespace

// A non-zero height set for this unit in this net wins; 0 means none is set, and the height of the
// unit's system there is taken.
float GetUnitAntennaHeight(const NetworkModel& m, int net, int unit) {
  if (net <= 0 || unit <= 0 || !m.AntennaHeightOverride.Contains(net, unit)) return 0;
  const float override = m.AntennaHeightOverride(net, unit);
  if (override != 0) return override;
  const int s = m.UnitSystemIndex(net, unit);
  return m.IsSystem(s) ? m.Systems[s].AntennaHeight : 0;
}
float GetUnitAntennaHeight(int net, int unit) { return GetUnitAntennaHeight(NetworkState(), net, unit); }

float GetUnitLineLoss(const NetworkModel& m, int net, int unit) {
  return GetUnitLineLoss(m, net, unit, core::StartupState().FixedElevationThreshold);
}

// Only a positive height override changes the system's loss, by the cable for the difference in
// height. With a system height of 10, an override of 25, 0.1 a metre and a loss of 2 the result is
// 15 * 0.1 + 2 = 3.5. A lower mast reduces the loss, but not below 0.
float GetUnitLineLoss(const NetworkModel& m, int net, int unit, float altitudeThreshold) {
  if (!m.UnitSystemIndex.Contains(net, unit)) return 0;
  const int s = m.UnitSystemIndex(net, unit);
  if (!m.IsSystem(s)) return 0;
  float loss = m.Systems[s].LineLoss;
  float override = m.AntennaHeightOverride(net, unit);
  if (override > 0) {
    // An altitude's mast is its height over the unit's ground.
    float systemHeight = m.Systems[s].AntennaHeight;
    // With a threshold of 500 and ground at 480, an override of 510 is a mast of 30. Both heights
    // must be brought to this form before they are subtracted.
    const float ground = m.IsUnit(unit) ? m.Units[unit].Elevation : 0.0f;
    if (IsAltitudeHeight(override, altitudeThreshold)) override -= ground;
    if (IsAltitudeHeight(systemHeight, altitudeThreshold)) systemHeight -= ground;
    loss = std::max(0.0f, (override - systemHeight) * m.SystemCableLossPerMetre[s] + loss);
  }
  return loss;
}
float GetUnitLineLoss(int net, int unit) { return GetUnitLineLoss(NetworkState(), net, unit); }

// Great-circle bearings in degrees from A to B and from B to A. -1 means undefined: for two points
// in one place sc is 0, the divisions are skipped and both stay -1.
void ComputeBearings(double latA, double lonA, double latB, double lonB, double& ab, double& ba) {
  ab = -1;
  ba = -1;
  const double pA = latA * kDegToRad, lA = lonA * kDegToRad, pB = latB * kDegToRad, lB = lonB * kDegToRad;
  const double c = CentralAngle(pA, lA, pB, lB);
  const double sc = std::sin(c);
  if (sc == 0 || std::cos(pA) == 0 || std::cos(pB) == 0) return;
  // x1 and y1 are the cosine and sine of the bearing at A, from the spherical triangle with the
  // pole; x2 and y2 are the same with the ends swapped.
  const double x1 = (std::sin(pB) - std::cos(c) * std::sin(pA)) / std::cos(pA) / sc;
  const double y1 = std::cos(pB) / sc * std::sin(lB - lA);
  if (!std::isfinite(x1) || !std::isfinite(y1)) return;
  ab = geodesy::ArcTan2Deg(x1, y1);
  const double x2 = (std::sin(pA) - std::cos(c) * std::sin(pB)) / std::cos(pB) / sc;
  const double y2 = std::cos(pA) / sc * std::sin(lA - lB);
  if (!std::isfinite(x2) || !std::isfinite(y2)) return;
  ba = geodesy::ArcTan2Deg(x2, y2);
}

void ComputeUnitBearings(const NetworkModel& m, int a, int b, double& ab, double& ba) {
  ab = ba = -1;
  if (!m.IsUnit(a) || !m.IsUnit(b)) return;
  ComputeBearings(m.Units[a].Latitude, m.Units[a].Longitude, m.Units[b].Latitude, m.Units[b].Longitude, ab, ba);
}
void ComputeUnitBearings(int a, int b, double& ab, double& ba) { ComputeUnitBearings(NetworkState(), a, b, ab, ba); }

// A threshold of 0 or less turns altitudes off. The height is narrowed to float so that it is
// compared at the threshold's own precision.
bool IsAltitudeHeight(double height, float altitudeThreshold) {
  return altitudeThreshold > 0 && static_cast<float>(height) >= altitudeThreshold;
}

// Ground 300 with height 20 gives 320; with a threshold of 1000, a height of 1200 stays 1200 and
// the ground is not added.
double AntennaTopAboveSeaLevel(double groundElevation, double height, float altitudeThreshold) {
  return IsAltitudeHeight(height, altitudeThreshold) ? height : groundElevation + height;
}

// The angle at a, above or below its horizontal, towards the antenna of b. Both heights are those
// of the same net.
double ComputeUnitElevationAngle(const NetworkModel& m, int net, int a, int b, double semiMajor, double semiMinor,
                                 float altitudeThreshold) {
  if (!m.IsUnit(a) || !m.IsUnit(b)) return 0;
  const UnitRecord& A = m.Units[a];
  const UnitRecord& B = m.Units[b];
  const double pA = A.Latitude * kDegToRad, pB = B.Latitude * kDegToRad;
  const double c = CentralAngle(pA, A.Longitude * kDegToRad, pB, B.Longitude * kDegToRad);
  // The ellipsoid's radius at an angle phi from the equator: semiMajor at 0 and semiMinor at the
  // pole.
  auto radius = [&](double phi) {
    const double s = std::sin(phi) / semiMinor, k = std::cos(phi) / semiMajor;
    return 1 / std::sqrt(s * s + k * k);
  };
  // Both ends stand on one radius, the mean of their latitudes' radii: each
  // on its own, the radius's change with latitude (some 3 m a kilometre north
  // or south near 45 degrees) counted as height and tilted the angle by up to
  // 0.19 degrees along a meridian. Along a parallel the two are one radius,
  // as before.
  const double r = (radius(pA) + radius(pB)) / 2;
  // Sums in the order of a plain height over the ground, so such heights give the same bits as ever.
  const double hA = GetUnitAntennaHeight(m, net, a), hB = GetUnitAntennaHeight(m, net, b);
  const double rA = IsAltitudeHeight(hA, altitudeThreshold) ? r + hA : r + A.Elevation + hA;
  const double rB = IsAltitudeHeight(hB, altitudeThreshold) ? r + hB : r + B.Elevation + hB;
  return ElevationBetween(rA, rB, c);
}

double ComputeUnitElevationAngle(const NetworkModel& m, int net, int a, int b) {
  const geodesy::CoordinateSystemRecord& cs = geodesy::GeodesyState().CoordinateSystem;
  // Both axes have to be set, so that one of the state is never paired with one of WGS 84.
  const bool set = cs.SemiMajorAxis > 0 && cs.SemiMinorAxis > 0;
  return ComputeUnitElevationAngle(m, net, a, b, set ? cs.SemiMajorAxis : kWgs84A, set ? cs.SemiMinorAxis : kWgs84B,
                                   core::StartupState().FixedElevationThreshold);
}

double ComputeUnitElevationAngle(int net, int a, int b) { return ComputeUnitElevationAngle(NetworkState(), net, a, b); }

AntennaPointing GetUnitAntennaPointing(const NetworkModel& m, int net, int unit) {
  AntennaPointing p;
  // One number holds two kinds of pointing. From 10000 on it names a target unit, so 10007 aims at
  // unit 7; from 0 to 3599 it is an azimuth in tenths of a degree, so 1234 is 123.4. Other values
  // give azimuth 0.
  const int code = m.AntennaAzimuthCode.Get(net, unit);
  if (code >= 10000) {
    p.Aimed = true;
    const int target = code - 10000;
    if (!m.IsUnit(target) || !m.IsUnit(unit)) return p;
    double ab = -1, ba = -1;
    ComputeUnitBearings(m, unit, target, ab, ba);
    // Units in one place have no bearing; the -1 must not pass for an azimuth.
    p.Azimuth = ab < 0 ? 0 : ab;
    p.Elevation = ComputeUnitElevationAngle(m, net, unit, target);
    return p;
  }
  p.Azimuth = code >= 0 && code < 3600 ? code / 10.0 : 0.0;
  p.Elevation = m.AntennaElevation.Get(net, unit) / 10.0;
  return p;
}

double ComputeProfileElevationAngle(const double* p, size_t size, double heightA, double heightB, int i,
                                    int fromPoint) {
  return ComputeProfileElevationAngle(p, size, heightA, heightB, i, fromPoint,
                                      core::StartupState().FixedElevationThreshold);
}

// In the profile p[1] is the last point's index, p[2] the spacing in metres and p[3 + k] the
// ground height of point k, the start being point 0. Point 4 at a spacing of 50 is 200 m away.
// fromPoint 0 gives the angle seen from the start, any other value the one seen from point i. An i
// outside 1 to p[1], or beyond the array, gives 0.
double ComputeProfileElevationAngle(const double* p, size_t size, double heightA, double heightB, int i,
                                    int fromPoint, float altitudeThreshold) {
  if (size < 4) return 0;
  const double n = p[1];
  if (i <= 0 || i > n || static_cast<size_t>(i) + 3 >= size) return 0;
  constexpr double kSphere = 6367000.0;
  const double c = i * p[2] / kSphere;
  const double rStart = IsAltitudeHeight(heightA, altitudeThreshold) ? kSphere + heightA : p[3] + kSphere + heightA;
  const double rPoint =
      IsAltitudeHeight(heightB, altitudeThreshold) ? kSphere + heightB : p[i + 3] + kSphere + heightB;
  return fromPoint == 0 ? ElevationBetween(rStart, rPoint, c) : ElevationBetween(rPoint, rStart, c);
}

// Flags of -1 are rewritten to 1 in the model itself, which is why it is not const: with every bit
// set, the style would read as 3.
int16_t GetUnitIcon(NetworkModel& m, int unit) {
  if (!m.IsUnit(unit)) return 0;
  UnitRecord& u = m.Units[unit];
  if (u.Flags == -1) u.Flags = 1;
  return UnitIconCode(u.Flags, m.UnitIconByte[unit]);
}

// Bits 1 and 2 of the flags are the style, and byte 255 stands for no icon number. Style 1 with
// byte 4 gives 256 + 4 + 1 = 261. Style 0 with byte 255 would come to 256, but it returns 0, which
// leaves 256 free for style 3 with byte 255.
int16_t UnitIconCode(int16_t flags, uint8_t iconByte) {
  if (flags == -1) flags = 1;
  const int style = (flags >> 1) & 3;
  const int byte = iconByte;
  if (byte == 255 && style == 0) return 0;
  if (byte == 255 && style == 3) return 256;
  return static_cast<int16_t>(style * 256 + byte + 1);
}

// The inverse of UnitIconCode: 261 is split into style 1 and byte 4, and 0 into style 0 and byte
// 255. Of the old flags only bit 0, the enabled bit, is kept.
void SetUnitIcon(NetworkModel& m, int unit, int16_t code) {
  if (!m.IsUnit(unit)) return;
  int style = 0, byte = 255;
  if (code == 256) {
    style = 3;
  } else if (code != 0) {
    style = ((code - 1) / 256) & 3;
    byte = (code - 1) % 256;
    // The remainder of a negative code is negative in C++; this brings it back into 0 to 255.
    if (byte < 0) byte += 256;
  }
  UnitRecord& u = m.Units[unit];
  u.Flags = static_cast<int16_t>(style * 2 + (u.Flags & 1));
  m.UnitIconByte[unit] = static_cast<uint8_t>(byte);
}

QString QuoteCsvField(const QString& text) {
  QString t = text.trimmed();
  // A record is one line: the CSV readers do not carry a quoted field over a
  // line end, so a line break inside a name (kept by a text box from pasted
  // text) is a blank, as it is shown.
  for (QChar& c : t)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
  // Inner quotes are doubled before the outer ones are added, or those would be doubled too: 5"
  // mast becomes "5"" mast".
  t.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + t + QLatin1Char('"');
}

// A carriage return becomes a real line break in mode 2 and the two characters \n in the other
// modes; mode 0 also quotes the result as a CSV field. Other control characters are dropped, the
// line feed among them, so a CR LF pair gives one break and not two.
QString FormatUnitDescription(const NetworkModel& m, int unit, int16_t mode) {
  const QString t = m.UnitText.at(unit).trimmed();
  QString out;
  out.reserve(t.size());
  for (QChar ch : t) {
    if (ch.unicode() >= 32) out += ch;
    else if (ch == QLatin1Char('\r')) out += mode == 2 ? QStringLiteral("\r\n") : QStringLiteral("\\n");
  }
  return mode == 0 ? QuoteCsvField(out) : out;
}

// Longitude and latitude both 0 mean that no place was given; a unit on the equator or the prime
// meridian alone still counts as placed.
bool IsUnitPlaced(const NetworkModel& m, int unit) {
  const UnitRecord& u = m.Units.at(unit);
  return u.Flags != 0 && (u.Longitude != 0 || u.Latitude != 0);
}

}  // namespace network
