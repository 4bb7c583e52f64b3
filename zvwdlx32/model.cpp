// LRnew: the propagation model entry point of the maker's library. It reads
// the profile in the program's layout and the model record, runs the
// Irregular Terrain Model (model_itm.h) for the far end or for every point,
// adds the clutter losses and writes the record's outputs.
//
// Outputs of the record:
// - PathLoss = basic transmission loss of the model + UrbanLoss + ForestLoss.
// - FreeSpaceLoss = A_fs; ObstructionLoss = A_ref, the model's reference
//   attenuation relative to free space; what remains (PathLoss less the four
//   parts) is the model's variability term.
// - HorizonDistanceA/B (m), HorizonAngleA/B (rad), EffectiveCurvature (1/m)
//   are the model's d_hzn, theta_hzn and gamma_e (for a line-of-sight path the
//   model's smooth-earth values, as the model uses them).
// - PropagationModeCode: 0 when the terrain, with the earth's bulge, rises
//   above the direct ray between the antennas (beyond line of sight); else the
//   model's region (1 line of sight, 2 diffraction, 3 troposcatter), which is
//   never 0. ScatterFlag: 1 when the model used its troposcatter line, else 0.
// - WarningCode: the warning bits of model_itm.h; kWarnCannotCompute with the
//   reason where no loss could be computed (PathLoss then 1000 dB).
//
// Inputs: PointLossMode 0 asks for the loss at every point (pointLoss[i + 3]
// for point i, 0 at point 0); any other value for the far end only, the
// interval count always being the profile's own. TwoRayMode does not change
// the model. The sea-level refractivity of the record is reduced to the
// surface value over the path's mean height, as the model prescribes.
//
// Clutter (our choice of model, kept simple and documented here):
// - Terminal clutter loss by the height-gain correction of ITU-R P.452:
//   A_h = 10.25 F_fc exp(-d_k) (1 - tanh(6 (h / h_a - 0.625))) - 0.33 dB,
//   F_fc = 0.25 + 0.375 (1 + tanh(7.5 (f_GHz - 0.5))), d_k = 0.02 km, with h
//   the antenna height above ground and h_a the clutter height, floored at 0.
// - With the percentages of the record (urban or forest share of the path):
//   the receiving end's A_h with a nominal clutter of 20 m (urban) or 15 m
//   (forest), times the share.
// - Otherwise, with the land-cover tables: each end's A_h for the clutter
//   height of its point's class, times the class's density (at most 2);
//   classes 13 and 14 count as urban loss, the others as forest loss.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zvwdlx32/model.h"
#include "zvwdlx32/model_itm.h"
#include "zvwdlx32/vectorstate.h"

namespace zvitm {

namespace {

constexpr int kNoClass = 15;
constexpr double kUrbanNominalHeightM = 20.0;
constexpr double kForestNominalHeightM = 15.0;

// Resolves the antenna height above ground of one end (an altitude mark
// becomes the height over the ground elevation there).
double EndHeight(const RecordConstants& k, int end, double ground_m, int32_t& warnings) {
  double h = k.isAltitude[end] ? k.altitude_m[end] - ground_m : k.h_m[end];
  if (!k.isAltitude[end]) return h;
  int32_t bit = end == 0 ? kWarnTxHeight : kWarnRxHeight;
  if (!(h >= 1.0 && h <= 1000.0)) warnings |= bit;
  return std::min(std::max(h, 0.5), 3000.0);
}

double TerminalClutterLoss(double f_mhz, double h_m, double h_a_m) {
  if (!(h_a_m > 0.0) || !std::isfinite(h_a_m)) return 0.0;
  constexpr double d_k_km = 0.02;
  double F_fc = 0.25 + 0.375 * (1.0 + std::tanh(7.5 * (f_mhz / 1000.0 - 0.5)));
  double A_h = 10.25 * F_fc * std::exp(-d_k_km) * (1.0 - std::tanh(6.0 * (h_m / h_a_m - 0.625))) - 0.33;
  return std::max(A_h, 0.0);
}

// Urban and forest losses of one path: see the top of the file.
struct ClutterInputs {
  double urbanShare = 0, forestShare = 0;  // 0..1 from the record's percentages
  const double* height = nullptr;          // land-cover tables (16 entries) or null
  const double* density = nullptr;
  const uint8_t* cls = nullptr;            // class of point i at index i + 3, or null
};

void ClutterLosses(const ClutterInputs& c, double f_mhz, const ItmValues& v, double& urban_db, double& forest_db) {
  urban_db = 0.0;
  forest_db = 0.0;
  if (c.urbanShare > 0.0 || c.forestShare > 0.0) {
    urban_db = c.urbanShare * TerminalClutterLoss(f_mhz, v.h_m[1], kUrbanNominalHeightM);
    forest_db = c.forestShare * TerminalClutterLoss(f_mhz, v.h_m[1], kForestNominalHeightM);
    return;
  }
  if (!c.height || !c.density || !c.cls) return;
  const int points[2] = {0, v.n};
  for (int end = 0; end < 2; ++end) {
    int cls = c.cls[points[end] + 3];
    if (cls >= kNoClass) continue;
    double rho = c.density[cls];
    if (!std::isfinite(rho)) continue;
    rho = std::min(std::max(rho, 0.0), 2.0);
    double loss = rho * TerminalClutterLoss(f_mhz, v.h_m[end], c.height[cls]);
    if (cls >= 13) urban_db += loss;
    else forest_db += loss;
  }
}

// Every elevation lies strictly within +-kElevationLimitM (NaN fails).
constexpr double kElevationLimitM = 20000.0;

// Checks the profile's interval count and spacing, and its elevations when
// asked (a far-end scan checks them from its block extremes instead); returns
// the interval count or -1.
int CheckProfile(const double* profile, bool elevations) {
  double nRaw = profile[1], dx = profile[2];
  if (!(nRaw >= 0.0 && nRaw <= kProfileMaxIntervals)) return -1;
  int n = static_cast<int>(nRaw);
  if (!(dx > 0.0 && dx <= 1e6)) return -1;
  if (!elevations) return n;
  // Every elevation within +-20000 m (NaN fails): the comparisons of all
  // points are combined without branches, two at a time.
  const double* z = profile + 3;
  int i = 0;
  bool ok = true;
#if defined(__SSE2__)
  const __m128d lo = _mm_set1_pd(-kElevationLimitM), hi = _mm_set1_pd(kElevationLimitM);
  __m128d within = _mm_castsi128_pd(_mm_set1_epi32(-1));
  for (; i + 1 <= n; i += 2) {
    const __m128d v = _mm_loadu_pd(z + i);
    within = _mm_and_pd(within, _mm_and_pd(_mm_cmpgt_pd(v, lo), _mm_cmplt_pd(v, hi)));
  }
  ok = _mm_movemask_pd(within) == 3;
#endif
  for (; i <= n; ++i) ok &= z[i] > -kElevationLimitM && z[i] < kElevationLimitM;
  return ok ? n : -1;
}

void ClearOutputs(ModelRecord& r) {
  r.PathLoss = kModelFailureLossDb;
  r.HorizonDistanceA = r.HorizonDistanceB = 0.0;
  r.HorizonAngleA = r.HorizonAngleB = 0.0;
  r.EffectiveCurvature = 0.0;
  r.FreeSpaceLoss = 0.0;
  r.ObstructionLoss = 0.0;
  r.UrbanLoss = 0.0;
  r.ForestLoss = 0.0;
  r.PropagationModeCode = 0;
  r.ScatterFlag = 0;
}

}  // namespace

void EvaluatePrefix(const RecordConstants& k, const ProfileScan& scan, int n, ItmValues& v) {
  v = ItmValues{};
  v.n = n;
  v.warnings = k.warnings;
  if (n < 1) {
    v.A_db = kModelFailureLossDb;
    v.warnings |= kWarnCannotCompute | kErrProfile;
    return;
  }
  const double* z = scan.z_m;
  v.d_m = n * scan.dx_m;
  v.h_m[0] = scan.za_m - z[0];
  v.h_m[1] = EndHeight(k, 1, z[n], v.warnings);

  // Mean height of points int(0.1 n) .. n - int(0.1 n): the surface refractivity.
  int p10 = static_cast<int>(0.1 * n);
  v.h_sys_m = (scan.sumZ[n - p10 + 1] - scan.sumZ[p10]) / (n - 2 * p10 + 1);
  SurfaceConstants(k.N_0, v.h_sys_m, v.N_s, v.gamma_e_per_m);
  if (v.N_s < 250.0) v.warnings |= kWarnSurfaceRefractivity;
  if (!(v.gamma_e_per_m > 0.0)) {  // a path far below sea level: no earth curvature left
    v.A_db = kModelFailureLossDb;
    v.warnings |= kWarnCannotCompute | kErrRefractivity;
    return;
  }

  QuickPfl(scan, n, v);
  LongleyRice(k, v);
  v.A_var_db = Variability(k, v);
  v.A_fs_db = k.A_fs_f_db + 20.0 * std::log10(v.d_m / 1000.0);
  v.A_db = v.A_fs_db + v.A_var_db;
  if (!std::isfinite(v.A_db)) {
    v.A_db = kModelFailureLossDb;
    v.warnings |= kWarnCannotCompute | kErrNumeric;
  }
}

namespace {

// The record's constants of the last call on this thread. A study calls the
// model for every cell with the same record inputs, and the constants (cube
// roots, ground impedance, normal deviates, climate factors) follow from
// those inputs alone: they are kept with the bytes of every member the
// preparation reads, FrequencyMHz to SituationPercent, and reused while
// these bytes are the same.
constexpr size_t kRecordInputBytes = offsetof(ModelRecord, TwoRayMode);
static_assert(offsetof(ModelRecord, FrequencyMHz) == 0 &&
                  kRecordInputBytes == offsetof(ModelRecord, SituationPercent) + sizeof(double),
              "the record's inputs lead the record");

struct RecordConstantsMemo {
  bool valid = false;
  bool ok = false;
  unsigned char key[kRecordInputBytes] = {};
  RecordConstants k;
};

bool PrepareRecordConstantsKept(const ModelRecord& record, RecordConstants& k) {
  static thread_local RecordConstantsMemo memo;
  if (!memo.valid || std::memcmp(memo.key, &record, kRecordInputBytes) != 0) {
    memo.valid = false;
    memo.ok = PrepareRecordConstants(record, memo.k);
    std::memcpy(memo.key, &record, kRecordInputBytes);
    memo.valid = true;
  }
  k = memo.k;
  return memo.ok;
}

// Where the deciles of the terrain irregularity lay in the last far-end call
// on this thread. The cells of a study follow each other across the map, and
// the next cell's path has much the same spread of heights: its deciles are
// then found among the few samples beyond these bounds. Only the speed
// depends on it (ComputeDeltaH finds the exact values whatever it holds).
DeltaHHint& LastFarEndDeltaHHint() {
  static thread_local DeltaHHint hint;
  return hint;
}

}  // namespace

// Shared part of LRnew and PointToPoint: checks, constants and the scan set-up;
// for the far end (farEnd) also the scan of every point, which checks the
// elevations on its way (the same verdict as checking them first). Returns
// the interval count, or -1 with v filled as a failure.
static int Prepare(const double* profile, const ModelRecord& record, bool farEnd, RecordConstants& k,
                   ProfileScan& scan, ItmValues& v) {
  v = ItmValues{};
  bool ok = PrepareRecordConstantsKept(record, k);
  v.warnings = k.warnings;
  int n = CheckProfile(profile, !farEnd || !ok);
  if (n < 0) v.warnings |= kWarnCannotCompute | kErrProfile;
  if (!ok || n < 0) {
    v.A_db = kModelFailureLossDb;
    return -1;
  }
  const double* z = profile + 3;
  k.h_m[0] = EndHeight(k, 0, z[0], k.warnings);
  k.isAltitude[0] = false;  // resolved once: the transmitter's point never moves
  ScanBegin(scan, z, profile[2], z[0] + k.h_m[0]);
  if (farEnd) {
    scan.farEndOnly = true;
    ScanAddPoints(scan, n);
    if (!ScanElevationsWithin(scan, n, kElevationLimitM)) {
      v.warnings |= kWarnCannotCompute | kErrProfile;
      v.A_db = kModelFailureLossDb;
      return -1;
    }
  }
  return n;
}

bool PointToPoint(const double* elevationProfile, const ModelRecord& record, ItmValues& v) {
  RecordConstants k;
  ProfileScan scan;
  int n = Prepare(elevationProfile, record, true, k, scan, v);
  if (n < 0) return false;
  EvaluatePrefix(k, scan, n, v);
  return (v.warnings & kWarnCannotCompute) == 0;
}

}  // namespace zvitm

using namespace zvitm;

void LRnew(const double* elevationProfile, double* pointLoss, const double* clutterHeight,
           const double* clutterDensity, const uint8_t* landCover, ModelRecord* record) {
  ClearUpperVectorHalves();
  if (!record) return;
  ModelRecord& r = *record;
  ClutterInputs clutter;
  auto share = [](double pct) { return std::isfinite(pct) ? std::min(std::max(pct, 0.0), 100.0) / 100.0 : 0.0; };
  clutter.urbanShare = share(r.UrbanLoss);  // inputs read before the outputs are cleared
  clutter.forestShare = share(r.ForestLoss);
  ClearOutputs(r);
  clutter.height = clutterHeight;
  clutter.density = clutterDensity;
  clutter.cls = landCover;
  if (!elevationProfile) {
    r.WarningCode = kWarnCannotCompute | kErrProfile;
    return;
  }

  RecordConstants k;
  ProfileScan scan;
  ItmValues v;
  const bool everyPoint = r.PointLossMode == 0 && pointLoss != nullptr;
  int n = Prepare(elevationProfile, r, !everyPoint, k, scan, v);
  if (n < 0) {
    r.WarningCode = v.warnings;
    if (everyPoint) {
      double nRaw = elevationProfile[1];
      int last = nRaw >= 0.0 && nRaw <= kProfileMaxIntervals ? static_cast<int>(nRaw) : -1;
      for (int i = 0; i <= last; ++i) pointLoss[i + 3] = i == 0 ? 0.0 : kModelFailureLossDb;
    }
    return;
  }

  double urban_db = 0, forest_db = 0;
  if (everyPoint) {
    // Loss at every point: prefix i is the path from point 0 to point i with
    // the receiving antenna at point i; the scan grows one point at a time.
    scan.everyPoint = true;
    ScanAddPoints(scan, 0);
    pointLoss[3] = 0.0;
    if (n == 0) EvaluatePrefix(k, scan, 0, v);  // no path: cannot compute
    for (int i = 1; i <= n; ++i) {
      ScanAddPoints(scan, i);
      EvaluatePrefix(k, scan, i, v);
      if ((v.warnings & kWarnCannotCompute) == 0) ClutterLosses(clutter, k.f_mhz, v, urban_db, forest_db);
      else urban_db = forest_db = 0.0;
      pointLoss[i + 3] = v.A_db + urban_db + forest_db;
    }
  } else {
    scan.deltaHHint = LastFarEndDeltaHHint();
    EvaluatePrefix(k, scan, n, v);
    LastFarEndDeltaHHint() = scan.deltaHHint;
    if ((v.warnings & kWarnCannotCompute) == 0) ClutterLosses(clutter, k.f_mhz, v, urban_db, forest_db);
  }

  r.WarningCode = v.warnings;
  if (v.warnings & kWarnCannotCompute) return;
  r.PathLoss = v.A_db + urban_db + forest_db;
  r.UrbanLoss = urban_db;
  r.ForestLoss = forest_db;
  r.FreeSpaceLoss = v.A_fs_db;
  r.ObstructionLoss = v.A_ref_db;
  r.HorizonDistanceA = v.d_hzn_m[0];
  r.HorizonDistanceB = v.d_hzn_m[1];
  r.HorizonAngleA = v.theta_hzn_rad[0];
  r.HorizonAngleB = v.theta_hzn_rad[1];
  r.EffectiveCurvature = v.gamma_e_per_m;
  r.PropagationModeCode = v.terrainBlocks ? 0 : v.region;
  r.ScatterFlag = v.region == kRegionTroposcatter ? 1 : 0;
}
