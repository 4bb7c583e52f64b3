#include "mainwindow/fitunits.h"

#include <algorithm>
#include <cmath>

namespace mainwindow {

MapFitToUnits FitMapToUnits(const FitUnit* units, int count, int gridLastColumn, int gridLastRow) {
  MapFitToUnits fit;
  // No grid, or one of a single column, ends the command.
  if (gridLastColumn <= 0 || gridLastRow < 0) return fit;
  float e = -180, w = 180, n = -90, s = 90;
  bool any = false;
  auto bound = [&](bool needVisible) {
    for (int i = 0; i < count; ++i) {
      const FitUnit& u = units[i];
      if ((u.longitude == 0 && u.latitude == 0) || !u.enabled || (needVisible && !u.inVisibleNet)) continue;
      e = std::max(e, u.longitude);
      w = std::min(w, u.longitude);
      n = std::max(n, u.latitude);
      s = std::min(s, u.latitude);
      any = true;
    }
  };
  bound(true);
  if (!any) bound(false);
  fit.centreLongitude = (e + w) / 2;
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
