#pragma once
// The vertical section of a radio path: terrain with the earth's bulge,
// clutter, the first three Fresnel zones, the masts, the level line coloured
// by the margin a receiver would have at each point, the horizon rays of a
// path beyond line of sight and the line of sight. The drawing leaves the
// values the link report, the cursor read-out and the export read.
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

#include "radiolink/linkcanvas.h"
#include "terrain/profilestate.h"
#include "zvwdlx32/model.h"

namespace radiolink {

// What the last profile drawing and link report left (program-wide).
struct LinkProfileStateRecord {
  double AntennaTopA = 0, AntennaTopB = 0;  // antenna tops above sea level, m
  // Point i at i + 3: ground plus the earth bulge (point 0: its ground).
  std::array<double, kProfileArraySize> ProfileCurvedGround{};
  float WorstClearance = 1e12f;        // smallest (ray - curved ground) / first Fresnel radius
  float WorstClearanceDistance = 0;    // km from A
  float ProfilePlotBottom = 0, ProfilePlotTop = 0;      // m at the lower and upper reference rows
  float ProfilePlotHeight = 0, ProfilePlotWidth = 0;    // pixels
  float ProfilePlotStart = 0, ProfilePlotEnd = 0;       // interval units, 0 and n
  int32_t LinkColor = 0;               // colour of the last point of the level line
  // The link report: lines 1 to 4 (element 0 unused), and the five loss
  // texts (free space, obstruction with its method, urban, forest,
  // statistical; element 5 stays empty).
  std::array<QString, 5> LinkReportLines;
  std::array<QString, 6> LinkLossTexts;
};
LinkProfileStateRecord& LinkProfileState();
void ResetLinkProfileState();  // tests

// Column of a position along the path (interval units) and row of a height.
float ProfileXToPixel(const LinkProfileStateRecord& s, float p);
float ProfileYToPixel(const LinkProfileStateRecord& s, float h);

// Effective curvature factor 1 / (12.75 k) of a surface refractivity.
double CurvatureFactor(double surfaceRefractivity);

// Everything the drawing reads, as parameters.
struct LinkProfileInputs {
  double* profile = nullptr;          // ElevationProfile: [1] n, [2] spacing m, [3 + i] ground
  const uint8_t* landCover = nullptr; // ProfileLandCover
  const double* pointLoss = nullptr;  // ProfileModelOutput: loss from A at point i (i + 3)
  float minElevation = 0;             // ProfileMinElevation
  float maxHeight = 0;                // ProfileMaxHeight
  double distanceKm = 0;              // LinkDistanceKm
  ModelRecord model{};                // heights, refractivity, frequency, horizon outputs
  double nominalAllowedLossAB = 0;
  std::array<uint8_t, 4> styleBytes{0, 175, 181, 129};
  bool useLandCover = false;
  float fixedElevationThreshold = 0;
  int16_t net = 0;                    // 0: no net, no zones, rays or levels
  std::function<float(uint8_t)> clutterHeight;    // null: 0
  std::function<int32_t(uint8_t)> clutterColor;   // null: grey
  // Pattern gain of A's antenna toward point i and of B's antenna standing at
  // point i toward A; null: 0.
  std::function<double(int point)> gainA, gainB;
};

// Steps 5 to 13 on a caller's canvas (already cleared) and record; n from
// the profile. Returns n, or n itself when below 2 without drawing.
int16_t RenderLinkProfile(LinkCanvas& canvas, const LinkProfileInputs& in, LinkProfileStateRecord& out);

// The program-wide drawing: clears the canvas, builds the profile of A and
// B, runs the model for the net (none for net 0), draws, shows the link on
// every map picture and returns n (below 2: nothing drawn).
int16_t DrawLinkProfile(LinkCanvas& picture, int16_t unitA, int16_t unitB, int16_t net);

}  // namespace radiolink
