#pragma once
// The propagation model of the maker's library: the Irregular Terrain Model in
// its point-to-point form, called as LRnew on a terrain profile and the model
// record below. The record crosses the library boundary in a fixed, packed,
// little-endian layout of 208 bytes.
#include <cstddef>
#include <cstdint>

#include "zvwdlx32/zvwdlx32.h"

// Profile arrays handed to LRnew run from index 0 to kProfileLastIndex.
// ElevationProfile: [1] number of intervals n, [2] spacing in m, [3..n+3] the
// ground elevations in m. ProfileModelOutput: the loss at each point (index
// 3 + i for point i) when PointLossMode is 0. ProfileLandCover: the land-cover
// class of each point (index 3 + i for point i).
constexpr int kProfileLastIndex = 2005;
constexpr int kProfileArraySize = kProfileLastIndex + 1;
// The largest number of intervals the profile arrays can carry.
constexpr int kProfileMaxIntervals = 2002;
// Number of land-cover classes in the clutter height and density tables.
constexpr int kClutterClassCount = 16;
// Loss reported where the model cannot compute (bad input, failing call).
constexpr double kModelFailureLossDb = 1000.0;
// An antenna height at or above this marks an altitude above sea level:
// the height in the record is the altitude plus kAltitudeMarkM.
constexpr double kAltitudeMarkM = 100000.0;

#pragma pack(push, 1)
struct ModelRecord {
  double FrequencyMHz;          // in: MHz
  double SurfaceRefractivity;   // in: N-units (sea-level value; see the model)
  double GroundPermittivity;    // in: relative permittivity
  double GroundConductivity;    // in: S/m
  int32_t Polarization;         // in: 0 horizontal, 1 vertical
  int32_t Climate;              // in: 1 to 7
  int32_t VariabilityMode;      // in: 0..3, +10, +20; hundreds select urban/forest
  double AntennaHeightA;        // in: m above ground (+100000: altitude above sea)
  double AntennaHeightB;        // in: m above ground (+100000: altitude above sea)
  double TimePercent;           // in: %
  double LocationPercent;       // in: %
  double SituationPercent;      // in: %
  int32_t TwoRayMode;           // in: line-of-sight option, 0 normal
  int32_t PointLossMode;        // in: intervals for the far end only; 0 every point
  double PathLoss;              // out: total loss, dB
  uint8_t Reserved1[16];        // not used by the callers
  double HorizonDistanceA;      // out: m
  double HorizonDistanceB;      // out: m
  double HorizonAngleA;         // out: rad
  double HorizonAngleB;         // out: rad
  double EffectiveCurvature;    // out: per m
  double FreeSpaceLoss;         // out: dB
  double ObstructionLoss;       // out: dB
  uint8_t Reserved2[8];         // not used by the callers
  double UrbanLoss;             // in: % of path in city; out: dB
  double ForestLoss;            // in: % of path in forest; out: dB
  int32_t WarningCode;          // out: 0 none, else warning flags
  int32_t PropagationModeCode;  // out: 0 beyond line of sight, else line of sight
  int32_t ScatterFlag;          // out: with mode code 0, non-zero scatter, 0 diffraction
};
#pragma pack(pop)

static_assert(sizeof(ModelRecord) == 208, "model record layout");
static_assert(offsetof(ModelRecord, FrequencyMHz) == 0);
static_assert(offsetof(ModelRecord, SurfaceRefractivity) == 8);
static_assert(offsetof(ModelRecord, GroundPermittivity) == 16);
static_assert(offsetof(ModelRecord, GroundConductivity) == 24);
static_assert(offsetof(ModelRecord, Polarization) == 32);
static_assert(offsetof(ModelRecord, Climate) == 36);
static_assert(offsetof(ModelRecord, VariabilityMode) == 40);
static_assert(offsetof(ModelRecord, AntennaHeightA) == 44);
static_assert(offsetof(ModelRecord, AntennaHeightB) == 52);
static_assert(offsetof(ModelRecord, TimePercent) == 60);
static_assert(offsetof(ModelRecord, LocationPercent) == 68);
static_assert(offsetof(ModelRecord, SituationPercent) == 76);
static_assert(offsetof(ModelRecord, TwoRayMode) == 84);
static_assert(offsetof(ModelRecord, PointLossMode) == 88);
static_assert(offsetof(ModelRecord, PathLoss) == 92);
static_assert(offsetof(ModelRecord, Reserved1) == 100);
static_assert(offsetof(ModelRecord, HorizonDistanceA) == 116);
static_assert(offsetof(ModelRecord, HorizonDistanceB) == 124);
static_assert(offsetof(ModelRecord, HorizonAngleA) == 132);
static_assert(offsetof(ModelRecord, HorizonAngleB) == 140);
static_assert(offsetof(ModelRecord, EffectiveCurvature) == 148);
static_assert(offsetof(ModelRecord, FreeSpaceLoss) == 156);
static_assert(offsetof(ModelRecord, ObstructionLoss) == 164);
static_assert(offsetof(ModelRecord, Reserved2) == 172);
static_assert(offsetof(ModelRecord, UrbanLoss) == 180);
static_assert(offsetof(ModelRecord, ForestLoss) == 188);
static_assert(offsetof(ModelRecord, WarningCode) == 196);
static_assert(offsetof(ModelRecord, PropagationModeCode) == 200);
static_assert(offsetof(ModelRecord, ScatterFlag) == 204);

// Runs the model over the profile and fills the output members of the record;
// with PointLossMode 0 also the loss at every point into pointLoss. Every
// pointer is the first element of its array (profile, pointLoss and landCover
// hold kProfileArraySize elements, the clutter tables kClutterClassCount).
// The profile, clutter tables and land-cover classes are left unchanged.
// Never allocates; out-of-domain input sets WarningCode, and where the model
// cannot compute, PathLoss is kModelFailureLossDb.
ZVWDLX32_API void LRnew(const double* elevationProfile, double* pointLoss,
                        const double* clutterHeight, const double* clutterDensity,
                        const uint8_t* landCover, ModelRecord* record);
using LRnewFunction = decltype(&LRnew);
