// The horizons of every prefix, found through the transmitter's envelope and
// the receiver's block search, against the plain scan of the algorithm (hzns)
// on random terrain, with curvatures that change from prefix to prefix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "zvwdlx32/model_itm.h"

namespace {

// The algorithm's hzns as written: one pass, the receiver side checked from
// the first point that rises above the transmitter's ray.
void PlainHorizons(const double* z, int n, double dx, double za, double zb, double gamma_e, double theta[2],
                   double d_hzn[2]) {
  double d = n * dx;
  double qc = 0.5 * gamma_e;
  double q = qc * d;
  theta[1] = (zb - za) / d;
  theta[0] = theta[1] - q;
  theta[1] = -theta[1] - q;
  d_hzn[0] = d_hzn[1] = d;
  if (n < 2) return;
  double sa = 0.0, sb = d;
  bool wq = true;
  for (int i = 1; i < n; ++i) {
    sa += dx;
    sb -= dx;
    q = z[i] - (qc * sa + theta[0]) * sa - za;
    if (q > 0.0) {
      theta[0] += q / sa;
      d_hzn[0] = sa;
      wq = false;
    }
    if (!wq) {
      q = z[i] - (qc * sb + theta[1]) * sb - zb;
      if (q > 0.0) {
        theta[1] += q / sb;
        d_hzn[1] = sb;
      }
    }
  }
}

TEST(ModelHorizons, EveryPrefixAgreesWithThePlainScan) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto scan = std::make_unique<zvitm::ProfileScan>();
  for (int trial = 0; trial < 12; ++trial) {
    const int n = 300 + 150 * trial;
    const double dx = 20.0 + 10.0 * trial;
    std::vector<double> z(n + 1);
    double level = 200.0 * unit(gen);
    for (int i = 0; i <= n; ++i) {
      level += (unit(gen) - 0.5) * (trial % 3 == 0 ? 2.0 : 15.0);  // gentle or rough
      z[i] = level + ((trial % 4 == 1 && std::abs(i - n / 2) < 3) ? 300.0 : 0.0);  // some with a ridge
    }
    const double h_tx = 5.0 + 40.0 * unit(gen), h_rx = 2.0 + 10.0 * unit(gen);
    zvitm::ScanBegin(*scan, z.data(), dx, z[0] + h_tx);
    for (int k = 1; k <= n; ++k) {
      zvitm::ScanAddPoints(*scan, k);
      zvitm::ItmValues v;
      v.d_m = k * dx;
      v.gamma_e_per_m = 1.17e-7 + 2e-9 * std::sin(0.01 * k);  // as h_sys moves
      zvitm::FindHorizons(*scan, k, z[k] + h_rx, v);
      double theta[2], d_hzn[2];
      PlainHorizons(z.data(), k, dx, z[0] + h_tx, z[k] + h_rx, v.gamma_e_per_m, theta, d_hzn);
      ASSERT_NEAR(v.d_hzn_m[0], d_hzn[0], 1e-6 * dx) << "trial " << trial << " prefix " << k;
      ASSERT_NEAR(v.d_hzn_m[1], d_hzn[1], 1e-6 * dx) << "trial " << trial << " prefix " << k;
      ASSERT_NEAR(v.theta_hzn_rad[0], theta[0], 1e-12) << "trial " << trial << " prefix " << k;
      ASSERT_NEAR(v.theta_hzn_rad[1], theta[1], 1e-12) << "trial " << trial << " prefix " << k;
      ASSERT_EQ(v.terrainBlocks, d_hzn[0] < v.d_m) << "trial " << trial << " prefix " << k;
    }
  }
}

// Points added in uneven runs (one, a few, many) leave the scan exactly as
// adding them all at once: distances, sums, maxima, slopes and envelope.
TEST(ModelHorizons, PointsAddedInRunsGiveTheSameScanAsAllAtOnce) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto whole = std::make_unique<zvitm::ProfileScan>();
  auto runs = std::make_unique<zvitm::ProfileScan>();
  for (int trial = 0; trial < 8; ++trial) {
    const int n = 40 + 250 * trial;
    const double dx = 17.3 + 11.0 * trial;
    std::vector<double> z(n + 1);
    double level = 300.0 * unit(gen);
    for (int i = 0; i <= n; ++i) z[i] = level += (unit(gen) - 0.5) * 25.0;
    zvitm::ScanBegin(*whole, z.data(), dx, z[0] + 12.0);
    zvitm::ScanAddPoints(*whole, n);
    zvitm::ScanBegin(*runs, z.data(), dx, z[0] + 12.0);
    for (int k = 0; k <= n;) {
      zvitm::ScanAddPoints(*runs, k);
      zvitm::ScanAddPoints(*runs, k);  // nothing new
      k += 1 + static_cast<int>(unit(gen) * (trial % 2 ? 40 : 3));
    }
    zvitm::ScanAddPoints(*runs, n);
    auto same = [n](const auto& a, const auto& b, int count) {
      return std::memcmp(&a[0], &b[0], sizeof(a[0]) * static_cast<size_t>(count)) == 0;
    };
    EXPECT_TRUE(same(whole->s_m, runs->s_m, n + 1)) << "trial " << trial;
    EXPECT_TRUE(same(whole->sumZ, runs->sumZ, n + 2)) << "trial " << trial;
    EXPECT_TRUE(same(whole->sumIZ, runs->sumIZ, n + 2)) << "trial " << trial;
    EXPECT_TRUE(same(whole->maxZ, runs->maxZ, n + 1)) << "trial " << trial;
    EXPECT_TRUE(same(whole->blockMaxZ, runs->blockMaxZ, n / zvitm::ProfileScan::kBlock + 1)) << "trial " << trial;
    EXPECT_TRUE(same(whole->slopeA + 1, runs->slopeA + 1, n)) << "trial " << trial;
    ASSERT_EQ(whole->hullSize, runs->hullSize) << "trial " << trial;
    EXPECT_TRUE(same(whole->hull, runs->hull, whole->hullSize)) << "trial " << trial;
    EXPECT_EQ(runs->added, n);
  }
}

}  // namespace
