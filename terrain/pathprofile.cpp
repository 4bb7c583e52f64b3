/*
 * Samples the terrain at evenly spaced fractions of the great circle between two positions, and
 * either stores the points in the shared profile state or writes them as text rows. The mode picks
 * the output, but the geometry and the elevation lookup are common to all modes. Build the model
 * profile of a path first: the display profile and the table take their two end elevations from
 * ElevationProfile, which mode 0 fills. Ray height and Fresnel radius are worked out only for
 * those two outputs, from the shared radio parameters.
 */
#include "terrain/pathprofile.h"

#include <cmath>

#include "core/numbertext.h"
#include "core/rounding.h"
#include "geodesy/angles.h"
#include "geodesy/geodesystate.h"
#include "terrain/formats/directreaders.h"
#include "terrain/landcover/landcover.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/profilestate.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace terrain {
namespace {

constexpr double kDeg = 0.017453292519943278;
// The ellipsoid used when no coordinate system has been chosen yet (WGS84).
constexpr double kDefaultSemiMajorM = 6378137.0;
constexpr double kDefaultSemiMinorM = 6356752.314245;

// Distance from the centre to an ellipse with half-axes a and b, at angle phi from the a axis: a
// at 0 degrees, b at 90.
double EllipseRadius(double phi, double a, double b) {
  const double c = std::cos(phi) / a;
  const double s = std::sin(phi) / b;
  return 1.0 / std::sqrt(c * c + s * s);
}

}  // namespace

ProfileRadioParameters& ProfileRadioParametersState() {
  static ProfileRadioParameters parameters;
  return parameters;
}

void SetProfileRadioParameters(const ProfileRadioParameters& parameters) {
  ProfileRadioParametersState() = parameters;
}

bool BuildPathProfile(ProfileRequest request, QIODevice* tableFile) {
  const TerrainStateRecord& s = TerrainState();
  ProfileStateRecord& p = ProfileState();
  const ProfileRadioParameters& radio = ProfileRadioParametersState();
  const bool direct = s.DirectElevationSource != 0;
  const bool acceptAlways = s.DirectElevationSource < 2;

  // Cleared in every mode, so the land-cover classes of a model profile last only until the next
  // call.
  p.ProfileLandCover.fill(0);
  p.ProfileModelOutput.fill(0);

  // Between exactly opposite points, such as 10, 20 and -10, -160, no single great circle exists,
  // so there is no path to follow.
  const bool refused = (request.Lat1 == 0 && request.Lon1 == 0) || (request.Lat2 == 0 && request.Lon2 == 0) ||
                       (request.Lat1 + request.Lat2 == 0 && std::fabs(request.Lon1 - request.Lon2) == 180);
  if (refused) {
    p.ElevationProfile[1] = 0;
    // No display points either: a caller that goes on must not find the
    // points of the profile built before this one.
    p.ProfileDisplayPoints.assign(1, ProfileDisplayPoint{});
    return acceptAlways;
  }

  const double phi1 = request.Lat1 * kDeg, lambda1 = request.Lon1 * kDeg;
  const double phi2 = request.Lat2 * kDeg, lambda2 = request.Lon2 * kDeg;
  // The haversine form keeps its precision for ends close together, where an arc cosine would lose
  // digits.
  const double sinHalfDPhi = std::sin((phi1 - phi2) / 2);
  const double sinHalfDLambda = std::sin((lambda1 - lambda2) / 2);
  const double sigma = 2 * geodesy::ArcSin(std::sqrt(sinHalfDPhi * sinHalfDPhi +
                                                     std::cos(phi1) * std::cos(phi2) * sinHalfDLambda * sinHalfDLambda));
  double a = geodesy::GeodesyState().CoordinateSystem.SemiMajorAxis;
  double b = geodesy::GeodesyState().CoordinateSystem.SemiMinorAxis;
  // Written as negated comparisons so that a NaN axis also selects the default ellipsoid.
  if (!(a > 0) || !(b > 0)) {
    a = kDefaultSemiMajorM;
    b = kDefaultSemiMinorM;
  }
  // Arc length in metres: the central angle times the mean of the radii at the two ends.
  const double D = (EllipseRadius(phi1, a, b) + EllipseRadius(phi2, a, b)) / 2 * sigma;
  const double sinSigma = std::sin(sigma);
  const double P1[3] = {std::cos(phi1) * std::cos(lambda1), std::cos(phi1) * std::sin(lambda1), std::sin(phi1)};
  const double P2[3] = {std::cos(phi2) * std::cos(lambda2), std::cos(phi2) * std::sin(lambda2), std::sin(phi2)};

  const bool model = request.Mode == 0;
  if (model && D >= 1) {
    // 75 m gives 2.5, which rounds to the even 2 and is then raised to 5. The minimum is applied
    // last, so it wins over a smaller cap.
    int32_t n = core::RoundHalfEven(D / 30);
    n = std::min(n, ClampedMaxPflPts(s.MaxPflPts));
    n = std::max(n, 5);
    request.Count = n;
    // Slot 1 holds the interval count, slot 2 the spacing in metres, and the elevations start at
    // slot 3.
    p.ElevationProfile[1] = n;
    p.ElevationProfile[2] = D / n;
    p.ProfileLengthKm = D / 1000;
    if (sinSigma != 0) {
      // ArcTan2Deg takes the cosine part first, then the sine part. The azimuth counts clockwise
      // from north.
      p.ProfileAzimuth = geodesy::ArcTan2Deg((std::sin(phi2) - std::cos(sigma) * std::sin(phi1)) / std::cos(phi1) / sinSigma,
                                             std::cos(phi2) / sinSigma * std::sin(lambda2 - lambda1));
      p.ProfileBackAzimuth = geodesy::ArcTan2Deg((std::sin(phi1) - std::cos(sigma) * std::sin(phi2)) / std::cos(phi2) / sinSigma,
                                                 std::cos(phi1) / sinSigma * std::sin(lambda1 - lambda2));
    }
    p.ProfileMaxHeight = -1000;
    p.ProfileMinElevation = 9999;
  }

  // Earth bulge in metres is d1 * d2 * g with distances in km; 12.75 is twice a radius of 6375 km,
  // in thousands. With a net chosen, refractivity 301 makes the bracket about 0.75, an effective
  // radius of 4/3.
  double g = 1 / 12.75;
  if (!model && radio.StudyNet > 0) g = (1 - 0.04665 * std::exp(radio.SurfaceRefractivity / 179.3)) / 12.75;

  // Failures that end the procedure: no interval to divide by, more points
  // than a 16-bit counter or the model arrays hold, two coincident ends, no
  // file to write the table to. The display profile is sized only for a
  // count the loop can reach, so a wild count cannot exhaust the memory.
  const bool countUsable = request.Count > 0 && request.Count <= 32767;
  p.ProfileDisplayPoints.assign(request.Mode == -1 && countUsable ? request.Count + 1 : 1, ProfileDisplayPoint{});
  if (!countUsable || sinSigma == 0) return false;
  // The last elevation goes to index Count + 3, which must still lie inside the arrays.
  if (model && request.Count + 3 >= kProfileArraySize) return false;
  if (request.Mode > 0 && (tableFile == nullptr || !tableFile->isWritable())) return false;

  const double step = 1.0 / request.Count;
  const double Dk = D / 1000;
  double f = 0;
  bool foundAny = false;
  float gx = 0, gy = 0;
  for (int32_t i = 0; i <= request.Count; ++i) {
    // Spherical interpolation: the weights are 1 and 0 at the first end and equal at the middle.
    // The division relies on the sinSigma check above.
    const double A = std::sin((1 - f) * sigma) / sinSigma;
    const double B = std::sin(f * sigma) / sinSigma;
    const double x = A * P1[0] + B * P2[0];
    const double y = A * P1[1] + B * P2[1];
    const double z = A * P1[2] + B * P2[2];
    double latitude = geodesy::ArcTan2Deg(std::sqrt(x * x + y * y), z);
    if (latitude > 180) latitude -= 360;
    double longitude = geodesy::ArcTan2Deg(x, y);
    // Keeps longitudes in -180 up to but not including 180, so a path across the antimeridian goes
    // from 179.95 to -179.95.
    if (longitude >= 180) longitude -= 360;

    float e = 0;
    bool found = false;
    if (direct) {
      found = GetDirectElevation(latitude, longitude, e) >= 0;
    } else {
      uint8_t unused = 0;
      found = ConvertGeoToGridCell(static_cast<float>(longitude), static_cast<float>(latitude), gx, gy, e, 0,
                                   unused) != 0;
    }
    foundAny = foundAny || found;

    if (model) {
      // Stored whether or not the point had data, so the array has no gaps; the extremes below
      // take the value too.
      p.ElevationProfile[i + 3] = e;
      if (e > p.ProfileMaxHeight) p.ProfileMaxHeight = e;
      if (e < p.ProfileMinElevation) p.ProfileMinElevation = e;
      if (s.UseLandCover != 0)
        p.ProfileLandCover[i + 3] = GetLandCoverClass(static_cast<float>(latitude), static_cast<float>(longitude));
    } else {
      double elevation = e;
      if (i == 0) elevation = p.ElevationProfile[3];
      if (i == request.Count) {
        // The model profile's own count finds its last point, not request.Count: after a model of
        // 100 intervals, a display profile of 10 reads slot 103 for its far end.
        const int k = core::RoundHalfEven(p.ElevationProfile[1] + 3);
        if (k < 0 || k >= kProfileArraySize) return false;
        elevation = p.ElevationProfile[k];
      }
      // The straight line between the end heights, lowered by the bulge. Halfway along 40 km with
      // g = 1 / 12.75 that is 20 * 20 / 12.75, about 31.4 m.
      const double h = request.Height1 + (request.Height2 - request.Height1) * f - Dk * (f * Dk * (1 - f)) * g;
      double F1 = 0;
      if (i > 0 && i < request.Count && radio.StudyNet > 0) {
        if (!(radio.FrequencyMHz > 0)) return false;
        // First Fresnel radius in metres from km and MHz: halfway along 40 km at 300 MHz it is
        // about 99.9 m. The ends keep 0.
        F1 = std::sqrt((1 - f) * f * Dk / radio.FrequencyMHz) / 0.001827906;
      }
      if (request.Mode < 0) {
        // Only mode -1 sizes the display profile; another negative mode has
        // no element past 0 to write.
        if (static_cast<size_t>(i) >= p.ProfileDisplayPoints.size()) return false;
        p.ProfileDisplayPoints[i] = ProfileDisplayPoint{latitude, longitude, h, F1, elevation,
                                                        GetLandCoverClass(static_cast<float>(latitude),
                                                                          static_cast<float>(longitude))};
      } else {
        uint8_t cls = 0;
        float clutter = 0;
        if (s.UseLandCover != 0) {
          cls = GetLandCoverClass(static_cast<float>(latitude), static_cast<float>(longitude));
          clutter = GetLandCoverHeight(cls);
        }
        const QChar tab(QLatin1Char('\t'));
        auto format = [](double v, const char* pattern) { return core::FormatSigned(v, QLatin1String(pattern)); };
        QString row = format(f * Dk, "0000.0000") + tab + (found ? format(elevation, "0000.0") : QStringLiteral("NODATA")) +
                      tab + QString::number(cls) + tab + format(clutter, "0") + tab + QStringLiteral("000.0") + tab +
                      format(latitude, "00.000000") + tab + format(longitude, "000.000000") + tab;
        // A row has 7 fields and a trailing tab without data, 11 fields with data, and 13 when
        // there is a Fresnel radius to divide the clearance by.
        if (found) {
          row += format(direct ? 0 : gx, "0000.0") + tab + format(direct ? 0 : gy, "0000.0") + tab + format(h, "0000.0") +
                 tab + format(h - elevation, "0000.0");
          if (F1 > 0) row += tab + format(F1, "0000.0") + tab + format((h - elevation) / F1, "0000.00");
        }
        row += QStringLiteral("\r\n");
        const QByteArray bytes = row.toLatin1();
        // A short write ends the call, and the rows already written stay in the file.
        if (tableFile->write(bytes) != bytes.size()) return false;
      }
    }
    // The sum may miss 1 by a rounding error, which is why the ends are recognised by i and not by
    // f.
    f += step;
  }
  return acceptAlways || foundAny;
}

}  // namespace terrain
