#include "terrain/sampling.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/rounding.h"
#include "geodesy/transforms.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/ports.h"
#include "terrain/profilerows.h"
#include "terrain/profilestate.h"

namespace terrain {

bool SampleElevation(float x, float y, float& elevation, uint8_t& landCoverClass) {
  const TerrainStateRecord& s = TerrainState();
  return SampleElevationIn(s.ElevationGrid, s.LandCoverGrid, s.UseLandCover != 0, s.NoDataElevation, x, y,
                           elevation, landCoverClass);
}

int16_t ConvertGeoToGridCell(float longitude, float latitude, float& x, float& y, float& elevation,
                             int16_t wholeCell, uint8_t& landCoverClass) {
  const TerrainStateRecord& s = TerrainState();
  int16_t whole = wholeCell;
  return geodesy::ConvertGeoToGridCell(
      std::span<const float, 4>(s.MapCorners.Lon), std::span<const float, 4>(s.MapCorners.Lat),
      s.ElevationGrid.width(), s.ElevationGrid.height(), longitude, latitude, x, y, elevation, whole,
      landCoverClass, [](float gx, float gy, float& e, uint8_t& c) -> int16_t {
        return SampleElevation(gx, gy, e, c) ? -1 : 0;
      });
}

void ComputeMapCorners(MapRecord& map) {
  TerrainStateRecord& s = TerrainState();
  geodesy::ComputeMapCorners(map.CentreLongitude, map.CentreLatitude, map.SizeKm, s.ElevationGrid.width(),
                             s.ElevationGrid.height(), std::span<float, 4>(s.MapCorners.Lon),
                             std::span<float, 4>(s.MapCorners.Lat));
}

namespace {

// Clears the summary values and the profile arrays; with zeroFrom only the
// elevation and land-cover entries before *zeroFrom (the rest hold 0
// already), and the link heights only when *zeroFrom says nothing is known
// (kProfileArraySize): otherwise they hold 0 throughout, as neither the
// builder nor such a caller writes them. Entries written of the elevation and
// land-cover arrays from index 3 up to (not including) writtenTo, which the
// caller fills at once, are left.
void ClearUnitProfile(ProfileStateRecord& p, double azimuth, double backAzimuth, const int32_t* zeroFrom,
                      size_t writtenTo = 0) {
  p.ProfileMinElevation = 0;
  p.ProfileMaxHeight = 0;
  p.ProfileLengthKm = 0;
  const size_t end = zeroFrom ? static_cast<size_t>(std::clamp(*zeroFrom, 0, kProfileArraySize)) : kProfileArraySize;
  const size_t keepFrom = std::min<size_t>(3, end);
  const size_t keepTo = std::clamp(writtenTo, keepFrom, end);
  std::fill(p.ElevationProfile.begin(), p.ElevationProfile.begin() + keepFrom, 0.0);
  std::fill(p.ElevationProfile.begin() + keepTo, p.ElevationProfile.begin() + end, 0.0);
  std::fill(p.ProfileLandCover.begin(), p.ProfileLandCover.begin() + keepFrom, uint8_t{0});
  std::fill(p.ProfileLandCover.begin() + keepTo, p.ProfileLandCover.begin() + end, uint8_t{0});
  if (end == kProfileArraySize) p.LinkProfileHeights.fill(0.0);
  p.ProfileAzimuth = azimuth;
  p.ProfileBackAzimuth = backAzimuth;
}

// After a profile of n intervals the arrays hold 0 past its last point.
void KeepZeroFrom(int32_t* zeroFrom, int16_t n) {
  if (zeroFrom) *zeroFrom = 4 + std::max<int32_t>(n, 0);
}

}  // namespace

int16_t BuildProfileBetween(float longitudeA, float latitudeA, float longitudeB, float latitudeB, double azimuth,
                            double backAzimuth) {
  return BuildProfileBetweenInto(ProfileState(), longitudeA, latitudeA, longitudeB, latitudeB, azimuth, backAzimuth);
}

ProfileSampling ProfileSamplingNow() {
  ProfileSampling sampling;
  // The clutter heights once (the first reading loads the table); each
  // sample then looks its class up.
  for (int16_t c = 0; c < 16; ++c) sampling.clutter[c] = GetLandCoverHeight(c);
  sampling.sample = profilerows::PickProfile();
  return sampling;
}

int16_t BuildProfileBetweenInto(ProfileStateRecord& p, float longitudeA, float latitudeA, float longitudeB,
                                float latitudeB, double azimuth, double backAzimuth, int32_t* zeroFrom,
                                const ProfileSampling* sampling) {
  const TerrainStateRecord& s = TerrainState();
  // The line across the grid first; the record is cleared once its length is
  // known, so that the entries the sampling writes are not cleared before.
  int16_t n = 0;
  bool inside = false;
  float xa = 0, ya = 0, xb = 0, yb = 0;
  double d = 0;
  const int32_t lastX = s.ElevationGrid.LastX();
  const int32_t lastY = s.ElevationGrid.LastY();
  const double lonSpan = static_cast<double>(s.MapCorners.Lon[1]) - s.MapCorners.Lon[0];
  const double latSpan = static_cast<double>(s.MapCorners.Lat[1]) - s.MapCorners.Lat[2];
  if (s.MapRecord.SizeKm > 0 && lastX > 0 && lastY > 0 && lonSpan != 0 && latSpan != 0) {
    const double sx = lastX / lonSpan;
    const double sy = lastY / latSpan;
    auto position = [&](float lon, float lat, float& x, float& y) {
      double dlon = static_cast<double>(lon) - s.MapCorners.Lon[0];
      if (dlon > 180) dlon -= 360;
      if (dlon < -180) dlon += 360;
      x = static_cast<float>(dlon * sx);
      y = static_cast<float>((static_cast<double>(lat) - s.MapCorners.Lat[2]) * sy);
    };
    position(longitudeA, latitudeA, xa, ya);
    position(longitudeB, latitudeB, xb, yb);
    inside = xa >= 0 && ya >= 0 && xb >= 0 && yb >= 0 && xa <= lastX && xb <= lastX && ya <= lastY && yb <= lastY;
    if (inside) {
      const float dx = xb - xa;
      const float dy = yb - ya;
      d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
      const int32_t maxPoints = ClampedMaxPflPts(s.MaxPflPts);
      n = core::RoundHalfEven16(std::min(d, static_cast<double>(maxPoints)));
      if (n < 2) n = 0;
    }
  }
  // Points 0..n go to entries 3..n + 3 of the elevation and land-cover arrays.
  ClearUnitProfile(p, azimuth, backAzimuth, zeroFrom, n > 0 ? static_cast<size_t>(n) + 4 : 0);
  if (inside) {
    p.ProfileMaxHeight = -1000;
    p.ProfileMinElevation = 9999;
    p.ProfileLengthKm = d / lastY * s.MapRecord.SizeKm;
    if (n > 0) {
      const float dx = xb - xa;
      const float dy = yb - ya;
      p.ElevationProfile[2] = p.ProfileLengthKm / n * 1000.0;
      const float sxi = dx / n;
      const float syi = dy / n;
      const bool given = sampling && sampling->sample;
      const ProfileSampling own = given ? ProfileSampling{} : ProfileSamplingNow();
      const ProfileSampling& use = given ? *sampling : own;
      profilerows::SampleLine line;
      line.cells = s.ElevationGrid.data();
      line.width = s.ElevationGrid.width();
      line.height = s.ElevationGrid.height();
      if (s.UseLandCover != 0 && s.LandCoverGrid.SameSize(line.width, line.height))
        line.classes = s.LandCoverGrid.data();
      line.noData = s.NoDataElevation;
      line.xa = xa;
      line.ya = ya;
      line.sxi = sxi;
      line.syi = syi;
      // The points, the lowest elevation and the highest height in one pass.
      use.sample(line, n + 1, use.clutter, &p.ElevationProfile[3], &p.ProfileLandCover[3], p.ProfileMinElevation,
                 p.ProfileMaxHeight);
    }
  }
  p.ElevationProfile[1] = n;
  KeepZeroFrom(zeroFrom, n);
  return n;
}

void MoveOntoMap(float& longitude, float& latitude) {
  const auto& c = TerrainState().MapCorners;
  const double lonSpan = static_cast<double>(c.Lon[1]) - c.Lon[0];
  const double latSpan = static_cast<double>(c.Lat[1]) - c.Lat[2];
  if (!(lonSpan > 0) || !(latSpan > 0)) return;
  double dlon = static_cast<double>(longitude) - c.Lon[0];
  if (dlon > 180) dlon -= 360;
  if (dlon < -180) dlon += 360;
  // The corners themselves: the profile builder places them on the edge
  // nodes exactly.
  if (dlon < 0) longitude = c.Lon[0];
  if (dlon > lonSpan) longitude = c.Lon[1];
  if (latitude < c.Lat[2]) latitude = c.Lat[2];
  if (latitude > c.Lat[1]) latitude = c.Lat[1];
}

int16_t BuildUnitProfile(int16_t a, int16_t b) { return BuildUnitProfileInto(ProfileState(), a, b); }

int16_t BuildUnitProfileInto(ProfileStateRecord& p, int16_t a, int16_t b, int32_t* zeroFrom) {
  const Ports& services = TerrainPorts();
  double azimuth = -1, backAzimuth = -1;
  if (services.ComputeUnitBearings) services.ComputeUnitBearings(a, b, &azimuth, &backAzimuth);
  float lonA = 0, latA = 0, lonB = 0, latB = 0;
  const bool known = services.UnitPosition && services.UnitPosition(a, &lonA, &latA) &&
                     services.UnitPosition(b, &lonB, &latB);
  if (!known) {
    // No such units: no profile, the bearings are still set.
    ClearUnitProfile(p, azimuth, backAzimuth, zeroFrom);
    KeepZeroFrom(zeroFrom, 0);
    return 0;
  }
  return BuildProfileBetweenInto(p, lonA, latA, lonB, latB, azimuth, backAzimuth, zeroFrom);
}

void KeepCursorCell(float longitude, float latitude, int32_t& cellX, int32_t& cellY) {
  float x = 0, y = 0, elevation = 0;
  uint8_t landClass = 0;
  const bool onGrid = ConvertGeoToGridCell(longitude, latitude, x, y, elevation, -1, landClass) != 0;
  cellX = int32_t(x);
  cellY = int32_t(y);
  if (!onGrid) return;
  TerrainStateRecord& t = TerrainState();
  t.CursorGridX = cellX;
  t.CursorGridY = cellY;
  t.CursorElevation = elevation;
}

}  // namespace terrain
