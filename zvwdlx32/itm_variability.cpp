// Variability: the reference attenuation turned into the quantile asked for
// in time, locations and situations, for the four variability modes and the
// +10 / +20 options (the algorithm's avar).
#include <algorithm>
#include <cmath>

#include "zvwdlx32/model_itm.h"

namespace zvitm {

namespace {

// Climate curves of distance (avar): V_med, sigma_T-, sigma_T+.
struct ClimateCurve {
  // The c members are levels in dB, the x members distances in metres.
  double c1, c2, x1, x2, x3;
};
// Each table is indexed by climate - 1.
constexpr ClimateCurve kAllYear[7] = {
    {-9.67, 12.7, 144.9e3, 190.3e3, 133.8e3}, {-0.62, 9.19, 228.9e3, 205.2e3, 143.6e3},
    {1.26, 15.5, 262.6e3, 185.2e3, 99.8e3},   {-9.21, 9.05, 84.1e3, 101.1e3, 98.6e3},
    {-0.62, 9.19, 228.9e3, 205.2e3, 143.6e3}, {-0.39, 2.86, 141.7e3, 315.9e3, 167.4e3},
    {3.15, 857.9, 2222.e3, 164.8e3, 116.3e3}};
constexpr ClimateCurve kBelowMedian[7] = {
    {2.13, 159.5, 762.2e3, 123.6e3, 94.5e3},  {2.66, 7.67, 100.4e3, 172.5e3, 136.4e3},
    {6.11, 6.65, 138.2e3, 242.2e3, 178.6e3},  {1.98, 13.11, 139.1e3, 132.7e3, 193.5e3},
    {2.68, 7.16, 93.7e3, 186.8e3, 133.5e3},   {6.86, 10.38, 187.8e3, 169.6e3, 108.9e3},
    {8.51, 169.8, 609.8e3, 119.9e3, 106.6e3}};
constexpr ClimateCurve kAboveMedian[7] = {
    {2.11, 102.3, 636.9e3, 134.8e3, 95.6e3},  {6.87, 15.53, 138.7e3, 143.7e3, 98.6e3},
    {10.08, 9.60, 165.3e3, 225.7e3, 129.7e3}, {3.68, 159.3, 464.4e3, 93.1e3, 94.2e3},
    {4.75, 8.12, 93.2e3, 135.9e3, 113.4e3},   {8.58, 13.97, 216.0e3, 152.0e3, 122.7e3},
    {8.43, 8.19, 136.2e3, 188.5e3, 122.9e3}};
constexpr double kC_D[7] = {1.224, 0.801, 1.380, 1.000, 1.224, 1.518, 1.518};
constexpr double kZ_D[7] = {1.282, 2.161, 1.282, 20.0, 1.282, 1.282, 1.282};

// The last factor is 0 at zero distance, one half at x1, and tends to 1 beyond it. The c2 term is
// a bump on c1, highest at x2 with half its height at x2 +- x3.
double Curve(const ClimateCurve& c, double d_e_m) {
  double r1 = (d_e_m - c.x2) / c.x3;
  double r2 = d_e_m / c.x1;
  return (c.c1 + c.c2 / (1.0 + r1 * r1)) * (r2 * r2) / (1.0 + r2 * r2);
}

}  // namespace

// Returns A_var = A_ref - V_med - Y_R - Y_S with the soft floor below 0 dB,
// so that the loss is A = A_fs + A_var.
double Variability(const RecordConstants& k, ItmValues& v) {
  // Requires climate 1 to 7; other values would index outside the tables.
  const int c = k.climate - 1;
  const double wn = k.wn_per_m;
  // Effective distance d_e (avar): a_9000 = 9000 km.
  double d_ex_m = std::sqrt(18e6 * v.h_e_m[0]) + std::sqrt(18e6 * v.h_e_m[1]) + k.d_scatter_m;
  // Both branches give 130 km at d_ex, so the curves see no jump. With d_ex = 100 km, a 50 km path
  // counts as 65 km and a 150 km path as 180 km.
  double d_e_m = v.d_m < d_ex_m ? 130e3 * v.d_m / d_ex_m : 130e3 + v.d_m - d_ex_m;

  double V_med_db = Curve(kAllYear[c], d_e_m);
  double sigma_T_minus = Curve(kBelowMedian[c], d_e_m) * k.g_minus;
  double sigma_T_plus = Curve(kAboveMedian[c], d_e_m) * k.g_plus;
  double sigma_TD = kC_D[c] * sigma_T_plus;
  // Chosen so that sigma_TD + tgtd / z_T equals sigma_T_plus at z_T = kZ_D; beyond it Y_T grows
  // linearly with slope sigma_TD.
  double tgtd = (sigma_T_plus - sigma_TD) * kZ_D[c];

  double sigma_L_db = 0.0;
  if (!k.plus10) {
    double q = (1.0 - 0.8 * std::exp(-v.d_m / 50e3)) * v.delta_h_m * wn;
    // Saturates towards 10 dB; q = 13 gives 5 dB.
    sigma_L_db = 10.0 * q / (q + 13.0);
  }
  double sigma_S_sq = 0.0;
  if (!k.plus20) {
    // Falls from 8 dB at zero distance to 5 dB far out.
    double s = 5.0 + 3.0 * std::exp(-d_e_m / 100e3);
    sigma_S_sq = s * s;
  }

  const double z_T = k.z_T, z_L = k.z_L, z_S = k.z_S;
  double sigma_T_db;
  if (z_T < 0.0) sigma_T_db = sigma_T_minus;
  else if (z_T <= kZ_D[c]) sigma_T_db = sigma_T_plus;
  else sigma_T_db = sigma_TD + tgtd / z_T;

  double Y_T = sigma_T_db * z_T, Y_L = sigma_L_db * z_L;
  double vs = sigma_S_sq + Y_T * Y_T / (7.8 + z_S * z_S) + Y_L * Y_L / (24.0 + z_S * z_S);
  double Y_R_db, sigma_c_db;
  // The mode decides which deviations shift the result directly through Y_R and which are pooled
  // in sigma_c, to be scaled by z_S.
  switch (k.mdvar) {
    case 0:  // single message
      Y_R_db = 0.0;
      sigma_c_db = std::sqrt(sigma_T_db * sigma_T_db + sigma_L_db * sigma_L_db + vs);
      break;
    case 1:  // accidental
      Y_R_db = Y_T;
      sigma_c_db = std::sqrt(sigma_L_db * sigma_L_db + vs);
      break;
    case 2:  // mobile
      Y_R_db = std::sqrt(sigma_T_db * sigma_T_db + sigma_L_db * sigma_L_db) * z_T;
      sigma_c_db = std::sqrt(vs);
      break;
    default:  // broadcast
      Y_R_db = Y_T + Y_L;
      sigma_c_db = std::sqrt(vs);
      break;
  }
  double A_var_db = v.A_ref_db - V_med_db - Y_R_db - sigma_c_db * z_S;
  // The factor is 1 at 0 dB and tends to 1/10, so the curve joins smoothly and large gains are
  // compressed: -10 dB becomes -10 * 39 / 129, about -3.0 dB.
  if (A_var_db < 0.0) A_var_db = A_var_db * (29.0 - A_var_db) / (29.0 - 10.0 * A_var_db);
  return A_var_db;
}

}  // namespace zvitm
