// Profile analysis: horizons, least-squares fits, terrain irregularity and
// effective heights (the algorithm's qlrpfl with hzns, zlsq1 and dlthx).
//
// The work that every prefix of a profile shares is kept in ProfileScan:
// - distances of the points as a running sum of the spacing;
// - running sums of z and i z, so that a least-squares fit and the mean height
//   over any range cost O(1);
// - the running largest elevation, which bounds the receiver's horizon search;
// - the transmitter's horizon: the elevation angle of point i seen from the
//   transmitter is theta_i = (z_i - z_a) / s_i - c s_i with c = gamma_e / 2.
//   As c depends on the path's mean height, the points are kept as the lines
//   theta_i(c), and their upper envelope gives the horizon for any c.
#include <algorithm>
#include <cmath>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zvwdlx32/model_itm.h"

namespace zvitm {

namespace {

double Dim(double a, double b) { return a > b ? a - b : 0.0; }  // Fortran DIM

// The value that would stand at position k (0 <= k < count) if src were
// sorted in descending order. Quickselect that splits into three (greater,
// equal, smaller) without branches into scratch buffers, so that runs of equal
// values (flat ground) stay linear; src is left as it is.
double SelectDescending(const double* src, int count, int k, double* scratch[3]) {
  const double* in = src;
  int inBuf = -1;
  while (count > 1) {
    double x = in[0], y = in[count / 2], z = in[count - 1];
    double pivot = std::max(std::min(x, y), std::min(std::max(x, y), z));  // median of three
    int hiBuf = inBuf == 0 ? 1 : 0;
    int loBuf = inBuf == 2 ? 1 : 2;
    double* hi = scratch[hiBuf];
    double* lo = scratch[loBuf];
    int a = 0, b = 0, i = 0;
#if defined(__SSE2__)
    // Two values a turn, each stored and counted as in the loop below, in
    // the same order.
    const __m128d pv = _mm_set1_pd(pivot);
    double* hiEnd = hi;
    double* loEnd = lo;
    for (; i + 1 < count; i += 2) {
      const __m128d v = _mm_loadu_pd(in + i);
      const unsigned gt = static_cast<unsigned>(_mm_movemask_pd(_mm_cmpgt_pd(v, pv)));
      const unsigned lt = static_cast<unsigned>(_mm_movemask_pd(_mm_cmplt_pd(v, pv)));
      _mm_storel_pd(hiEnd, v);
      _mm_storel_pd(loEnd, v);
      hiEnd += gt & 1u;
      loEnd += lt & 1u;
      _mm_storeh_pd(hiEnd, v);
      _mm_storeh_pd(loEnd, v);
      hiEnd += gt >> 1;
      loEnd += lt >> 1;
    }
    a = static_cast<int>(hiEnd - hi);
    b = static_cast<int>(loEnd - lo);
#endif
    for (; i < count; ++i) {
      double v = in[i];
      hi[a] = v;
      lo[b] = v;
      a += v > pivot;
      b += v < pivot;
    }
    if (k < a) {
      in = hi;
      inBuf = hiBuf;
      count = a;
    } else if (k >= count - b) {
      k -= count - b;
      in = lo;
      inBuf = loBuf;
      count = b;
    } else {
      return pivot;
    }
  }
  return in[0];
}

// The ka-th largest (upper) and ka-th smallest (lower) of the m values
// s[j] - line_j, where line_0 = line and each next line_j adds slope (0 and
// 0 take s as it is), ordering only those at or above gU and at or below gL.
// False when fewer than ka lie beyond a guard: they are then not found so.
bool SelectBeyondGuards(const double* s, int m, double line, double slope, int ka, double gU, double gL,
                        double* scratch[3], double& upper, double& lower) {
  double high[245], low[245];
  int nh = 0, nl = 0;
  for (int j = 0; j < m; ++j, line += slope) {
    double v = s[j] - line;
    high[nh] = v;
    low[nl] = v;
    nh += v >= gU;
    nl += v <= gL;
  }
  if (nh < ka || nl < ka) return false;
  upper = SelectDescending(high, nh, ka - 1, scratch);
  lower = SelectDescending(low, nl, nl - ka, scratch);
  return true;
}

// Adds points from..to (in order) to the upper envelope hull[0..H) of the
// lines theta_p(c) = A_p - s_p c, s increasing; returns the new size.
int ExtendEnvelope(const double* A, const double* s, int* hull, int H, int from, int to) {
  for (int p = from; p <= to; ++p) {
    while (H >= 2) {
      int a = hull[H - 2], b = hull[H - 1];
      // b is useless when the crossing of p and b lies at or right of that of b and a.
      if ((A[p] - A[b]) * (s[b] - s[a]) >= (A[b] - A[a]) * (s[p] - s[b])) --H;
      else break;
    }
    hull[H++] = p;
  }
  return H;
}

// The point of the envelope hull[0..H) of the highest theta at c = qc.
int EnvelopeMaximum(const double* A, const double* s, const int* hull, int H, double qc) {
  int lo = 0, hi = H - 1;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (A[hull[mid]] - qc * s[hull[mid]] < A[hull[mid + 1]] - qc * s[hull[mid + 1]]) lo = mid + 1;
    else hi = mid;
  }
  return hull[lo];
}

// The slopes A_i = (z_i - za) / s_i of points from..to.
void Slopes(const double* z_m, const double* s, double za, double* A, int from, int to) {
  int i = from;
#if defined(__SSE2__)
  const __m128d zav = _mm_set1_pd(za);
  for (; i + 1 <= to; i += 2)
    _mm_storeu_pd(A + i, _mm_div_pd(_mm_sub_pd(_mm_loadu_pd(z_m + i), zav), _mm_loadu_pd(s + i)));
#endif
  for (; i <= to; ++i) A[i] = (z_m[i] - za) / s[i];
}

// Far-end scans, whole blocks from..to: bounds on their points' slopes A =
// (z - za) / s, as each rounded operation is monotonic and s never falls: A
// lies at or below (z_max - za) / s_first (z_max >= za) or (z_max - za) /
// s_last (z_max < za), and |A| at or below max(|z_max - za|, |z_min - za|) /
// s_first. Block 0 counts from point 1 (its extremes, which take in point 0
// too, still bound those of points 1..). Taken after the running values, two
// blocks at a time, so that the divisions overlap.
void AddBlockSlopeBounds(ProfileScan& scan, int from, int to) {
  constexpr int B = ProfileScan::kBlock;
  const double* s = scan.s_m;
  const double za = scan.za_m;
  double absUpTo = from > 0 ? scan.blockAbsSlopeUpTo[from - 1] : 0.0;
  auto one = [&](int b) {
    const double sFirst = s[b == 0 ? 1 : b * B], sLast = s[b * B + B - 1];
    const double hi = scan.blockMaxZ[b] - za, lo = scan.blockMinZ[b] - za;
    scan.blockSlopeUpper[b] = hi / (hi >= 0.0 ? sFirst : sLast);
    return std::max(std::fabs(hi), std::fabs(lo)) / sFirst;
  };
  int b = from;
#if defined(__SSE2__)
  const __m128d zav = _mm_set1_pd(za), zero = _mm_setzero_pd(), sign = _mm_set1_pd(-0.0);
  for (; b + 1 <= to; b += 2) {
    const __m128d sFirst = _mm_set_pd(s[(b + 1) * B], s[b == 0 ? 1 : b * B]);
    const __m128d sLast = _mm_set_pd(s[(b + 1) * B + B - 1], s[b * B + B - 1]);
    const __m128d hi = _mm_sub_pd(_mm_loadu_pd(scan.blockMaxZ + b), zav);
    const __m128d lo = _mm_sub_pd(_mm_loadu_pd(scan.blockMinZ + b), zav);
    const __m128d rising = _mm_cmpge_pd(hi, zero);
    const __m128d by = _mm_or_pd(_mm_and_pd(rising, sFirst), _mm_andnot_pd(rising, sLast));
    _mm_storeu_pd(scan.blockSlopeUpper + b, _mm_div_pd(hi, by));
    // max(|hi|, |lo|) as std::max takes it: |lo| where |hi| < |lo|, else |hi|.
    const __m128d absHi = _mm_andnot_pd(sign, hi), absLo = _mm_andnot_pd(sign, lo);
    const __m128d absUpper = _mm_div_pd(_mm_max_pd(absLo, absHi), sFirst);
    double lanes[2];
    _mm_storeu_pd(lanes, absUpper);
    absUpTo = b == 0 ? lanes[0] : std::max(absUpTo, lanes[0]);
    scan.blockAbsSlopeUpTo[b] = absUpTo;
    absUpTo = std::max(absUpTo, lanes[1]);
    scan.blockAbsSlopeUpTo[b + 1] = absUpTo;
  }
#endif
  for (; b <= to; ++b) {
    const double absUpper = one(b);
    absUpTo = b == 0 ? absUpper : std::max(absUpTo, absUpper);
    scan.blockAbsSlopeUpTo[b] = absUpTo;
  }
}

}  // namespace

void ScanBegin(ProfileScan& scan, const double* z_m, double dx_m, double za_m) {
  scan.z_m = z_m;
  scan.dx_m = dx_m;
  scan.za_m = za_m;
  scan.added = -1;
  scan.hullSize = 0;
  scan.deltaHHint = DeltaHHint{};
  scan.sumZ[0] = 0.0;
  scan.sumIZ[0] = 0.0;
}

// Adds the points after the last one added, up to point last (in order
// 0, 1, 2, ...). Point i - 1 joins the transmitter's horizon envelope when
// point i is added, so that after point n the envelope holds the
// intermediate points 1..n-1 of prefix n.
void ScanAddPoints(ProfileScan& scan, int last) {
  const int first = scan.added + 1;
  if (last < first) return;
  const double* z_m = scan.z_m;
  const double dx = scan.dx_m;
  double* s = scan.s_m;
  // The running values in one pass, the slopes (independent divisions) in a
  // second, the envelope in a third: the same operations on the same values
  // as point by point, with the divisions no longer waiting on the envelope.
  // The running values stay in registers between points.
  double sPrev = first > 0 ? s[first - 1] : 0.0;
  double sumZ = scan.sumZ[first], sumIZ = scan.sumIZ[first];
  double maxZ = first > 0 ? scan.maxZ[first - 1] : 0.0;
  double* sumZOut = scan.sumZ;
  double* sumIZOut = scan.sumIZ;
  double* maxZOut = scan.maxZ;
  double* blockMaxZ = scan.blockMaxZ;
  double* blockMinZ = scan.blockMinZ;
  // The largest and smallest z of the current block, carried in registers
  // rather than read back at every point.
  const bool blockOpen = first % ProfileScan::kBlock != 0;
  double blockMax = blockOpen ? blockMaxZ[first / ProfileScan::kBlock] : 0.0;
  double blockMin = blockOpen ? blockMinZ[first / ProfileScan::kBlock] : 0.0;
  int i = first;
  // Points 0 and 1 start the running values.
  for (; i <= last && i <= 1; ++i) {
    const double z = z_m[i];
    sPrev = i == 0 ? 0.0 : sPrev + dx;  // running sum of the spacing
    s[i] = sPrev;
    sumZ += z;
    sumIZ += i * z;
    sumZOut[i + 1] = sumZ;
    sumIZOut[i + 1] = sumIZ;
    maxZ = z;
    maxZOut[i] = maxZ;
    blockMax = i % ProfileScan::kBlock == 0 ? z : std::max(blockMax, z);
    blockMin = i % ProfileScan::kBlock == 0 ? z : std::min(blockMin, z);
    blockMaxZ[i / ProfileScan::kBlock] = blockMax;
    blockMinZ[i / ProfileScan::kBlock] = blockMin;
  }
  // The rest block by block: a block's extremes are stored once, at its end
  // (or at the last point), holding the values the point-by-point update
  // leaves there.
  while (i <= last) {
    const int blockEnd = std::min(last, i - i % ProfileScan::kBlock + ProfileScan::kBlock - 1);
    if (i % ProfileScan::kBlock == 0) blockMax = blockMin = z_m[i];  // max(z, z) below is z itself
    double id = i;  // i as a double, counted exactly
#pragma GCC unroll 2
    for (; i <= blockEnd; ++i, id += 1.0) {
      const double z = z_m[i];
      sPrev += dx;
      s[i] = sPrev;
      sumZ += z;
      sumIZ += id * z;
      sumZOut[i + 1] = sumZ;
      sumIZOut[i + 1] = sumIZ;
      // max(z, m) rather than max(m, z): the same value (z is finite; only
      // the sign of an equal zero may differ, which no comparison sees), one
      // register copy fewer.
      maxZ = std::max(z, maxZ);
      maxZOut[i] = maxZ;
      blockMax = std::max(z, blockMax);
      blockMin = std::min(z, blockMin);
    }
    blockMaxZ[blockEnd / ProfileScan::kBlock] = blockMax;
    blockMinZ[blockEnd / ProfileScan::kBlock] = blockMin;
  }
  if (scan.farEndOnly) AddBlockSlopeBounds(scan, first / ProfileScan::kBlock, (last + 1) / ProfileScan::kBlock - 1);
  // A far-end scan keeps neither slopes nor envelope: FindHorizons takes the
  // largest angle from the points (HorizonPointByMaximum) and computes what
  // it needs then. Point i - 1 becomes intermediate when point i is added.
  if (!scan.farEndOnly) {
    Slopes(z_m, s, scan.za_m, scan.slopeA, std::max(first, 1), last);
    scan.hullSize = ExtendEnvelope(scan.slopeA, s, scan.hull, scan.hullSize, std::max(first - 1, 1), last - 1);
  }
  scan.added = last;
}

// From the block extremes: a NaN passes them by (no comparison holds), but
// makes the running sum of z NaN, which the finite elevations within the
// limit cannot do (their sum stays below 2003 * limit).
bool ScanElevationsWithin(const ProfileScan& scan, int n, double limit_m) {
  bool ok = !std::isnan(scan.sumZ[n + 1]);
  for (int b = 0; b <= n / ProfileScan::kBlock; ++b)
    ok &= scan.blockMaxZ[b] < limit_m && scan.blockMinZ[b] > -limit_m;
  return ok;
}

// The intermediate point of prefix n of the highest elevation angle
// theta_i = A_i - qc s_i, as the envelope's search finds it, but from the
// points themselves: the largest theta_i, taken only where it stands clear of
// every other point's by a slope margin lambda (theta_k - theta_i >= lambda
// |s_k - s_i|, with room for the rounding of theta). Then, as lambda lies far
// above the rounding of the envelope's crossing tests (they err by a few
// units in the last place of slopes of at most 2 max|A| / dx, even summed
// over 2002 points):
// - no test removes point k, which lies above the chord of any point before
//   and after it by 2 lambda times the product of the distances;
// - along the envelope the exact slopes fall (up to that rounding), so every
//   edge before k rises faster than qc + lambda / 2 and every edge after it
//   falls faster than qc - lambda / 2; each computed theta then differs from
//   the next by far more than its rounding, and every comparison of the
//   binary search goes the same way as in exact arithmetic, ending at k.
// So the point is the envelope's, bit for bit. Returns -1 where the margin
// does not hold (near ties, degenerate spacing): the caller then builds the
// envelope. lambda is taken from a bound M >= max|A| rather than from
// max|A| itself: a larger lambda only asks for a wider margin, and the
// argument holds as it stands.
//
// Whole blocks of points are settled by the scan's bounds on their slopes
// A_i (see ScanAddPoints): with the block's first distance s_f, U = A_upper -
// qc s_f is at least every computed theta_i of the block, each rounded
// operation being monotonic (and s never falling). A block with U below the
// best angle found holds no point of it; and where best - U >= lambda D +
// room, with D the larger of |s_k - s| at the first and last intermediate
// points (|s_k - s_i| of every point lies between them), every point's own
// test holds as computed. Only the other blocks have their angles computed
// and tested one by one: the largest angle and its first point are those of
// all the points, and a point is returned only where every point passes its
// test.
int HorizonPointByMaximum(const ProfileScan& scan, int n, double qc) {
  const double dx = scan.dx_m;
  if (n < 2 || !(dx >= 1e-3) || !(qc > 0.0)) return -1;
  constexpr int B = ProfileScan::kBlock;
  const double* z = scan.z_m;
  const double* s = scan.s_m;
  const double za = scan.za_m;
  double theta[ProfileScan::kMaxPoints];
  double bound[ProfileScan::kMaxPoints / B + 1];
  bool exact[ProfileScan::kMaxPoints / B + 1];
  // Blocks 0..full-1 lie within the intermediate points 1..n-1 (block 0 from
  // point 1); the points after them, the tail, are taken one by one.
  const int full = n / B;
  auto firstOf = [](int b) { return b == 0 ? 1 : b * B; };
  double best = -HUGE_VAL, absA = full > 0 ? scan.blockAbsSlopeUpTo[full - 1] : 0.0, topBound = -HUGE_VAL;
  int top = -1;
  for (int b = 0; b < full; ++b) {
    bound[b] = scan.blockSlopeUpper[b] - qc * s[firstOf(b)];
    exact[b] = false;
    if (bound[b] > topBound) {
      topBound = bound[b];
      top = b;
    }
  }
  // The angles of points from..to, their largest (and the largest |A|).
  auto angles = [&](int from, int to) {
    double m = -HUGE_VAL;
    for (int j = from; j <= to; ++j) {
      const double a = (z[j] - za) / s[j];
      const double t = a - qc * s[j];
      theta[j] = t;
      m = t > m ? t : m;
      absA = std::max(absA, std::fabs(a));
    }
    return m;
  };
  const int tail = std::max(1, full * B);
  best = angles(tail, n - 1);
  // The block of the highest bound first (it mostly holds the largest angle),
  // then every block whose bound reaches the best angle so far.
  if (top >= 0) {
    best = std::max(best, angles(firstOf(top), top * B + B - 1));
    exact[top] = true;
  }
  for (int b = 0; b < full; ++b) {
    if (exact[b] || bound[b] < best) continue;
    best = std::max(best, angles(firstOf(b), b * B + B - 1));
    exact[b] = true;
  }
  // The first point of the largest angle (none with it: a NaN).
  int k = -1;
  for (int b = 0; b < full && k < 0; ++b) {
    if (!exact[b]) continue;
    for (int j = firstOf(b); j <= b * B + B - 1; ++j) {
      if (theta[j] == best) {
        k = j;
        break;
      }
    }
  }
  for (int j = tail; j < n && k < 0; ++j)
    if (theta[j] == best) k = j;
  if (k < 0) return -1;
  // lambda is 2^-29 of the slope scale (M + qc s) / dx; the constant term
  // covers the rounding of theta and of this test.
  const double sLast = s[n - 1];
  const double lambda = 0x1p-29 * (absA + qc * sLast) / dx;
  if (!(lambda >= 1e-200 && lambda <= 1e200)) return -1;
  const double room = 0x1p-40 * (absA + qc * sLast + lambda * sLast);
  const double sk = s[k];
  // Points from..to-1: best - theta_i >= lambda |s_k - s_i| + room (false
  // for a NaN).
  auto clearOf = [&](int from, int to) {
    bool clear = true;
    int j = from;
#if defined(__SSE2__)
    const __m128d bestv = _mm_set1_pd(best), lambdav = _mm_set1_pd(lambda), roomv = _mm_set1_pd(room);
    const __m128d skv = _mm_set1_pd(sk), sign = _mm_set1_pd(-0.0);
    __m128d ok = _mm_castsi128_pd(_mm_set1_epi32(-1));
    for (; j + 1 < to; j += 2) {
      const __m128d d = _mm_andnot_pd(sign, _mm_sub_pd(skv, _mm_loadu_pd(s + j)));
      const __m128d below = _mm_sub_pd(bestv, _mm_loadu_pd(theta + j));
      ok = _mm_and_pd(ok, _mm_cmpge_pd(below, _mm_add_pd(_mm_mul_pd(lambdav, d), roomv)));
    }
    clear = _mm_movemask_pd(ok) == 3;
#endif
    for (; j < to; ++j) clear &= best - theta[j] >= lambda * std::fabs(sk - s[j]) + room;
    return clear;
  };
  // Every point but k among points from..to.
  auto clearBut = [&](int from, int to) {
    if (k < from || k > to) return clearOf(from, to + 1);
    return clearOf(from, k) && clearOf(k + 1, to + 1);
  };
  // One margin for every block: lambda D + room with D the largest |s_k - s_i|.
  const double margin = lambda * std::max(std::fabs(sk - s[1]), std::fabs(sk - sLast)) + room;
  for (int b = 0; b < full; ++b) {
    if (!exact[b]) {
      if (best - bound[b] >= margin) continue;
      angles(firstOf(b), b * B + B - 1);
    }
    if (!clearBut(firstOf(b), b * B + B - 1)) return -1;
  }
  return clearBut(tail, n - 1) ? k : -1;
}

// Horizon angles and distances of both ends of prefix n (the
// algorithm's hzns). v.d_m and v.gamma_e_per_m are set.
void FindHorizons(const ProfileScan& scan, int n, double zb_m, ItmValues& v) {
  const double d_m = v.d_m;
  const double za_m = scan.za_m;
  const double qc = 0.5 * v.gamma_e_per_m;
  const double q = qc * d_m;
  const double slope = (zb_m - za_m) / d_m;
  v.theta_hzn_rad[0] = slope - q;
  v.theta_hzn_rad[1] = -slope - q;
  v.d_hzn_m[0] = d_m;
  v.d_hzn_m[1] = d_m;
  v.terrainBlocks = false;
  if (n < 2 || (!scan.farEndOnly && scan.hullSize == 0)) return;

  // Transmitter: the highest elevation angle of points 1..n-1 (envelope at c = qc).
  const double* s = scan.s_m;
  int kTx;
  double A_tx;
  if (!scan.farEndOnly) {
    kTx = EnvelopeMaximum(scan.slopeA, s, scan.hull, scan.hullSize, qc);
    A_tx = scan.slopeA[kTx];
  } else {
    kTx = HorizonPointByMaximum(scan, n, qc);
    if (kTx < 0) {
      double A[ProfileScan::kMaxPoints];
      int hull[ProfileScan::kMaxPoints];
      Slopes(scan.z_m, s, za_m, A, 1, n - 1);
      const int H = ExtendEnvelope(A, s, hull, 0, 1, n - 1);
      kTx = EnvelopeMaximum(A, s, hull, H, qc);
    }
    A_tx = (scan.z_m[kTx] - za_m) / s[kTx];  // the slope as the scan computes it
  }
  double theta_tx = A_tx - qc * s[kTx];
  if (!(theta_tx > v.theta_hzn_rad[0])) return;  // nothing above the direct ray
  v.theta_hzn_rad[0] = theta_tx;
  v.d_hzn_m[0] = s[kTx];
  v.terrainBlocks = true;

  // Receiver: scan from the receiver back for the point of the highest
  // elevation angle theta_i = (z_i - zb) / sb - qc sb. Points farther than i
  // are no higher than maxZ[i]: once that lies below the receiver's best ray
  // and the ray only rises beyond, the scan stops.
  const double* z = scan.z_m;
  double best = v.theta_hzn_rad[1];
  int bestI = -1;
  // Whole blocks of points lying below the lowest point of the ray over them
  // are passed over.
  constexpr int B = ProfileScan::kBlock;
  for (int i = n - 1; i >= 1;) {
    double sb = d_m - s[i];
    double ray = (qc * sb + best) * sb + zb_m;  // height of the current ray at point i
    if (scan.maxZ[i] < ray && best + 2.0 * qc * sb >= 0.0) break;  // the ray only rises beyond
    int first = i - (B - 1);
    if (i % B == B - 1 && first >= 1) {
      double sbFar = d_m - s[first];
      double sbLow = std::min(std::max(-best / (2.0 * qc), sb), sbFar);  // lowest point of the ray's parabola
      double lowest = (qc * sbLow + best) * sbLow + zb_m;
      if (scan.blockMaxZ[i / B] < std::min(lowest, ray)) {
        i = first - 1;
        continue;
      }
    }
    // The angle of each point on its own (no chain of divisions through best).
    double theta = (z[i] - zb_m) / sb - qc * sb;
    if (theta > best || (theta == best && bestI >= 0)) {
      best = theta;
      bestI = i;
    }
    --i;
  }
  if (bestI >= 0) {
    v.theta_hzn_rad[1] = best;
    v.d_hzn_m[1] = d_m - s[bestI];
  }
}

// Least-squares line through the elevations between distances x1 and x2 of
// prefix n, evaluated at both ends (the reference code's zlsq1). The range is
// truncated to whole profile indexes; the sums come from the running sums.
void LinearLeastSquaresFit(const ProfileScan& scan, int n, double x1_m, double x2_m, double& fit0_m,
                           double& fitN_m) {
  const double xn = n;
  const double dx = scan.dx_m;
  double xa = std::trunc(std::min(Dim(x1_m / dx, 0.0), xn));
  double xb = xn - std::trunc(std::min(Dim(xn, x2_m / dx), xn));
  if (xb <= xa) {
    xa = Dim(xa, 1.0);
    xb = xn - Dim(xn, xb + 1.0);
  }
  const int ja = static_cast<int>(xa), jb = static_cast<int>(xb);
  const double w = xb - xa;
  const double* z = scan.z_m;
  // Trapezoid-weighted sums: the two end points count half.
  double sumZ = scan.sumZ[jb + 1] - scan.sumZ[ja] - 0.5 * (z[ja] + z[jb]);
  double sumIZ = scan.sumIZ[jb + 1] - scan.sumIZ[ja] - 0.5 * (ja * z[ja] + jb * z[jb]);
  double center = 0.5 * (xa + xb);
  double a = sumZ / w;
  double b = (sumIZ - center * sumZ) * 12.0 / ((w * w + 2.0) * w);
  fit0_m = a - b * center;
  fitN_m = a + b * (xn - center);
}

// Terrain irregularity delta_h between distances x1 and x2 (the
// algorithm's dlthx): the interdecile range of the elevations, sampled
// at 10 ka - 5 points and taken from their least-squares line, divided by the
// asymptotic factor 1 - 0.8 exp(-(x2 - x1) / 50 km).
double ComputeDeltaH(const double* z_m, int n, double dx_m, double x1_m, double x2_m, DeltaHHint* hint) {
  double xa = x1_m / dx_m;
  double xb = x2_m / dx_m;
  if (!(xb - xa >= 2.0)) return 0.0;
  int ka = static_cast<int>(0.1 * (xb - xa + 8.0));
  ka = std::min(std::max(4, ka), 25);
  const int m = 10 * ka - 5;
  const double sn = m - 1;
  const double step = (xb - xa) / sn;

  // Sample j lies at index position p_j = x1 / dx + j step and is
  // interpolated linearly between the points around it (past the last point,
  // extrapolated along the last interval). The sums of the least-squares line
  // (ends at half weight) come along.
  double s[245];
  const int last = n - 1;
  auto sample = [&](double jd) {
    double p = xa + jd * step;
    int k = std::min(static_cast<int>(p), last);  // p >= 0
    return z_m[k] + (z_m[k + 1] - z_m[k]) * (p - k);
  };
  double sum0 = 0.0, sum1 = 0.0, sumJ0 = 0.0, sumJ1 = 0.0;  // two chains each
  int j = 0;
  double jd = 0.0;
#if defined(__SSE2__)
  {
    // Two samples at a time, lane 0 even and lane 1 odd: the same operations
    // in the same order as the plain loop below, so the same values.
    __m128d jv = _mm_set_pd(1.0, 0.0);
    const __m128d two = _mm_set1_pd(2.0), xav = _mm_set1_pd(xa), stepv = _mm_set1_pd(step);
    const __m128i lastv = _mm_set1_epi32(last);
    __m128d sumv = _mm_setzero_pd(), sumJv = _mm_setzero_pd();
    // The positions rise with j (each rounded operation is monotonic): when
    // the last position taken here lies before point n, no index needs the
    // bound at the last point.
    const double jdLast = m % 2 == 0 ? m - 1 : m - 2;
    const bool bounded = !(xa + jdLast * step < last + 1.0);
    auto pairs = [&](auto bound) {
      for (; j + 1 < m; j += 2, jd += 2.0) {
        __m128d p = _mm_add_pd(xav, _mm_mul_pd(jv, stepv));
        __m128i ki = _mm_cvttpd_epi32(p);
        if constexpr (decltype(bound)::value) {
          __m128i over = _mm_cmpgt_epi32(ki, lastv);
          ki = _mm_or_si128(_mm_and_si128(over, lastv), _mm_andnot_si128(over, ki));
        }
        int k0 = _mm_cvtsi128_si32(ki), k1 = _mm_cvtsi128_si32(_mm_srli_si128(ki, 4));
        __m128d zk = _mm_set_pd(z_m[k1], z_m[k0]);
        __m128d zk1 = _mm_set_pd(z_m[k1 + 1], z_m[k0 + 1]);
        __m128d v = _mm_add_pd(zk, _mm_mul_pd(_mm_sub_pd(zk1, zk), _mm_sub_pd(p, _mm_cvtepi32_pd(ki))));
        _mm_storeu_pd(s + j, v);
        sumv = _mm_add_pd(sumv, v);
        sumJv = _mm_add_pd(sumJv, _mm_mul_pd(jv, v));
        jv = _mm_add_pd(jv, two);
      }
    };
    if (bounded) pairs(std::true_type{});
    else pairs(std::false_type{});
    double lanes[2];
    _mm_storeu_pd(lanes, sumv);
    sum0 = lanes[0];
    sum1 = lanes[1];
    _mm_storeu_pd(lanes, sumJv);
    sumJ0 = lanes[0];
    sumJ1 = lanes[1];
  }
#else
  for (; j + 1 < m; j += 2, jd += 2.0) {
    double v0 = sample(jd), v1 = sample(jd + 1.0);
    s[j] = v0;
    s[j + 1] = v1;
    sum0 += v0;
    sum1 += v1;
    sumJ0 += jd * v0;
    sumJ1 += (jd + 1.0) * v1;
  }
#endif
  for (; j < m; ++j, jd += 1.0) {
    double v = sample(jd);
    s[j] = v;
    sum0 += v;
    sumJ0 += jd * v;
  }
  double A = sum0 + sum1 - 0.5 * (s[0] + s[m - 1]);
  double B = sumJ0 + sumJ1 - 0.5 * sn * s[m - 1] - 0.5 * sn * A;
  double a = A / sn;
  double b = B * 12.0 / ((sn * sn + 2.0) * sn);
  const double fit0 = a - b * (0.5 * sn);
  const double slope = (a + b * (0.5 * sn) - fit0) / sn;

  // ka-th largest less ka-th smallest of the samples taken from the line.
  double buffers[3][245];
  double* scratch[3] = {buffers[0], buffers[1], buffers[2]};
  double upper = 0, lower = 0;
  bool found = false;
  if (hint && hint->valid) {
    // Only the samples at or beyond the last prefix's bounds need ordering.
    found = SelectBeyondGuards(s, m, fit0, slope, ka, hint->upperGuard, hint->lowerGuard, scratch, upper, lower);
  }
  if (!found) {
    double line = fit0;  // the same sequence of line heights as above
    for (int j = 0; j < m; ++j, line += slope) s[j] -= line;
    if (ka >= 8) {
      // No bounds from a previous prefix: every fourth sample gives them. Its
      // t-th largest and smallest lie, as a rule, a few ranks beyond the
      // deciles of all samples; should too few samples lie beyond them, all
      // are ordered below.
      double sub[(245 + 3) / 4];
      int q = 0;
      for (int j = 0; j < m; j += 4) sub[q++] = s[j];
      const int t = ka / 4 + 2;
      const double gU = SelectDescending(sub, q, t - 1, scratch);
      const double gL = SelectDescending(sub, q, q - t, scratch);
      found = SelectBeyondGuards(s, m, 0.0, 0.0, ka, gU, gL, scratch, upper, lower);
    }
    if (!found) {
      upper = SelectDescending(s, m, ka - 1, scratch);
      lower = SelectDescending(s, m, m - ka, scratch);
    }
  }
  if (hint) {
    // Next bounds: a twentieth of the interdecile range beyond the deciles,
    // which holds a few samples and usually the next prefix's deciles too.
    double margin = 0.05 * (upper - lower) + 1e-9 * (std::fabs(upper) + std::fabs(lower)) + 1e-12;
    hint->upperGuard = upper - margin;
    hint->lowerGuard = lower + margin;
    hint->valid = true;
  }
  return (upper - lower) / (1.0 - 0.8 * std::exp(-(x2_m - x1_m) / 50.0e3));
}

// Horizons, terrain irregularity and effective heights of prefix n (the
// reference code's qlrpfl / QuickPfl). v.d_m, v.h_m and v.gamma_e_per_m are set.
void QuickPfl(const ProfileScan& scan, int n, ItmValues& v) {
  const double* z = scan.z_m;
  const double d_m = v.d_m;
  FindHorizons(scan, n, z[n] + v.h_m[1], v);

  double xl_m[2];
  for (int j = 0; j < 2; ++j) xl_m[j] = std::min(15.0 * v.h_m[j], 0.1 * v.d_hzn_m[j]);
  xl_m[1] = d_m - xl_m[1];
  v.delta_h_m = ComputeDeltaH(z, n, scan.dx_m, xl_m[0], xl_m[1], &scan.deltaHHint);

  double fit_tx_m, fit_rx_m, unused;
  if (v.d_hzn_m[0] + v.d_hzn_m[1] > 1.5 * d_m) {
    // Line of sight: effective heights from one fit, horizons from the
    // smooth earth with an empirical terrain correction (qlrpfl).
    LinearLeastSquaresFit(scan, n, xl_m[0], xl_m[1], fit_tx_m, fit_rx_m);
    v.h_e_m[0] = v.h_m[0] + Dim(z[0], fit_tx_m);
    v.h_e_m[1] = v.h_m[1] + Dim(z[n], fit_rx_m);
    for (int j = 0; j < 2; ++j)
      v.d_hzn_m[j] = std::sqrt(2.0 * v.h_e_m[j] / v.gamma_e_per_m) *
                     std::exp(-0.07 * std::sqrt(v.delta_h_m / std::max(v.h_e_m[j], 5.0)));
    double q = v.d_hzn_m[0] + v.d_hzn_m[1];
    if (q <= d_m) {
      double ratio = d_m / q;
      q = ratio * ratio;
      for (int j = 0; j < 2; ++j) {
        v.h_e_m[j] *= q;
        v.d_hzn_m[j] = std::sqrt(2.0 * v.h_e_m[j] / v.gamma_e_per_m) *
                       std::exp(-0.07 * std::sqrt(v.delta_h_m / std::max(v.h_e_m[j], 5.0)));
      }
    }
    for (int j = 0; j < 2; ++j) {
      double d_hzn_s = std::sqrt(2.0 * v.h_e_m[j] / v.gamma_e_per_m);
      v.theta_hzn_rad[j] = (0.65 * v.delta_h_m * (d_hzn_s / v.d_hzn_m[j] - 1.0) - 2.0 * v.h_e_m[j]) / d_hzn_s;
    }
  } else {
    // Beyond the horizon: each effective height from the fit of its own
    // foreground, up to 0.9 of the horizon distance.
    LinearLeastSquaresFit(scan, n, xl_m[0], 0.9 * v.d_hzn_m[0], fit_tx_m, unused);
    v.h_e_m[0] = v.h_m[0] + Dim(z[0], fit_tx_m);
    LinearLeastSquaresFit(scan, n, d_m - 0.9 * v.d_hzn_m[1], xl_m[1], unused, fit_rx_m);
    v.h_e_m[1] = v.h_m[1] + Dim(z[n], fit_rx_m);
  }
}

}  // namespace zvitm
