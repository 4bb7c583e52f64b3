#pragma once
// The Irregular Terrain Model (Longley-Rice), point-to-point mode, as the
// maker's library computes it for LRnew. The code follows the published
// algorithm (the published algorithm of ITM 1.2.2, with the constants of the
// current reference version): one step of the algorithm a function, named
// after the algorithm's subroutine in the comments (qlrps, qlrpfl, hzns,
// zlsq1, dlthx, lrprop, adiff, alos, ascat, avar), the variables named after
// the symbols with their units, and every intermediate value of one
// evaluation kept in ItmValues so that tests can read it.
//
// The profile work that the loss at every point shares between the prefixes
// of one profile (running horizon of the transmitter, running sums for the
// least-squares fits and the mean height, the constants that depend only on
// the record) lives in ProfileScan; a single far-end call runs the very same
// code up to the last point, so both modes give identical results.
#include <complex>
#include <cstdint>

#include "zvwdlx32/model.h"

namespace zvitm {

// Warning bits of ItmValues::warnings and ModelRecord.WarningCode.
enum Warning : int32_t {
  kWarnTxHeight = 0x0001,           // transmitter height outside 1..1000 m
  kWarnRxHeight = 0x0002,           // receiver height outside 1..1000 m
  kWarnFrequency = 0x0004,          // frequency outside 40..10000 MHz
  kWarnDistanceLarge = 0x0008,      // path longer than 1000 km
  kWarnDistanceTooLarge = 0x0010,   // path longer than 2000 km
  kWarnDistanceSmall = 0x0020,      // path shorter than |h_e tx - h_e rx| / 0.2
  kWarnDistanceTooSmall = 0x0040,   // path shorter than 1 km
  kWarnTxHorizonAngle = 0x0080,     // |theta_hzn tx| > 200 mrad
  kWarnRxHorizonAngle = 0x0100,     // |theta_hzn rx| > 200 mrad
  kWarnTxHorizonNear = 0x0200,      // d_hzn tx < 0.1 smooth-earth horizon
  kWarnRxHorizonNear = 0x0400,      // d_hzn rx < 0.1 smooth-earth horizon
  kWarnTxHorizonFar = 0x0800,       // d_hzn tx > 3 smooth-earth horizon
  kWarnRxHorizonFar = 0x1000,       // d_hzn rx > 3 smooth-earth horizon
  kWarnExtremeVariability = 0x2000, // a standard normal deviate beyond 3.1
  kWarnSurfaceRefractivity = 0x4000,// N_s below 250 N-units
  kWarnCannotCompute = 0x8000,      // no loss computed: PathLoss is 1000 dB
  // Reasons for kWarnCannotCompute (set together with it).
  kErrProfile = 0x10000,            // interval count, spacing or elevations unusable
  kErrHeight = 0x20000,             // antenna height outside 0.5..3000 m
  kErrFrequency = 0x40000,          // frequency outside 20..20000 MHz
  kErrRefractivity = 0x80000,       // refractivity outside 250..400 N-units
  kErrGround = 0x100000,            // permittivity below 1 or conductivity not above 0
  kErrClimate = 0x200000,           // climate outside 1..7
  kErrPolarization = 0x400000,      // polarisation neither 0 nor 1
  kErrVariabilityMode = 0x800000,   // variability mode unknown
  kErrPercent = 0x1000000,          // a percentage outside (0, 100)
  kErrNumeric = 0x2000000,          // the computation gave no finite loss
};

// Region of the reference attenuation.
enum Region : int32_t { kRegionNone = 0, kRegionLineOfSight = 1, kRegionDiffraction = 2, kRegionTroposcatter = 3 };

// The record's inputs turned into the model's constants, computed once per
// LRnew call (they do not depend on the profile).
struct RecordConstants {
  double f_mhz = 0;
  double wn_per_m = 0;                  // wave number f / 47.7 MHz.m
  double f_third = 0;                   // f^(1/3), MHz^(1/3)
  double d_scatter_m = 0;               // (575.7e12 / wn)^(1/3), the scatter part of d_ex
  double A_fs_f_db = 0;                 // 32.45 + 20 log10(f), the frequency's part of A_fs
  double ln_f = 0;                      // ln(f), of the scatter distance d_x
  double N_0 = 0;                       // sea-level refractivity, N-units
  std::complex<double> Z_g;             // ground transfer impedance
  double h_m[2] = {0, 0};               // structural heights above ground (when not altitudes)
  double altitude_m[2] = {0, 0};        // antenna altitude above sea level (when marked)
  bool isAltitude[2] = {false, false};  // the height was marked as an altitude
  int climate = 5;
  int mdvar = 0;                        // variability mode 0..3 after the +10 / +20 options
  bool plus10 = false;                  // no location variability
  bool plus20 = false;                  // no direct situation variability
  double z_T = 0, z_L = 0, z_S = 0;     // standard normal deviates of time, location, situation
  double g_minus = 0, g_plus = 0;       // frequency factors of the time variability
  int32_t warnings = 0;                 // warnings known from the record alone
};

// Every intermediate value of one evaluation of the model.
struct ItmValues {
  int n = 0;                            // number of intervals of the path
  double d_m = 0;                       // path length
  double h_m[2] = {0, 0};               // structural antenna heights above ground
  double h_sys_m = 0;                   // mean height of the middle of the path
  double N_s = 0;                       // surface refractivity, N-units
  double gamma_e_per_m = 0;             // effective earth curvature
  double theta_hzn_rad[2] = {0, 0};     // horizon elevation angles
  double d_hzn_m[2] = {0, 0};           // horizon distances
  bool terrainBlocks = false;           // the terrain (with the earth's bulge) blocks the direct ray
  double h_e_m[2] = {0, 0};             // effective antenna heights
  double delta_h_m = 0;                 // terrain irregularity (interdecile range)
  double d_hzn_s_m[2] = {0, 0};         // smooth-earth horizon distances
  double d_sML_m = 0;                   // smooth-earth maximum line-of-sight distance
  double d_ML_m = 0;                    // maximum line-of-sight distance of the path
  double theta_los_rad = 0;             // angular distance of the line-of-sight region
  double M_d_db_per_m = 0, A_d0_db = 0; // diffraction line
  double M_s_db_per_m = 0, A_s0_db = 0; // troposcatter line
  double d_x_m = 0;                     // diffraction-to-troposcatter distance
  int region = kRegionNone;
  double A_ref_db = 0;                  // reference attenuation
  double A_fs_db = 0;                   // free-space loss
  double A_var_db = 0;                  // A_ref with the variability applied (A = A_fs + A_var)
  double A_db = 0;                      // basic transmission loss
  int32_t warnings = 0;
};

// Where the deciles of the terrain irregularity lay for the previous prefix:
// bounds below the upper and above the lower decile, so that the next prefix
// only needs to order the few samples beyond them. Only speeds the search up;
// the values found are exact whatever the hint holds.
struct DeltaHHint {
  bool valid = false;
  double upperGuard = 0;  // at or below the ka-th largest sample of the last prefix
  double lowerGuard = 0;  // at or above the ka-th smallest
};

// The prefix state of one profile. Points are added in order; after point n
// has been added, prefix n (points 0..n) can be evaluated.
struct ProfileScan {
  static constexpr int kMaxPoints = kProfileMaxIntervals + 1;
  const double* z_m = nullptr;          // ground elevations of points 0..N
  double dx_m = 0;                      // spacing
  double za_m = 0;                      // transmitter antenna altitude
  int added = -1;                       // last point added
  double s_m[kMaxPoints];               // distance of point i: running sum of the spacing
  double sumZ[kMaxPoints + 1];          // sum of z over points < i
  double sumIZ[kMaxPoints + 1];         // sum of i z over points < i
  double maxZ[kMaxPoints];              // largest z over points 1..i
  static constexpr int kBlock = 16;     // points per block of blockMaxZ
  double blockMaxZ[kMaxPoints / kBlock + 1];  // largest z over points b kBlock .. (b + 1) kBlock - 1
  double blockMinZ[kMaxPoints / kBlock + 1];  // smallest z over the same points
  // Far-end scans, each whole block b: bounds on the slopes of its points
  // (from point 1 on): upper[b] >= slopeA, absUpTo[b] >= |slopeA| over blocks 0..b.
  double blockSlopeUpper[kMaxPoints / kBlock + 1];
  double blockAbsSlopeUpTo[kMaxPoints / kBlock + 1];
  double slopeA[kMaxPoints];            // (z_i - za) / s_i: tx elevation angle without the bulge
                                        // (not kept by a far-end scan)
  int hull[kMaxPoints];                 // upper envelope of the lines slopeA_i - c s_i (points 1..)
  int hullSize = 0;
  bool everyPoint = false;              // every prefix will be evaluated in turn
  bool farEndOnly = false;              // few prefixes will be evaluated: no envelope is kept, each
                                        // evaluation finds the horizon from the points (set before
                                        // adding points)
  mutable DeltaHHint deltaHHint;        // speeds the next evaluation's terrain irregularity up
};

// Step functions (one per step of the algorithm).
double InverseComplementaryNormal(double q);
bool PrepareRecordConstants(const ModelRecord& record, RecordConstants& k);
void ScanBegin(ProfileScan& scan, const double* z_m, double dx_m, double za_m);
void ScanAddPoints(ProfileScan& scan, int last);
// Whether every elevation of points 0..n (all added) lies strictly within
// +-limit_m; false for a NaN.
bool ScanElevationsWithin(const ProfileScan& scan, int n, double limit_m);
void SurfaceConstants(double N_0, double h_sys_m, double& N_s, double& gamma_e_per_m);
void FindHorizons(const ProfileScan& scan, int n, double zb_m, ItmValues& v);
// The transmitter's horizon point of a far-end scan without the envelope, or
// -1 where it must come from the envelope (see itm_profile.cpp).
int HorizonPointByMaximum(const ProfileScan& scan, int n, double qc);
void LinearLeastSquaresFit(const ProfileScan& scan, int n, double x1_m, double x2_m, double& fit0_m,
                           double& fitN_m);
double ComputeDeltaH(const double* z_m, int n, double dx_m, double x1_m, double x2_m,
                                 DeltaHHint* hint = nullptr);
void QuickPfl(const ProfileScan& scan, int n, ItmValues& v);
void LongleyRice(const RecordConstants& k, ItmValues& v);
double Variability(const RecordConstants& k, ItmValues& v);

// Evaluates prefix n (points 0..n, receiver at point n) of a scan that holds
// at least points 0..n. Fills v completely.
void EvaluatePrefix(const RecordConstants& k, const ProfileScan& scan, int n, ItmValues& v);

// The whole model on a profile in the program's layout (element 1 the number
// of intervals, element 2 the spacing, 3.. the elevations) for the record's
// inputs, far end only: used by LRnew and by tests. Returns false (v.A_db
// 1000, v.warnings with kWarnCannotCompute) where it cannot compute.
bool PointToPoint(const double* elevationProfile, const ModelRecord& record, ItmValues& v);

}  // namespace zvitm
