#pragma once
// The path viewer's records: the loaded path profile, what the last drawing
// computed (which the cursor reads), and the view options as the options
// menu's check marks give them. Points are numbered from 1, as the profile
// file numbers its records; element 0 is unused.
#include <QString>

#include <array>
#include <cstdint>

#include "zvwdlx32/model.h"

namespace pathviewer {

// The most points a profile file can hold: the link export writes its model
// profile of at most kProfileMaxIntervals intervals as that many + 1 records
// (the table form writes at most 2001), so the far site is never dropped.
constexpr int kViewerPointCapacity = kProfileMaxIntervals + 1;

template <typename T>
using PointArray = std::array<T, kViewerPointCapacity + 1>;

struct ViewerProfileRecord {
  std::array<QString, 3> SiteName;         // [1] the distance origin, [2] the far site
  std::array<float, 3> AntennaHeight{};    // m above ground
  double FrequencyGHz = double(0.3f);      // single precision widened
  float KFactor = 4.0f / 3.0f;
  PointArray<float> Distance{};            // km from site 1
  PointArray<float> Elevation{};           // m; 0 for "NODATA"
  PointArray<uint8_t> LandCoverClass{};
  PointArray<float> LandCoverHeight{};     // m
};

// The check marks of the options menu, read when a drawing or the cursor runs.
struct ViewOptions {
  std::array<bool, 5> Fresnel{false, true, false, false, true};  // [1] 0.6F1, [2] F1, [3] 1.41F1, [4] clearance zone
  bool CurvatureOnGround = true;           // else on the ray
  int VerticalScale = 1;                   // 1 automatic, 2 1:1, 3 10:1, 4 20:1, 5 50:1, 6 100:1
  int HorizontalScaleChoice = 0;           // 0 automatic, 1 1 km, 2 5 km, 3 10 km
  std::array<bool, 4> Labels{false, true, true, true};  // [1] sites, [2] propagation, [3] elevation scale
  bool LandCover = false;
};

// What the last drawing computed.
struct ProfileDrawingRecord {
  PointArray<float> Bulge{};               // m
  PointArray<float> FresnelRadius{};       // m
  PointArray<float> Clearance{};           // in first Fresnel radii
  std::array<float, 3> EndElevation{};
  float ElevationBottom = 0, ElevationTop = 0;
  float DistanceLeft = 0, DistanceRight = 0;
  bool CurvatureOnGround = true;
  std::array<bool, 5> FresnelOption{};
  double MinClearance = 0, MinClearanceDistance = 0;
  int32_t Width = 0, Height = 0;           // the picture's inner size at that drawing
};

// Colour slots 1 curvature band, 2 ground, 3 sky, 4 elevation scale (0x00BBGGRR).
using ViewerColorSlots = std::array<int32_t, 5>;
ViewerColorSlots DefaultViewerColors();

}  // namespace pathviewer
