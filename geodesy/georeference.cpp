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
  for (float* lon : {&f.lon2, &f.lon3, &f.lon4})
    if (double(*lon) < double(f.lon1) - 180) *lon += 360;
  // The middle stays within 180, as a map's centre does: a frame mostly east
  // of 180 runs on below -180 instead.
  if ((double(f.lon1) + f.lon2 + f.lon3 + f.lon4) / 4 > 180)
    for (float* lon : {&f.lon1, &f.lon2, &f.lon3, &f.lon4}) *lon -= 360;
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
