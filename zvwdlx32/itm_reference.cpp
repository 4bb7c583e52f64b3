// Reference attenuation A_ref relative to free space: line-of-sight,
// diffraction and troposcatter regions (the
// algorithm's lrprop with its adiff, alos and ascat).
#include <algorithm>
#include <cmath>

#include "zvwdlx32/model_itm.h"

namespace zvitm {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSqrt2 = 1.41421356237309504880;

double Dim(double a, double b) { return a > b ? a - b : 0.0; }

double Pow6(double x) {
  double x3 = x * x * x;
  return x3 * x3;
}

// Terrain roughness at distance d: delta_h(d) = (1 - 0.8 exp(-d / 50 km)) delta_h.
double TerrainRoughness(double d_m, double delta_h_m) { return (1.0 - 0.8 * std::exp(-d_m / 50e3)) * delta_h_m; }

// RMS deviation of the terrain in the first Fresnel zone: sigma_h = 0.78 delta_h exp(-(delta_h / 16)^(1/4)).
double SigmaH(double delta_h_m) { return 0.78 * delta_h_m * std::exp(-std::sqrt(std::sqrt(delta_h_m / 16.0))); }

// Knife-edge attenuation A(v, 0) from v^2 (the algorithm's aknfe).
double FresnelIntegral(double v2) {
  if (v2 < 5.76) return 6.02 + 9.11 * std::sqrt(v2) - 1.27 * v2;
  return 12.953 + 10.0 * std::log10(v2);
}

// Height-gain function F(x, K) of smooth-earth diffraction (the algorithm's fht).
double HeightFunction(double x_km, double K) {
  if (x_km < 200.0) {
    double w = -std::log(K);
    if (K < 1e-5 || x_km * w * w * w > 5495.0) {
      double result = -117.0;
      if (x_km > 1.0) result += 17.372 * std::log(x_km);
      return result;
    }
    return 2.5e-5 * x_km * x_km / K - 8.686 * w - 15.0;
  }
  double result = 0.05751 * x_km - 4.343 * std::log(x_km);
  if (x_km < 2000.0) {
    double w = 0.0134 * x_km * std::exp(-0.005 * x_km);
    result = (1.0 - w) * result + w * (17.372 * std::log(x_km) - 117.0);
  }
  return result;
}

// Knife-edge diffraction over the two horizons (adiff).
double KnifeEdgeDiffraction(double d_m, double f_mhz, double a_e_m, double theta_los, const double d_hzn_m[2]) {
  double d_ML_m = d_hzn_m[0] + d_hzn_m[1];
  double theta_nlos = d_m / a_e_m - theta_los;
  double d_nlos_m = d_m - d_ML_m;
  double common = 0.0795775 * (f_mhz / 47.7) * theta_nlos * theta_nlos;
  double v_1 = common * d_hzn_m[0] * d_nlos_m / (d_nlos_m + d_hzn_m[0]);
  double v_2 = common * d_hzn_m[1] * d_nlos_m / (d_nlos_m + d_hzn_m[1]);
  return FresnelIntegral(v_1) + FresnelIntegral(v_2);
}

// The parts of the diffraction attenuation that depend on the path but not
// on the distance it is evaluated at (the reference code's adiff(0, ...)).
struct DiffractionSetup {
  double a_e_m = 0;       // effective earth radius
  double f_third = 0;     // f^(1/3), MHz^(1/3)
  double abs_Z_g = 0;
  double x_hzn_km = 0;    // x of the two horizon radii (three-radii method), summed
  double F_x_db = 0;      // height-gain terms of the two horizons
  double A_fo_db = 0;     // clutter factor
  double term1 = 0;       // sqrt(1 + (h_e1 h_e2 - h1 h2) / (h1 h2 + 10))
};

constexpr double a_0_m = 6370e3;  // actual earth radius of the three-radii method

DiffractionSetup PrepareDiffraction(const RecordConstants& k, const ItmValues& v) {
  const double f_mhz = k.f_mhz;
  DiffractionSetup ds;
  ds.a_e_m = 1.0 / v.gamma_e_per_m;
  ds.f_third = k.f_third;
  ds.abs_Z_g = std::abs(k.Z_g);
  // Horizon radii a = d_hzn^2 / (2 h_e) and their three-radii terms (adiff).
  for (int i = 0; i < 2; ++i) {
    double a_m = 0.5 * v.d_hzn_m[i] * v.d_hzn_m[i] / v.h_e_m[i];
    double C_0 = std::cbrt((4.0 / 3.0) * a_0_m / a_m);
    double K = 0.017778 * C_0 / ds.f_third / ds.abs_Z_g;
    double x_km = (1.607 - K) * C_0 * C_0 * ds.f_third * (v.d_hzn_m[i] / 1000.0);
    ds.x_hzn_km += x_km;
    ds.F_x_db += HeightFunction(x_km, K);
  }
  double sigma_h_d_m = SigmaH(TerrainRoughness(v.d_sML_m, v.delta_h_m));
  ds.A_fo_db = std::min(15.0, 5.0 * std::log10(1.0 + 1e-5 * v.h_m[0] * v.h_m[1] * f_mhz * sigma_h_d_m));
  double q = v.h_m[0] * v.h_m[1];
  double qk = v.h_e_m[0] * v.h_e_m[1] - q;
  q += 10.0;  // point-to-point
  ds.term1 = std::sqrt(1.0 + qk / q);
  return ds;
}

// Smooth-earth (rounded) diffraction by the three-radii method (adiff).
double SmoothEarthDiffraction(double d_m, const DiffractionSetup& ds, const ItmValues& v) {
  double theta_nlos = d_m / ds.a_e_m - v.theta_los_rad;
  double d_ML_m = v.d_hzn_m[0] + v.d_hzn_m[1];
  double a_m = (d_m - d_ML_m) / theta_nlos;  // radius of the path between the horizons
  double d_km = a_m * theta_nlos / 1000.0;
  double C_0 = std::cbrt((4.0 / 3.0) * a_0_m / a_m);
  double K = 0.017778 * C_0 / ds.f_third / ds.abs_Z_g;
  double x_km = (1.607 - K) * C_0 * C_0 * ds.f_third * d_km + ds.x_hzn_km;
  double G_x_db = 0.05751 * x_km - 10.0 * std::log10(x_km);
  return G_x_db - ds.F_x_db - 20.0;
}

// Diffraction attenuation: knife-edge and smooth-earth weighted by the terrain,
// plus the clutter factor A_fo (adiff).
double DiffractionLoss(double d_m, const DiffractionSetup& ds, const ItmValues& v, double f_mhz) {
  double A_k_db = KnifeEdgeDiffraction(d_m, f_mhz, ds.a_e_m, v.theta_los_rad, v.d_hzn_m);
  double A_se_db = SmoothEarthDiffraction(d_m, ds, v);
  double delta_h_d_m = TerrainRoughness(d_m, v.delta_h_m);
  double q = (ds.term1 + (-v.theta_los_rad * ds.a_e_m + v.d_ML_m) / d_m) *
             std::min(delta_h_d_m * f_mhz / 47.7, 6283.2);
  double w = 25.1 / (25.1 + std::sqrt(q));
  return w * A_se_db + (1.0 - w) * A_k_db + ds.A_fo_db;
}

// Line-of-sight attenuation: two-ray with a rough-earth reflection, blended
// with the extended diffraction line (alos).
double LineOfSightLoss(double d_m, const ItmValues& v, double f_mhz, std::complex<double> Z_g) {
  double sigma_h_d_m = SigmaH(TerrainRoughness(d_m, v.delta_h_m));
  double wn = f_mhz / 47.7;
  double sum_h_e = v.h_e_m[0] + v.h_e_m[1];
  double sin_psi = sum_h_e / std::sqrt(d_m * d_m + sum_h_e * sum_h_e);
  // Rough-earth reflection coefficient R_e = (sin_psi - Z_g) / (sin_psi + Z_g) exp(-k sigma_h sin_psi).
  std::complex<double> num = sin_psi - Z_g, den = sin_psi + Z_g;
  double scale = std::exp(-std::min(10.0, wn * sigma_h_d_m * sin_psi)) / std::norm(den);
  std::complex<double> R_e((num.real() * den.real() + num.imag() * den.imag()) * scale,
                           (num.imag() * den.real() - num.real() * den.imag()) * scale);
  double q = std::norm(R_e);
  if (q < 0.25 || q < sin_psi) R_e = R_e * std::sqrt(sin_psi / q);
  double delta_phi = wn * 2.0 * v.h_e_m[0] * v.h_e_m[1] / d_m;
  if (delta_phi > kPi / 2.0) delta_phi = kPi - (kPi / 2.0) * (kPi / 2.0) / delta_phi;
  std::complex<double> rr = std::complex<double>(std::cos(delta_phi), -std::sin(delta_phi)) + R_e;
  double A_t_db = -10.0 * std::log10(std::norm(rr));
  double A_d_db = v.M_d_db_per_m * d_m + v.A_d0_db;
  double w = 1.0 / (1.0 + f_mhz * v.delta_h_m / std::max(10e3, v.d_sML_m));
  return w * A_t_db + (1.0 - w) * A_d_db;
}

// H_0 of the troposcatter frequency gain (the algorithm's h0f).
double H0Function(double r, double eta_s) {
  static constexpr double a[5] = {25.0, 80.0, 177.0, 395.0, 705.0};
  static constexpr double b[5] = {24.0, 45.0, 68.0, 80.0, 105.0};
  int i = static_cast<int>(eta_s);
  double q;
  if (i <= 0) {
    i = 1;
    q = 0.0;
  } else if (i >= 5) {
    i = 5;
    q = 0.0;
  } else {
    q = eta_s - i;
  }
  double x = (1.0 / r) * (1.0 / r);
  double result = 10.0 * std::log10((a[i - 1] * x + b[i - 1]) * x + 1.0);
  if (q != 0.0) result = (1.0 - q) * result + q * 10.0 * std::log10((a[i] * x + b[i]) * x + 1.0);
  return result;
}

// The attenuation function F(theta d) of troposcatter (the algorithm's ahd).
double FFunction(double td) {
  static constexpr double a[3] = {133.4, 104.6, 71.8};
  static constexpr double b[3] = {0.332e-3, 0.212e-3, 0.157e-3};
  static constexpr double c[3] = {-10.0, -2.5, 5.0};
  int i = td <= 10e3 ? 0 : (td <= 70e3 ? 1 : 2);
  return a[i] + b[i] * td + c[i] * std::log10(td);
}

// Troposcatter attenuation at distance d (ascat). h0 carries the
// frequency gain between the two calls of one path (start below 0); returns
// 1001 where the scatter geometry is out of range.
double TroposcatterLoss(double d_m, const ItmValues& v, double f_mhz, double& h0_db) {
  double a_e_m = 1.0 / v.gamma_e_per_m;
  double wn = f_mhz / 47.7;
  double H_0_db;
  if (h0_db > 15.0) {
    H_0_db = h0_db;
  } else {
    double ad_m = v.d_hzn_m[0] - v.d_hzn_m[1];
    double rr = v.h_e_m[1] / v.h_e_m[0];
    if (ad_m < 0.0) {
      ad_m = -ad_m;
      rr = 1.0 / rr;
    }
    double theta = v.theta_hzn_rad[0] + v.theta_hzn_rad[1] + d_m / a_e_m;
    double r_1 = 2.0 * wn * theta * v.h_e_m[0];
    double r_2 = 2.0 * wn * theta * v.h_e_m[1];
    if (r_1 < 0.2 && r_2 < 0.2) return 1001.0;
    double s = (d_m - ad_m) / (d_m + ad_m);
    double q = std::min(std::max(0.1, rr / s), 10.0);
    s = std::max(0.1, s);
    double h_0_m = (d_m - ad_m) * (d_m + ad_m) * theta * 0.25 / d_m;
    double N_s = v.N_s;
    double eta_s = (h_0_m / 1755.6) *
                   (1.0 + (0.031 - N_s * 2.32e-3 + N_s * N_s * 5.67e-6) *
                              std::exp(-Pow6(std::min(1.7, h_0_m / 8e3))));
    double eta_s1 = std::max(eta_s, 1.0);
    double H_00_db = (H0Function(r_1, eta_s1) + H0Function(r_2, eta_s1)) / 2.0;
    double Delta_H_0_db = std::min(H_00_db, 6.0 * (0.6 - std::log10(eta_s1)) * std::log10(s) * std::log10(q));
    H_0_db = Dim(H_00_db + Delta_H_0_db, 0.0);
    if (eta_s < 1.0)
      H_0_db = eta_s * H_0_db + (1.0 - eta_s) * 10.0 *
                                    std::log10((1.0 + kSqrt2 / r_1) * (1.0 + kSqrt2 / r_2) *
                                               (1.0 + kSqrt2 / r_1) * (1.0 + kSqrt2 / r_2) * (r_1 + r_2) /
                                               (r_1 + r_2 + 2.0 * kSqrt2));
    if (H_0_db > 15.0 && h0_db >= 0.0) H_0_db = h0_db;
  }
  h0_db = H_0_db;
  double th = d_m / a_e_m - v.theta_los_rad;
  return FFunction(th * d_m) + 10.0 * std::log10(f_mhz * th * th * th * th) -
         0.1 * (v.N_s - 301.0) * std::exp(-th * d_m / 40e3) + H_0_db;
}

}  // namespace

// Reference attenuation of the path and the region it falls in; sets the
// distance and horizon warnings (lrprop).
void LongleyRice(const RecordConstants& k, ItmValues& v) {
  const double f_mhz = k.f_mhz;
  const double d_m = v.d_m;
  const double a_e_m = 1.0 / v.gamma_e_per_m;

  for (int i = 0; i < 2; ++i) v.d_hzn_s_m[i] = std::sqrt(2.0 * v.h_e_m[i] * a_e_m);
  v.d_ML_m = v.d_hzn_m[0] + v.d_hzn_m[1];
  v.d_sML_m = v.d_hzn_s_m[0] + v.d_hzn_s_m[1];
  v.theta_los_rad = -std::max(v.theta_hzn_rad[0] + v.theta_hzn_rad[1], -v.d_ML_m / a_e_m);

  for (int i = 0; i < 2; ++i) {
    if (std::fabs(v.theta_hzn_rad[i]) > 200e-3) v.warnings |= (i == 0 ? kWarnTxHorizonAngle : kWarnRxHorizonAngle);
    if (v.d_hzn_m[i] < 0.1 * v.d_hzn_s_m[i]) v.warnings |= (i == 0 ? kWarnTxHorizonNear : kWarnRxHorizonNear);
    if (v.d_hzn_m[i] > 3.0 * v.d_hzn_s_m[i]) v.warnings |= (i == 0 ? kWarnTxHorizonFar : kWarnRxHorizonFar);
  }

  // Diffraction line through two distances beyond the horizons (lrprop).
  double scale_m = std::cbrt(a_e_m * a_e_m / f_mhz);
  double d_3_m = std::max(v.d_sML_m, v.d_ML_m + 5.0 * scale_m);
  double d_4_m = d_3_m + 10.0 * scale_m;
  DiffractionSetup ds = PrepareDiffraction(k, v);
  double A_3_db = DiffractionLoss(d_3_m, ds, v, f_mhz);
  double A_4_db = DiffractionLoss(d_4_m, ds, v, f_mhz);
  v.M_d_db_per_m = (A_4_db - A_3_db) / (d_4_m - d_3_m);
  v.A_d0_db = A_3_db - v.M_d_db_per_m * d_3_m;

  double d_min_m = std::fabs(v.h_e_m[0] - v.h_e_m[1]) / 200e-3;
  if (d_m < d_min_m) v.warnings |= kWarnDistanceSmall;
  if (d_m < 1e3) v.warnings |= kWarnDistanceTooSmall;
  if (d_m > 1000e3) v.warnings |= kWarnDistanceLarge;
  if (d_m > 2000e3) v.warnings |= kWarnDistanceTooLarge;

  if (d_m < v.d_sML_m) {
    // Line-of-sight region: A_ref = A_el + k_1 d + k_2 ln(d) fitted to the
    // two-ray loss at d_0, d_1 and the diffraction line at d_sML (lrprop).
    double A_sML_db = v.M_d_db_per_m * v.d_sML_m + v.A_d0_db;
    double d_0_m = 0.04 * f_mhz * v.h_e_m[0] * v.h_e_m[1];
    double d_1_m;
    if (v.A_d0_db >= 0.0) {
      d_0_m = std::min(d_0_m, 0.5 * v.d_ML_m);
      d_1_m = d_0_m + 0.25 * (v.d_ML_m - d_0_m);
    } else {
      d_1_m = std::max(-v.A_d0_db / v.M_d_db_per_m, 0.25 * v.d_ML_m);
    }
    double A_1_db = LineOfSightLoss(d_1_m, v, f_mhz, k.Z_g);
    bool flag = false;
    double kHat_1 = 0.0, kHat_2 = 0.0;
    if (d_0_m < d_1_m) {
      double A_0_db = LineOfSightLoss(d_0_m, v, f_mhz, k.Z_g);
      double q = std::log(v.d_sML_m / d_0_m);
      kHat_2 = std::max(0.0, ((v.d_sML_m - d_0_m) * (A_1_db - A_0_db) - (d_1_m - d_0_m) * (A_sML_db - A_0_db)) /
                                 ((v.d_sML_m - d_0_m) * std::log(d_1_m / d_0_m) - (d_1_m - d_0_m) * q));
      flag = v.A_d0_db >= 0.0 || kHat_2 > 0.0;
      if (flag) {
        kHat_1 = (A_sML_db - A_0_db - kHat_2 * q) / (v.d_sML_m - d_0_m);
        if (kHat_1 < 0.0) {
          kHat_1 = 0.0;
          kHat_2 = Dim(A_sML_db, A_0_db) / q;
          if (kHat_2 == 0.0) kHat_1 = v.M_d_db_per_m;
        }
      }
    }
    if (!flag) {
      kHat_1 = Dim(A_sML_db, A_1_db) / (v.d_sML_m - d_1_m);
      kHat_2 = 0.0;
      if (kHat_1 == 0.0) kHat_1 = v.M_d_db_per_m;
    }
    double A_o_db = A_sML_db - kHat_1 * v.d_sML_m - kHat_2 * std::log(v.d_sML_m);
    v.A_ref_db = A_o_db + kHat_1 * d_m + kHat_2 * std::log(d_m);
    v.region = kRegionLineOfSight;
  } else {
    // Beyond line of sight: diffraction line, or the troposcatter line beyond
    // the distance d_x where scatter takes over (lrprop).
    double d_5_m = v.d_ML_m + 200e3;
    double d_6_m = d_5_m + 200e3;
    double h0_db = -15.0;
    double A_6_db = TroposcatterLoss(d_6_m, v, f_mhz, h0_db);
    double A_5_db = TroposcatterLoss(d_5_m, v, f_mhz, h0_db);
    if (A_5_db < 1000.0) {
      v.M_s_db_per_m = (A_6_db - A_5_db) / 200e3;
      v.d_x_m = std::max(v.d_sML_m, std::max(v.d_ML_m + 1.088 * scale_m * k.ln_f,
                                             (A_5_db - v.A_d0_db - v.M_s_db_per_m * d_5_m) /
                                                 (v.M_d_db_per_m - v.M_s_db_per_m)));
      v.A_s0_db = (v.M_d_db_per_m - v.M_s_db_per_m) * v.d_x_m + v.A_d0_db;
    } else {
      v.M_s_db_per_m = v.M_d_db_per_m;
      v.A_s0_db = v.A_d0_db;
      v.d_x_m = 10e6;
    }
    if (d_m > v.d_x_m) {
      v.A_ref_db = v.M_s_db_per_m * d_m + v.A_s0_db;
      v.region = kRegionTroposcatter;
    } else {
      v.A_ref_db = v.M_d_db_per_m * d_m + v.A_d0_db;
      v.region = kRegionDiffraction;
    }
  }
  v.A_ref_db = std::max(v.A_ref_db, 0.0);
}

}  // namespace zvitm
