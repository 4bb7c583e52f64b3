#include "mainwindow/fitunits.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geodesy/angles.h"

namespace mainwindow {

MapFitToUnits FitMapToUnits(const FitUnit* units, int count, int gridLastColumn, int gridLastRow) {
  MapFitToUnits fit;
  // No grid, or one of a single column, ends the command.
  if (gridLastColumn <= 0 || gridLastRow < 0) return fit;
  float e = -180, w = 180, n = -90, s = 90;
  std::vector<double> longitudes;
  auto bound = [&](bool needVisible) {
    for (int i = 0; i < count; ++i) {
      const FitUnit& u = units[i];
      if ((u.longitude == 0 && u.latitude == 0) || !u.enabled || (needVisible && !u.inVisibleNet)) continue;
      longitudes.push_back(u.longitude);
      n = std::max(n, u.latitude);
      s = std::min(s, u.latitude);
    }
  };
  bound(true);
  if (longitudes.empty()) bound(false);
  // The units' longitudes span the shorter way round: units on both sides of
  // the 180 degree meridian are framed across it, and the centre is brought
  // back to the map dialog's range, from -180 up to just under 180 (180
  // itself is 180 W).
  if (!longitudes.empty()) {
    const geodesy::LongitudeSpan span = geodesy::ShorterLongitudeSpan(std::move(longitudes));
    w = float(span.west);
    e = float(span.east);
  }
  fit.centreLongitude = (e + w) / 2;
  if (fit.centreLongitude >= 180) fit.centreLongitude -= 360;
  fit.centreLatitude = (n + s) / 2;
  const float eastWest = float((e - w) * std::cos(double(fit.centreLatitude) * 0.0174532925199433) /
                               double(gridLastColumn) * double(gridLastRow));
  const float northSouth = n - s;
  const float size = std::max(0.01f, std::max(northSouth, eastWest));
  fit.sizeKm = float(double(size) * 1.1 * 0.017453292519943278 * 6367);
  fit.ok = true;
  return fit;
}

}  // namespace mainwindow
