#include "geodesy/georeference.h"

#include <algorithm>
#include <cmath>

#include "geodesy/angles.h"

namespace geodesy {

bool CentreSizeFrame(float centreLongitude, float centreLatitude, double sizeKm, int32_t width,
                     int32_t height, PictureFrame& frame) {
  const double latSpan = sizeKm / kEarthRadiusKm / kRadiansPerDegree;
  if (!(latSpan >= 0.0001) || height == 1) return false;
  const double lonSpan = latSpan * (width - 1.0) / (height - 1.0) / std::cos(centreLatitude * kRadiansPerDegree);
  if (!std::isfinite(lonSpan)) return false;
  frame.lat1 = frame.lat2 = static_cast<float>(centreLatitude + latSpan / 2);
  frame.lat3 = frame.lat4 = static_cast<float>(centreLatitude - latSpan / 2);
  frame.lon1 = frame.lon4 = static_cast<float>(centreLongitude - lonSpan / 2);
  frame.lon2 = frame.lon3 = static_cast<float>(centreLongitude + lonSpan / 2);
  return true;
}

bool IsUsableFrame(const PictureFrame& f) {
  const double x[4] = {f.lon1, f.lon2, f.lon3, f.lon4};
  const double y[4] = {f.lat1, f.lat2, f.lat3, f.lat4};
  double twiceArea = 0;
  for (int i = 0; i < 4; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return false;
    twiceArea += x[i] * y[(i + 1) % 4] - x[(i + 1) % 4] * y[i];
  }
  return std::fabs(twiceArea) > 1e-12;
}

void JoinCornersAcross180(PictureFrame& f) {
  float* lons[4] = {&f.lon1, &f.lon2, &f.lon3, &f.lon4};
  const double lats[4] = {f.lat1, f.lat2, f.lat3, f.lat4};
  // The corners of a picture run clockwise on the map (east along its top,
  // south down its right side), however the scan is turned. Corners that do
  // so as typed stand, a frame wider than 180 degrees too (a world map from
  // -180 to 180). Otherwise each corner is taken the short way from corner 1:
  // a corner across 180 from it lies a turn nearer, whichever corner lies
  // east of 180 (a scan turned a quarter or half turn has its corner 1 there).
  double typed[4], joined[4];
  for (int i = 0; i < 4; ++i) {
    typed[i] = *lons[i];
    const double step = typed[i] - typed[0];
    joined[i] = typed[i] + (std::remainder(step, 360.0) - step);
  }
  const auto clockwise = [&](const double* x) {
    double twiceArea = 0;
    for (int i = 0; i < 4; ++i) twiceArea += x[i] * lats[(i + 1) % 4] - x[(i + 1) % 4] * lats[i];
    return twiceArea < 0;
  };
  if (!clockwise(typed))
    for (int i = 0; i < 4; ++i) *lons[i] = static_cast<float>(joined[i]);
  // The middle stays within 180, as a map's centre does: a frame mostly east
  // of 180 runs on below -180 instead, one mostly west of it above 180.
  const double middle = (double(f.lon1) + f.lon2 + f.lon3 + f.lon4) / 4;
  if (middle > 180)
    for (float* lon : lons) *lon -= 360;
  else if (middle < -180)
    for (float* lon : lons) *lon += 360;
}

bool IsNorthUpRectangle(const PictureFrame& f) {
  const double lats[4] = {f.lat1, f.lat2, f.lat3, f.lat4};
  const double extent = *std::max_element(lats, lats + 4) - *std::min_element(lats, lats + 4);
  const double tol = std::max(0.00002, extent / 200);
  return std::fabs(static_cast<double>(f.lat1) - f.lat2) <= tol && std::fabs(static_cast<double>(f.lat3) - f.lat4) <= tol &&
         std::fabs(static_cast<double>(f.lon1) - f.lon4) <= tol && std::fabs(static_cast<double>(f.lon2) - f.lon3) <= tol;
}

double FrameSizeKm(const PictureFrame& f) {
  return (static_cast<double>(f.lat1) - f.lat4) * kRadiansPerDegree * kEarthRadiusKm;
}

QString CalibrationFileName(const QString& pictureFile) {
  const qsizetype n = pictureFile.size();
  const bool threeLetterExtension = n >= 4 && pictureFile.at(n - 4) == u'.';
  return pictureFile.left(std::max<qsizetype>(0, n - (threeLetterExtension ? 3 : 4))) + QStringLiteral("dat");
}

}  // namespace geodesy
