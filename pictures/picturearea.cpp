#include "pictures/picturearea.h"

#include <algorithm>
#include <cmath>

#include "core/rounding.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace pictures {
namespace {

constexpr double kRad = 0.017453292519943278;
constexpr double kEarthKm = 6367;

bool Georeferenced(const geodesy::PictureFrame& f) {
  return f.Pictype == geodesy::kMapPicture || f.Pictype == geodesy::kQuadPicture;
}

}  // namespace

bool FindElevationExtreme(const geodesy::PictureFrame& frame, const SelectionRect& selection, bool lowest,
                          float& longitude, float& latitude) {
  if (!Georeferenced(frame)) return false;
  const terrain::TerrainStateRecord& t = terrain::TerrainState();
  const terrain::ElevationGrid& grid = t.ElevationGrid;
  const int32_t cmax = grid.LastX(), rmax = grid.LastY();
  if (cmax < 0 || rmax < 0) return false;
  const int32_t W = frame.width, H = frame.height;
  int32_t x1 = 0, y1 = 0, x2 = W - 1, y2 = H - 1;
  if (selection.Shown) {
    x1 = core::MinValue(W - 1, core::MaxValue(0, selection.Left));
    y1 = core::MinValue(H - 1, core::MaxValue(0, selection.Top));
    x2 = core::MinValue(W - 1, core::MaxValue(0, selection.Left + selection.Width));
    y2 = core::MinValue(H - 1, core::MaxValue(0, selection.Top + selection.Height));
  }
  int32_t cLow = cmax, cHigh = 0, rLow = rmax, rHigh = 0;
  bool anyCorner = false;
  for (const auto& [px, py] : {std::pair{x1, y1}, {x1, y2}, {x2, y1}, {x2, y2}}) {
    float lon = 0, lat = 0, gx = 0, gy = 0, elevation = 0;
    uint8_t cls = 0;
    geodesy::ConvertPixelToGeo(frame, float(px), float(py), lon, lat);
    if (terrain::ConvertGeoToGridCell(lon, lat, gx, gy, elevation, -1, cls) == 0) continue;
    anyCorner = true;
    const int32_t c = int32_t(gx), r = int32_t(gy);
    cLow = std::min(cLow, c);
    cHigh = std::max(cHigh, c);
    rLow = std::min(rLow, r);
    rHigh = std::max(rHigh, r);
  }
  if (!anyCorner) return false;
  cLow = std::max(cLow, 0);
  rLow = std::max(rLow, 0);
  cHigh = std::min(cHigh, cmax);
  rHigh = std::min(rHigh, rmax);
  // A void cell is no summit and no sink; a no-data height of 0 is sea level too.
  const int16_t noData = t.NoDataElevation;
  const bool skipNoData = noData != 0;
  double best = lowest ? 1e10 : -1e10;
  int32_t bestC = -1, bestR = -1;
  for (int32_t c = cLow; c <= cHigh; ++c)
    for (int32_t r = rLow; r <= rHigh; ++r) {
      const int16_t e = grid.At(c, r);
      if (skipNoData && e == noData) continue;
      if (lowest ? e < best : e > best) {
        best = e;
        bestC = c;
        bestR = r;
      }
    }
  if (bestC < 0) return false;
  const terrain::MapCorners& m = t.MapCorners;
  longitude = m.Lon[0] + (cmax > 0 ? float(bestC) / float(cmax) : 0.f) * (m.Lon[1] - m.Lon[0]);
  latitude = m.Lat[2] + (rmax > 0 ? float(bestR) / float(rmax) : 0.f) * (m.Lat[1] - m.Lat[2]);
  return true;
}

bool FitMapToSelection(const geodesy::PictureFrame& frame, const SelectionRect& selection, MapFitValues& fit) {
  if (!Georeferenced(frame)) return false;
  float lons[4], lats[4];
  if (selection.Shown) {
    fit.Width = selection.Width;
    fit.Height = selection.Height;
    const int32_t L = selection.Left, T = selection.Top, W = selection.Width, H = selection.Height;
    const std::pair<int32_t, int32_t> corners[4] = {{L, T}, {L + W - 1, T}, {L + W - 1, T + H - 1}, {L, T + H - 1}};
    for (int i = 0; i < 4; ++i) {
      lons[i] = lats[i] = 0;
      geodesy::ConvertPixelToGeo(frame, float(corners[i].first), float(corners[i].second), lons[i], lats[i]);
    }
  } else {
    fit.Width = frame.width;
    fit.Height = frame.height;
    const float l[4] = {frame.lon1, frame.lon2, frame.lon3, frame.lon4};
    const float a[4] = {frame.lat1, frame.lat2, frame.lat3, frame.lat4};
    std::copy(l, l + 4, lons);
    std::copy(a, a + 4, lats);
  }
  fit.CentreLongitude = (lons[0] + lons[1] + lons[2] + lons[3]) / 4;
  // A map across 180 keeps its longitudes running on past it; the map
  // dialog holds a centre from -180 up to just under 180, so the place is
  // given a turn back (180 itself as 180 W).
  if (fit.CentreLongitude >= 180) fit.CentreLongitude -= 360;
  if (fit.CentreLongitude < -180) fit.CentreLongitude += 360;
  fit.CentreLatitude = (lats[0] + lats[1] + lats[2] + lats[3]) / 4;
  const float span = *std::max_element(lats, lats + 4) - *std::min_element(lats, lats + 4);
  if (!(span > 0)) return false;
  fit.HeightKm = double(span) * kRad * kEarthKm;
  return true;
}

double ComputePictureAreaKm2(const geodesy::PictureFrame& frame) {
  const int32_t wMax = frame.width - 1, hMax = frame.height - 1;
  if (wMax < 1 || hMax < 1 || frame.Pictype == geodesy::kPlainPicture) return 0;
  // wide: b lies to the right of a, and a picture whose longitudes grow
  // from a to b by more than 180 degrees covers them all (its pixels are
  // placed across them); only a fall from a to b is a picture across +-180
  // degrees, joined the short way.
  auto distance = [&](float xa, float ya, float xb, float yb, bool wide) {
    float lonA = 0, latA = 0, lonB = 0, latB = 0;
    geodesy::ConvertPixelToGeo(frame, xa, ya, lonA, latA);
    geodesy::ConvertPixelToGeo(frame, xb, yb, lonB, latB);
    // Across +-180 degrees the difference comes back into 0 ... 180.
    double dLon = std::fmod(std::fabs(double(lonB) - lonA), 360.0);
    if (dLon > 180 && !(wide && lonB > lonA)) dLon = 360 - dLon;
    const double c = std::cos((double(latB) + latA) / 2 * kRad);
    const double dLat = double(latB) - latA;
    return std::sqrt((c * dLon) * (c * dLon) + dLat * dLat) * kEarthKm * kRad;
  };
  const float xm = float(core::RoundHalfEven(wMax / 2.0)), ym = float(core::RoundHalfEven(hMax / 2.0));
  const double d1 = distance(xm, 0, xm, float(hMax), false);
  const double d2 = distance(0, ym, float(wMax), ym, true);
  return d1 * d2;
}

}  // namespace pictures
