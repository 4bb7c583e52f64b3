// Preparation of the constants: those that depend only on the record (wave
// number, ground impedance, the variability deviates and climate factors) and
// the surface refractivity and effective curvature of one path.
#include <cmath>

#include "zvwdlx32/model_itm.h"

namespace zvitm {

namespace {

bool Within(double x, double lo, double hi) { return x >= lo && x <= hi; }  // false for NaN

}  // namespace

// Inverse of the complementary standard normal distribution, Q^-1(q), by the
// rational approximation of Abramowitz and Stegun 26.2.23 (|error| < 4.5e-4).
double InverseComplementaryNormal(double q) {
  constexpr double c0 = 2.515516, c1 = 0.802853, c2 = 0.010328;
  constexpr double d1 = 1.432788, d2 = 0.189269, d3 = 0.001308;
  double x = q > 0.5 ? 1.0 - q : q;
  double T_x = std::sqrt(-2.0 * std::log(x));
  double zeta_x = ((c2 * T_x + c1) * T_x + c0) / (((d3 * T_x + d2) * T_x + d1) * T_x + 1.0);
  double Q_q = T_x - zeta_x;
  return q > 0.5 ? -Q_q : Q_q;
}

// Validates the record's inputs once and derives what does not depend on the
// profile. Out-of-domain inputs set an error bit (with kWarnCannotCompute) and
// make the function return false; inputs near the limits only set warnings.
bool PrepareRecordConstants(const ModelRecord& record, RecordConstants& k) {
  k = RecordConstants{};
  int32_t errors = 0;

  k.f_mhz = record.FrequencyMHz;
  if (!Within(k.f_mhz, 20.0, 20000.0)) errors |= kErrFrequency;
  else if (k.f_mhz < 40.0 || k.f_mhz > 10000.0) k.warnings |= kWarnFrequency;
  k.wn_per_m = k.f_mhz / 47.7;
  k.f_third = std::cbrt(k.f_mhz);
  k.d_scatter_m = std::cbrt(575.7e12 / k.wn_per_m);
  k.A_fs_f_db = 32.45 + 20.0 * std::log10(k.f_mhz);
  k.ln_f = std::log(k.f_mhz);

  k.N_0 = record.SurfaceRefractivity;
  if (!Within(k.N_0, 250.0, 400.0)) errors |= kErrRefractivity;

  double epsilon = record.GroundPermittivity, sigma_S_per_m = record.GroundConductivity;
  if (!(epsilon >= 1.0) || !std::isfinite(epsilon) || !(sigma_S_per_m > 0.0) || !std::isfinite(sigma_S_per_m))
    errors |= kErrGround;
  if (record.Polarization != 0 && record.Polarization != 1) errors |= kErrPolarization;
  if (record.Climate < 1 || record.Climate > 7) errors |= kErrClimate;
  k.climate = record.Climate;

  // Antenna heights: above 99999 the height is an altitude above sea level
  // plus 100000; the height above ground then follows from the profile.
  const double heights[2] = {record.AntennaHeightA, record.AntennaHeightB};
  for (int j = 0; j < 2; ++j) {
    double h = heights[j];
    if (h > kAltitudeMarkM - 1.0 && std::isfinite(h)) {
      k.isAltitude[j] = true;
      k.altitude_m[j] = h - kAltitudeMarkM;
      if (!Within(k.altitude_m[j], -1000.0, 20000.0)) errors |= kErrHeight;
    } else {
      k.h_m[j] = h;
      if (!Within(h, 0.5, 3000.0)) errors |= kErrHeight;
      else if (h < 1.0 || h > 1000.0) k.warnings |= (j == 0 ? kWarnTxHeight : kWarnRxHeight);
    }
  }

  // Variability mode: the hundreds select the urban or forest input (read by
  // LRnew), +20 drops the direct situation variability, +10 the location one.
  int mode = record.VariabilityMode;
  if (mode < 0) errors |= kErrVariabilityMode;
  mode %= 100;
  if (mode >= 20) { k.plus20 = true; mode -= 20; }
  if (mode >= 10) { k.plus10 = true; mode -= 10; }
  if (mode < 0 || mode > 3) errors |= kErrVariabilityMode;
  k.mdvar = mode;

  const double pct[3] = {record.TimePercent, record.LocationPercent, record.SituationPercent};
  for (double p : pct)
    if (!(p > 0.0 && p < 100.0)) errors |= kErrPercent;

  if (errors != 0) {
    k.warnings |= errors | kWarnCannotCompute;
    return false;
  }

  // Ground transfer impedance Z_g (the algorithm's qlrps): eps_r' = eps + i 18000 sigma / f.
  std::complex<double> ep_r(epsilon, 18000.0 * sigma_S_per_m / k.f_mhz);
  k.Z_g = std::sqrt(ep_r - 1.0);
  if (record.Polarization == 1) k.Z_g = k.Z_g / ep_r;

  // Standard normal deviates; the mode decides which of them count.
  k.z_T = InverseComplementaryNormal(record.TimePercent / 100.0);
  k.z_L = InverseComplementaryNormal(record.LocationPercent / 100.0);
  k.z_S = InverseComplementaryNormal(record.SituationPercent / 100.0);
  switch (k.mdvar) {
    case 0: k.z_T = k.z_S; k.z_L = k.z_S; break;  // single message
    case 1: k.z_L = k.z_S; break;                 // accidental
    case 2: k.z_L = k.z_T; break;                 // mobile
    default: break;                               // broadcast
  }
  if (std::fabs(k.z_T) > 3.1 || std::fabs(k.z_L) > 3.1 || std::fabs(k.z_S) > 3.1)
    k.warnings |= kWarnExtremeVariability;

  // Frequency factors g-(f), g+(f) of the time variability (the algorithm's avar).
  static constexpr double bfm1[7] = {1.0, 1.0, 1.0, 1.0, 0.92, 1.0, 1.0};
  static constexpr double bfm2[7] = {0.0, 0.0, 0.0, 0.0, 0.25, 0.0, 0.0};
  static constexpr double bfm3[7] = {0.0, 0.0, 0.0, 0.0, 1.77, 0.0, 0.0};
  static constexpr double bfp1[7] = {1.0, 0.93, 1.0, 0.93, 0.93, 1.0, 1.0};
  static constexpr double bfp2[7] = {0.0, 0.31, 0.0, 0.19, 0.31, 0.0, 0.0};
  static constexpr double bfp3[7] = {0.0, 2.00, 0.0, 1.79, 2.00, 0.0, 0.0};
  int c = k.climate - 1;
  double q = std::log(0.133 * k.wn_per_m);
  k.g_minus = bfm1[c] + bfm2[c] / ((bfm3[c] * q) * (bfm3[c] * q) + 1.0);
  k.g_plus = bfp1[c] + bfp2[c] / ((bfp3[c] * q) * (bfp3[c] * q) + 1.0);
  return true;
}

// Surface refractivity from the sea-level value over the path's mean height,
// N_s = N_0 exp(-h_sys / 9460 m), and the effective earth curvature
// gamma_e = gamma_a (1 - 0.04665 exp(N_s / 179.3)) (qlrps).
void SurfaceConstants(double N_0, double h_sys_m, double& N_s, double& gamma_e_per_m) {
  constexpr double gamma_a_per_m = 157e-9;  // actual earth curvature
  N_s = h_sys_m == 0.0 ? N_0 : N_0 * std::exp(-h_sys_m / 9460.0);
  gamma_e_per_m = gamma_a_per_m * (1.0 - 0.04665 * std::exp(N_s / 179.3));
}

}  // namespace zvitm
