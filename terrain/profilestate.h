#pragma once
// The terrain profile shared by the profile builders and the propagation
// model call: the program-wide profile arrays and the summary values.
//
// ElevationProfile: [1] number of intervals n (0 = no profile), [2] spacing in
// metres, [3 .. n + 3] ground elevations of points 0..n. ProfileLandCover[i + 3]
// is the land-cover class of point i. Indexes 0..2005, so n is at most 2002.
#include <array>
#include <cstdint>
#include <vector>

#include "zvwdlx32/model.h"

namespace terrain {

// kProfileArraySize (indexes 0..2005) comes with the model's interface.
constexpr int kMaxProfileIntervals = kProfileMaxIntervals;  // what the arrays hold

// One point of the display profile (the link export).
struct ProfileDisplayPoint {
  double Lat = 0;
  double Lon = 0;
  double RayHeight = 0;      // m, straight ray lowered by the earth bulge
  double FresnelRadius = 0;  // m, first Fresnel zone
  double Elevation = 0;      // m
  uint8_t LandCoverClass = 0;
};

struct ProfileStateRecord {
  std::array<double, kProfileArraySize> ElevationProfile{};
  std::array<uint8_t, kProfileArraySize> ProfileLandCover{};
  std::array<double, kProfileArraySize> ProfileModelOutput{};   // loss at each point, written by the model
  std::array<double, kProfileArraySize> LinkProfileHeights{};   // radio link window's per-point heights

  float ProfileMinElevation = 0;  // lowest ground elevation, m
  float ProfileMaxHeight = 0;     // highest ground (+ clutter) height, m
  double ProfileLengthKm = 0;
  double ProfileAzimuth = 0;      // degrees, first end to second
  double ProfileBackAzimuth = 0;  // degrees, second end to first

  std::vector<ProfileDisplayPoint> ProfileDisplayPoints = std::vector<ProfileDisplayPoint>(1);
};

ProfileStateRecord& ProfileState();
void ResetProfileState();

// MaxPflPts limited to 0..kMaxProfileIntervals, so no profile can be written
// past the end of the arrays whatever the setting holds.
int32_t ClampedMaxPflPts(int32_t maxPflPts);

}  // namespace terrain
