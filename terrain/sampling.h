#pragma once
// Sampling the terrain model: the elevation and land-cover class at a
// fractional grid position, the grid position of a geographic point, the map
// corners of the current map, and the straight profile between two units.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/rounding.h"

#include "terrain/profilerows.h"
#include "terrain/terrainstate.h"

namespace terrain {

// Bilinear elevation (rounded to 0.1 m, halves to even) and the land-cover
// class of the cell at the lower-left corner, at fractional column x (0 =
// west edge) and row y (0 = south edge). False outside the grid, with
// elevation = NoDataElevation and class 0.
bool SampleElevation(float x, float y, float& elevation, uint8_t& landCoverClass);

// The same over explicit grids (for callers holding their own). Inline: the
// profile loops sample every cell they cross.
inline bool SampleElevationIn(const ElevationGrid& grid, const LandCoverGrid& landCover, bool useLandCover,
                       int16_t noData, float x, float y, float& elevation, uint8_t& landCoverClass) {
  landCoverClass = 0;
  elevation = noData;
  if (!std::isfinite(x) || !std::isfinite(y) || grid.empty()) return false;
  const double fxFloor = std::floor(static_cast<double>(x));
  const double fyFloor = std::floor(static_cast<double>(y));
  if (fxFloor < 0 || fyFloor < 0 || fxFloor > grid.LastX() || fyFloor > grid.LastY()) return false;
  const int32_t ix = static_cast<int32_t>(fxFloor);
  const int32_t iy = static_cast<int32_t>(fyFloor);
  const float fx = x - static_cast<float>(ix);
  const float fy = y - static_cast<float>(iy);
  if (useLandCover && landCover.SameSize(grid.width(), grid.height())) landCoverClass = landCover.At(ix, iy);
  const int32_t ix1 = std::min(ix + 1, grid.LastX());
  const int32_t iy1 = std::min(iy + 1, grid.LastY());
  const float e = fy * (fx * grid.At(ix1, iy1) + (1 - fx) * grid.At(ix, iy1)) +
                  (1 - fy) * (fx * grid.At(ix1, iy) + (1 - fx) * grid.At(ix, iy));
  elevation = static_cast<float>(core::RoundHalfEvenReal(static_cast<double>(e) * 10.0) / 10.0);
  return true;
}

// Grid position of a geographic point in the current map, with the
// elevation and class there. Returns -1 when the position lies in the grid.
int16_t ConvertGeoToGridCell(float longitude, float latitude, float& x, float& y, float& elevation,
                             int16_t wholeCell, uint8_t& landCoverClass);

// The grid cell of a new cursor position: kept in CursorGridX, CursorGridY
// and CursorElevation of the state when it lies on the grid; cellX and cellY
// receive the position's cell, also off the grid.
void KeepCursorCell(float longitude, float latitude, int32_t& cellX, int32_t& cellY);

// Fills MapCorners of the current model from the record and the grid size;
// may raise the record's SizeKm to 0.5.
void ComputeMapCorners(MapRecord& map);

// The straight profile across the grid from one position to another (the
// unit-to-unit profile of the link computations), written to the profile
// arrays and summary values; the number of intervals, 0 when there is none.
// The bearings are given by the caller.
int16_t BuildProfileBetween(float longitudeA, float latitudeA, float longitudeB, float latitudeB,
                            double azimuth, double backAzimuth);

// The profile from unit a to unit b of the network.
int16_t BuildUnitProfile(int16_t a, int16_t b);

// The same two into a caller's profile record instead of the program-wide
// one. They only read the terrain state and the network through the
// services, so workers of one computation may call them at once, each with
// its own record.
//
// zeroFrom, for a caller that alone writes its record: the elevation and
// land-cover arrays hold 0 from index *zeroFrom on (0 for a new record), so
// only the entries before it need clearing, and the link height array holds
// 0 throughout, so it is not cleared unless *zeroFrom is kProfileArraySize
// (nothing known: everything is cleared); the call sets *zeroFrom for the
// profile it leaves (the caller may change elevation and land-cover entries
// up to the last point, n + 3, and nothing beyond, and never the link
// heights). Without it every entry is cleared.
//
// sampling, for a caller building many profiles: what every profile of a run
// shares (the land-cover heights and the processor's form of the sampling
// loop), taken once by ProfileSamplingNow instead of at every call. Without
// it (or with one of no loop) the call takes them itself.
struct ProfileStateRecord;
struct ProfileSampling {
  float clutter[16] = {};  // land-cover height of each class, m
  profilerows::ProfileFunction sample = nullptr;  // the processor's form of the sampling loop
};
ProfileSampling ProfileSamplingNow();
int16_t BuildProfileBetweenInto(ProfileStateRecord& profile, float longitudeA, float latitudeA, float longitudeB,
                                float latitudeB, double azimuth, double backAzimuth, int32_t* zeroFrom = nullptr,
                                const ProfileSampling* sampling = nullptr);
int16_t BuildUnitProfileInto(ProfileStateRecord& profile, int16_t a, int16_t b, int32_t* zeroFrom = nullptr);

// A point beyond the current map's edges moved onto them: its longitude into
// the map's west-east span (the short way round), its latitude into its
// south-north span; a point on the map is left as it is. The grid studies
// take a unit as on the grid when its place rounds onto an edge node, up to
// half a cell beyond the edge, and the profiles start from it only once it
// lies on the grid.
void MoveOntoMap(float& longitude, float& latitude);

}  // namespace terrain
