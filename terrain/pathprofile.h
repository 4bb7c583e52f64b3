#pragma once
// The terrain profile along the great circle between two positions, from the
// elevation files (direct reading) or from the map grid: the model profile
// (mode 0), the display profile (mode -1) or the profile table written as
// text rows (mode > 0).
#include <QIODevice>

#include <cstdint>

namespace terrain {

struct ProfileRequest {
  double Lat1 = 0;
  double Lon1 = 0;
  double Height1 = 0;  // ray height at the first end above sea level, m
  double Lat2 = 0;
  double Lon2 = 0;
  double Height2 = 0;
  int32_t Count = 0;   // intervals for modes -1 and > 0; mode 0 computes its own
  int16_t Mode = 0;    // 0 model profile, -1 display profile, > 0 profile table
};

// What the ray and Fresnel computations of the display profile and table
// need from the link settings: whether a net is chosen, its frequency and
// surface refractivity.
struct ProfileRadioParameters {
  int16_t StudyNet = 0;
  double FrequencyMHz = 0;
  double SurfaceRefractivity = 301;
};
void SetProfileRadioParameters(const ProfileRadioParameters& parameters);
ProfileRadioParameters& ProfileRadioParametersState();

// Builds the profile. In mode > 0 the rows go to tableFile (CR LF ended);
// a missing or unwritable tableFile makes the call fail. True means the
// caller may use the result: always while DirectElevationSource is 0 or 1;
// with 2 only when at least one point had terrain data.
bool BuildPathProfile(ProfileRequest request, QIODevice* tableFile = nullptr);

}  // namespace terrain
