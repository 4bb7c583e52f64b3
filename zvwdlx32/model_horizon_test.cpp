// The horizons of every prefix, found through the transmitter's envelope and
// the receiver's block search, against the plain scan of the algorithm (hzns)
// on random terrain, with curvatures that change from prefix to prefix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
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

// A far-end scan keeps no envelope: the transmitter's horizon is the largest
// angle of the points where it stands clear of the others, else the envelope
// built then. Either way every prefix's horizons are those of the envelope
// kept point by point, bit for bit, on random terrain, on near ties made on
// purpose and on straight lines across the real elevation tile.
struct HorizonCase {
  std::string name;
  std::vector<double> z;
  double dx = 0;
  double h_tx = 0, h_rx = 0;
};

// Bilinear elevations (to 0.1 m, as the program's profiles hold them) along
// straight lines across the 1201 x 1201 tile N47E009.hgt (big-endian int16).
// found tells whether the tile is there at all (a checkout without the real
// data has none); a tile that is there but cut short gives no case.
std::vector<HorizonCase> TileCases(std::mt19937& gen, bool& found) {
  std::vector<HorizonCase> cases;
  const char* dir = std::getenv("ZV_SHARED_DIR");
  std::ifstream in(std::string(dir ? dir : ZV_SHARED_DIR) + "/data/N47E009.hgt", std::ios::binary);
  found = in.is_open();
  constexpr int kSide = 1201;
  std::vector<unsigned char> bytes(static_cast<size_t>(kSide) * kSide * 2);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return cases;
  auto at = [&](int x, int y) {
    const size_t k = (static_cast<size_t>(y) * kSide + x) * 2;
    return static_cast<float>(static_cast<int16_t>((bytes[k] << 8) | bytes[k + 1]));
  };
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int line = 0; line < 40; ++line) {
    const double xa = 50 + 1100 * unit(gen), ya = 50 + 1100 * unit(gen);
    const double xb = 50 + 1100 * unit(gen), yb = 50 + 1100 * unit(gen);
    const int n = std::max(3, static_cast<int>(std::hypot(xb - xa, yb - ya)));
    HorizonCase c;
    c.name = "tile line " + std::to_string(line);
    c.dx = std::hypot(xb - xa, yb - ya) / n * 75.0;
    c.h_tx = line % 2 ? 30.0 : 2.0;
    c.h_rx = line % 3 ? 2.0 : 15.0;
    for (int i = 0; i <= n; ++i) {
      const double x = xa + (xb - xa) * i / n, y = ya + (yb - ya) * i / n;
      const int ix = static_cast<int>(x), iy = static_cast<int>(y);
      const float fx = static_cast<float>(x - ix), fy = static_cast<float>(y - iy);
      const float e = fy * (fx * at(ix + 1, iy + 1) + (1 - fx) * at(ix, iy + 1)) +
                      (1 - fy) * (fx * at(ix + 1, iy) + (1 - fx) * at(ix, iy));
      c.z.push_back(static_cast<float>(std::nearbyint(e * 10.0) / 10.0));
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

std::vector<HorizonCase> MadeCases(std::mt19937& gen) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<HorizonCase> cases;
  const double gamma = 1.17e-7;
  for (int trial = 0; trial < 24; ++trial) {
    HorizonCase c;
    const int n = 60 + 37 * trial;
    c.dx = 15.0 + 7.0 * trial;
    c.h_tx = 5.0 + 40.0 * unit(gen);
    c.h_rx = 2.0 + 10.0 * unit(gen);
    c.z.resize(n + 1);
    double level = 300.0 * unit(gen);
    switch (trial % 4) {
      case 0:  // rough hills
        c.name = "rough";
        for (double& z : c.z) z = level += (unit(gen) - 0.5) * 25.0;
        break;
      case 1:  // a lake: every point at the same height
        c.name = "lake";
        for (double& z : c.z) z = 400.0;
        break;
      case 2:  // steps of 10 m: many equal heights
        c.name = "steps";
        for (double& z : c.z) z = std::round((level += (unit(gen) - 0.4) * 6.0) / 10.0) * 10.0;
        break;
      default: {
        // Near ties: each of a few points rises to the angle at which the
        // first peak is seen from the transmitter (with the typical curvature).
        c.name = "near ties";
        for (double& z : c.z) z = level += (unit(gen) - 0.55) * 4.0;
        const double za = c.z[0] + c.h_tx, qc = 0.5 * gamma;
        const int peak = n / 5;
        c.z[peak] += 150.0;
        const double s_p = peak * c.dx;
        const double theta = (c.z[peak] - za) / s_p - qc * s_p;
        for (int i = peak + 7; i < n; i += n / 6) {
          const double s_i = i * c.dx;
          c.z[i] = za + (theta + qc * s_i) * s_i;
        }
      }
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

TEST(ModelHorizons, FarEndScanGivesTheEnvelopesHorizonsBitForBit) {
  std::mt19937 gen(23);
  std::vector<HorizonCase> cases = MadeCases(gen);
  bool tileFound = false;
  std::vector<HorizonCase> tile = TileCases(gen, tileFound);
  if (tileFound) ASSERT_EQ(tile.size(), 40u) << "the tile N47E009.hgt was not read whole";
  cases.insert(cases.end(), tile.begin(), tile.end());
  auto kept = std::make_unique<zvitm::ProfileScan>();
  auto far = std::make_unique<zvitm::ProfileScan>();
  int byMaximum = 0, byEnvelope = 0;
  for (const HorizonCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.z.size()) - 1;
    const double za = c.z[0] + c.h_tx;
    zvitm::ScanBegin(*kept, c.z.data(), c.dx, za);
    zvitm::ScanBegin(*far, c.z.data(), c.dx, za);
    far->farEndOnly = true;
    zvitm::ScanAddPoints(*far, n);
    for (int k = 1; k <= n; ++k) {
      zvitm::ScanAddPoints(*kept, k);
      for (double gamma : {1.17e-7, 1.17e-7 + 3e-9 * std::sin(0.03 * k), 4.1e-8}) {
        zvitm::ItmValues a, b;
        a.d_m = b.d_m = k * c.dx;
        a.gamma_e_per_m = b.gamma_e_per_m = gamma;
        zvitm::FindHorizons(*kept, k, c.z[k] + c.h_rx, a);
        zvitm::FindHorizons(*far, k, c.z[k] + c.h_rx, b);
        ASSERT_EQ(std::memcmp(a.theta_hzn_rad, b.theta_hzn_rad, sizeof a.theta_hzn_rad), 0) << "prefix " << k;
        ASSERT_EQ(std::memcmp(a.d_hzn_m, b.d_hzn_m, sizeof a.d_hzn_m), 0) << "prefix " << k;
        ASSERT_EQ(a.terrainBlocks, b.terrainBlocks) << "prefix " << k;
        if (k >= 2) ++(zvitm::HorizonPointByMaximum(*far, k, 0.5 * gamma) >= 0 ? byMaximum : byEnvelope);
      }
    }
  }
  // Both ways were taken: the near ties need the envelope.
  EXPECT_GT(byMaximum, 0);
  EXPECT_GT(byEnvelope, 0);
  if (!tileFound) GTEST_SKIP() << "the tile N47E009.hgt was not found: the made profiles only";
}

}  // namespace

namespace {

// A far-end scan settles whole blocks by a bound on their angles; a point
// just under the largest angle (within the margin) at the first point of a
// later block, its block's highest, has an angle equal to that bound: the
// block must still be tested point by point, so that the near tie goes to
// the envelope, which then gives the kept envelope's horizons.
TEST(ModelHorizons, NearTieAtABlocksBoundIsLeftToTheEnvelope) {
  const double dx = 30.0, za = 100.0, qc = 0.5 * 1.17e-7;
  const int n = 200;
  for (int j : {32, 48, 96, 176}) {
    SCOPED_TRACE("near tie at point " + std::to_string(j));
    std::vector<double> z(n + 1, 60.0);
    z[0] = 70.0;
    const int k = 5;
    z[k] = 101.0;  // the highest angle
    auto scan = std::make_unique<zvitm::ProfileScan>();
    zvitm::ScanBegin(*scan, z.data(), dx, za);
    scan->farEndOnly = true;
    zvitm::ScanAddPoints(*scan, n);
    const double s_j = scan->s_m[j];
    const double theta_k = (z[k] - za) / scan->s_m[k] - qc * scan->s_m[k];
    z[j] = za + (theta_k - 1e-10 + qc * s_j) * s_j;  // just under, above za
    zvitm::ScanBegin(*scan, z.data(), dx, za);
    scan->farEndOnly = true;
    zvitm::ScanAddPoints(*scan, n);
    const double theta_j = (z[j] - za) / s_j - qc * s_j;
    ASSERT_LT(theta_j, theta_k);
    ASSERT_GT(theta_j, theta_k - 1e-9);
    EXPECT_EQ(zvitm::HorizonPointByMaximum(*scan, n, qc), -1);
    auto kept = std::make_unique<zvitm::ProfileScan>();
    zvitm::ScanBegin(*kept, z.data(), dx, za);
    zvitm::ScanAddPoints(*kept, n);
    zvitm::ItmValues a, b;
    a.d_m = b.d_m = n * dx;
    a.gamma_e_per_m = b.gamma_e_per_m = 2.0 * qc;
    zvitm::FindHorizons(*kept, n, z[n] + 5.0, a);
    zvitm::FindHorizons(*scan, n, z[n] + 5.0, b);
    EXPECT_EQ(std::memcmp(a.theta_hzn_rad, b.theta_hzn_rad, sizeof a.theta_hzn_rad), 0);
    EXPECT_EQ(std::memcmp(a.d_hzn_m, b.d_hzn_m, sizeof a.d_hzn_m), 0);
  }
}

}  // namespace
