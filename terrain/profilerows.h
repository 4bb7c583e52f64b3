#pragma once
// The sampling loop of the straight profile: the elevation and land-cover
// class of the points x = xa + i * sxi, y = ya + i * syi, each giving bit for
// bit what SampleElevationIn gives there. The loop is built twice: plainly
// (profilerows.cpp) and for processors with AVX2 (profilerows_wide.cpp, eight
// points at once), chosen at run time.
#include <cstdint>

namespace terrain::profilerows {

struct SampleLine {
  const int16_t* cells = nullptr;       // elevation grid, x varying fastest
  const uint8_t* classes = nullptr;     // land-cover grid of the same size, or none
  int32_t width = 0;                    // at least 2
  int32_t height = 0;                   // at least 2
  int16_t noData = 0;                   // elevation of points off the grid
  float xa = 0, ya = 0, sxi = 0, syi = 0;
};

// Samples points first .. first + count - 1 into elevations[k] and
// classes[k] (k from 0).
using SampleFunction = void (*)(const SampleLine& line, int32_t first, int32_t count, float* elevations,
                                uint8_t* classes);

SampleFunction PlainSampler();
// The AVX2 form; only call it where the processor has AVX2.
SampleFunction WideSampler();
// The form for this processor (the wide one where it runs), unless
// UseWideSampler(false) holds the plain one for a comparison.
SampleFunction PickSampler();
bool ProcessorHasWideSampler();
void UseWideSampler(bool use);

// A whole profile in one pass: points 0 .. count - 1 of the line, each
// elevation (widened to double) into elevations[k] and class into
// classes[k]; and over them the lowest elevation folded into `lowest` and
// the highest height, elevation + clutter[min(class, 15)] (16 heights), into
// `highest`, each compared as `e < lowest` and `h > highest` point by point
// would leave it. The order the points are compared in does not change the
// result: equal values are the same bits, as the sampling never gives -0
// and adding a clutter height to +0 gives +0, and a height that is not a
// number never wins a comparison.
using ProfileFunction = void (*)(const SampleLine& line, int32_t count, const float* clutter, double* elevations,
                                 uint8_t* classes, float& lowest, float& highest);
ProfileFunction PlainProfile();
ProfileFunction WideProfile();  // AVX2 only
// As PickSampler.
ProfileFunction PickProfile();

}  // namespace terrain::profilerows

#ifdef ZV_PROFILE_ROWS_BODY
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/rounding.h"
#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace terrain::profilerows {
namespace {

// One point, as SampleElevationIn does it, with the grid unpacked.
inline void SamplePoint(const SampleLine& l, int32_t i, float& elevation, uint8_t& landCoverClass) {
  const float x = l.xa + i * l.sxi;
  const float y = l.ya + i * l.syi;
  landCoverClass = 0;
  elevation = l.noData;
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  const int32_t lastX = l.width - 1;
  const int32_t lastY = l.height - 1;
  const double fxFloor = std::floor(static_cast<double>(x));
  const double fyFloor = std::floor(static_cast<double>(y));
  if (fxFloor < 0 || fyFloor < 0 || fxFloor > lastX || fyFloor > lastY) return;
  const int32_t ix = static_cast<int32_t>(fxFloor);
  const int32_t iy = static_cast<int32_t>(fyFloor);
  const float fx = x - static_cast<float>(ix);
  const float fy = y - static_cast<float>(iy);
  const size_t row = static_cast<size_t>(iy) * l.width;
  if (l.classes) landCoverClass = l.classes[row + ix];
  const int32_t ix1 = std::min(ix + 1, lastX);
  const size_t row1 = static_cast<size_t>(std::min(iy + 1, lastY)) * l.width;
  const int16_t* c = l.cells;
  const float e = fy * (fx * c[row1 + ix1] + (1 - fx) * c[row1 + ix]) +
                  (1 - fy) * (fx * c[row + ix1] + (1 - fx) * c[row + ix]);
  elevation = static_cast<float>(core::RoundHalfEvenReal(static_cast<double>(e) * 10.0) / 10.0);
}

#if defined(__AVX2__)
// What every group of eight points of one line shares, set once per line: the
// loops store through byte pointers, which may alias the line's fields, so
// read from the line inside the loop they would be loaded and broadcast again
// for every group.
struct WideLine {
  __m256 xa, ya, sxi, syi;
  __m256 width, height;        // as floats, for the test of the grid
  __m256 noData;
  __m256i lastRow, widthCells, pairLimit;  // lastRow: the first cell of the last row
  const int* cells;
  const int* classes;          // null without land cover
};

inline WideLine MakeWideLine(const SampleLine& l) {
  WideLine w;
  w.xa = _mm256_set1_ps(l.xa);
  w.ya = _mm256_set1_ps(l.ya);
  w.sxi = _mm256_set1_ps(l.sxi);
  w.syi = _mm256_set1_ps(l.syi);
  w.width = _mm256_set1_ps(static_cast<float>(l.width));
  w.height = _mm256_set1_ps(static_cast<float>(l.height));
  w.noData = _mm256_set1_ps(static_cast<float>(l.noData));
  w.lastRow = _mm256_set1_epi32((l.height - 1) * l.width);
  w.widthCells = _mm256_set1_epi32(l.width);
  w.pairLimit = _mm256_set1_epi32(l.width - 2);
  w.cells = reinterpret_cast<const int*>(l.cells);
  w.classes = reinterpret_cast<const int*>(l.classes);
  return w;
}

// The 32-bit word of the cells at and after int16_t index `at` of the grid
// (x varying fastest in the word's low half, as a little-endian load gives).
inline int32_t CellPair(const int* cells, int32_t at) {
  int32_t word;
  std::memcpy(&word, reinterpret_cast<const int16_t*>(cells) + at, sizeof word);
  return word;
}

// Eight points i .. i + 7: their elevations and classes (one a 32-bit
// lane). Lanes off the grid get noData and class 0. The grid is read in
// whole 32-bit words that never reach outside the arrays: the pair of cells
// (x, x + 1) from column min(x, lastX - 1), and the class byte from the word
// ending at it (or the first word of the grid).
// steps holds i .. i + 7 as floats (exact below 2^24). kClasses: the line
// has a land-cover grid (else every class is 0).
template <bool kClasses>
inline void SampleEightLanes(const WideLine& l, __m256 steps, __m256& elevations, __m256i& classes) {
  const __m256 x = _mm256_add_ps(l.xa, _mm256_mul_ps(steps, l.sxi));
  const __m256 y = _mm256_add_ps(l.ya, _mm256_mul_ps(steps, l.syi));
  // floor(x) in 0 .. lastX is 0 <= x < width (false for NaN and infinities).
  const __m256 inX = _mm256_and_ps(_mm256_cmp_ps(x, _mm256_setzero_ps(), _CMP_GE_OQ),
                                   _mm256_cmp_ps(x, l.width, _CMP_LT_OQ));
  const __m256 inY = _mm256_and_ps(_mm256_cmp_ps(y, _mm256_setzero_ps(), _CMP_GE_OQ),
                                   _mm256_cmp_ps(y, l.height, _CMP_LT_OQ));
  const __m256i inside = _mm256_castps_si256(_mm256_and_ps(inX, inY));
  const int insideBits = _mm256_movemask_ps(_mm256_castsi256_ps(inside));
  if (insideBits == 0) {
    elevations = l.noData;
    classes = _mm256_setzero_si256();
    return;
  }
  // Lanes off the grid sample cell (0, 0) and are replaced at the end.
  const __m256 xs = _mm256_and_ps(x, _mm256_castsi256_ps(inside));
  const __m256 ys = _mm256_and_ps(y, _mm256_castsi256_ps(inside));
  const __m256 fxFloor = _mm256_floor_ps(xs);
  const __m256 fyFloor = _mm256_floor_ps(ys);
  const __m256i ix = _mm256_cvttps_epi32(fxFloor);
  const __m256i iy = _mm256_cvttps_epi32(fyFloor);
  const __m256 fx = _mm256_sub_ps(xs, fxFloor);
  const __m256 fy = _mm256_sub_ps(ys, fyFloor);

  const __m256i row = _mm256_mullo_epi32(iy, l.widthCells);
  // min(iy + 1, lastY) * width, as the product rises with the row.
  const __m256i row1 = _mm256_min_epi32(_mm256_add_epi32(row, l.widthCells), l.lastRow);
  const __m256i pairX = _mm256_min_epi32(ix, l.pairLimit);
  // At the east edge (x = lastX) both cells of the point are the high one.
  const __m256i atEdge = _mm256_cmpgt_epi32(ix, pairX);
  // The sixteen words read one by one: where measured (an AMD EPYC), two
  // gathers of eight took longer than sixteen loads and their inserts.
  alignas(32) int32_t at0[8], at1[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(at0), _mm256_add_epi32(row, pairX));
  _mm256_store_si256(reinterpret_cast<__m256i*>(at1), _mm256_add_epi32(row1, pairX));
  const __m256i pair0 = _mm256_setr_epi32(CellPair(l.cells, at0[0]), CellPair(l.cells, at0[1]), CellPair(l.cells, at0[2]),
                                          CellPair(l.cells, at0[3]), CellPair(l.cells, at0[4]), CellPair(l.cells, at0[5]),
                                          CellPair(l.cells, at0[6]), CellPair(l.cells, at0[7]));
  const __m256i pair1 = _mm256_setr_epi32(CellPair(l.cells, at1[0]), CellPair(l.cells, at1[1]), CellPair(l.cells, at1[2]),
                                          CellPair(l.cells, at1[3]), CellPair(l.cells, at1[4]), CellPair(l.cells, at1[5]),
                                          CellPair(l.cells, at1[6]), CellPair(l.cells, at1[7]));
  const __m256i low0 = _mm256_srai_epi32(_mm256_slli_epi32(pair0, 16), 16);
  const __m256i high0 = _mm256_srai_epi32(pair0, 16);
  const __m256i low1 = _mm256_srai_epi32(_mm256_slli_epi32(pair1, 16), 16);
  const __m256i high1 = _mm256_srai_epi32(pair1, 16);
  const __m256 c00 = _mm256_cvtepi32_ps(_mm256_blendv_epi8(low0, high0, atEdge));
  const __m256 c10 = _mm256_cvtepi32_ps(high0);
  const __m256 c01 = _mm256_cvtepi32_ps(_mm256_blendv_epi8(low1, high1, atEdge));
  const __m256 c11 = _mm256_cvtepi32_ps(high1);

  const __m256 ones = _mm256_set1_ps(1.0f);
  const __m256 gx = _mm256_sub_ps(ones, fx);
  const __m256 gy = _mm256_sub_ps(ones, fy);
  const __m256 top = _mm256_add_ps(_mm256_mul_ps(fx, c11), _mm256_mul_ps(gx, c01));
  const __m256 bottom = _mm256_add_ps(_mm256_mul_ps(fx, c10), _mm256_mul_ps(gx, c00));
  const __m256 e = _mm256_add_ps(_mm256_mul_ps(fy, top), _mm256_mul_ps(gy, bottom));

  // Rounded to 0.1 m, halves to even; + 0.0 gives +0 for a zero as the
  // scalar rounding does. The tenths r = round(10 e) are whole numbers with
  // |r| <= 327680. r / 10 is never a tie between two floats (a dyadic r / 10
  // has at most 18 significant bits), and one that is not a float lies at
  // least a tenth of a float step (2^-24 / 10 relative) from every tie. So
  // r * 0.1 in double, within 2^-52 relative of r / 10, rounds to the same
  // float as r / 10 rounded to double and then to float (the scalar form),
  // without a division.
  const __m256d ten = _mm256_set1_pd(10.0);
  const __m256d tenth = _mm256_set1_pd(0.1);
  const __m256d zero = _mm256_setzero_pd();
  auto tenths = [&](__m128 half) {
    const __m256d scaled = _mm256_mul_pd(_mm256_cvtps_pd(half), ten);
    const __m256d r = _mm256_add_pd(_mm256_round_pd(scaled, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC), zero);
    return _mm256_cvtpd_ps(_mm256_mul_pd(r, tenth));
  };
  const __m256 rounded = _mm256_set_m128(tenths(_mm256_extractf128_ps(e, 1)), tenths(_mm256_castps256_ps128(e)));
  elevations = _mm256_blendv_ps(l.noData, rounded, _mm256_castsi256_ps(inside));

  if constexpr (kClasses) {
    const __m256i at = _mm256_add_epi32(row, ix);
    const __m256i from = _mm256_max_epi32(_mm256_sub_epi32(at, _mm256_set1_epi32(3)), _mm256_setzero_si256());
    const __m256i words = _mm256_i32gather_epi32(l.classes, from, 1);
    const __m256i shift = _mm256_slli_epi32(_mm256_sub_epi32(at, from), 3);
    const __m256i c = _mm256_and_si256(_mm256_srlv_epi32(words, shift), _mm256_set1_epi32(0xff));
    classes = _mm256_and_si256(c, inside);
  } else {
    classes = _mm256_setzero_si256();
  }
}

inline __m256 EightSteps(int32_t i) {
  return _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
}

// The eight class lanes (0 .. 255 each) as eight bytes.
inline void StoreClasses(__m256i classes, uint8_t* to) {
  const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(classes), _mm256_extracti128_si256(classes, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(words, words));
}

template <bool kClasses>
inline void SampleEight(const WideLine& l, int32_t i, float* elevations, uint8_t* classes) {
  __m256 e;
  __m256i c;
  SampleEightLanes<kClasses>(l, EightSteps(i), e, c);
  _mm256_storeu_ps(elevations, e);
  StoreClasses(c, classes);
}
#endif

void SampleRange(const SampleLine& line, int32_t first, int32_t count, float* elevations, uint8_t* classes) {
  int32_t k = 0;
#if defined(__AVX2__)
  if (count >= 8) {
    const WideLine wide = MakeWideLine(line);
    if (line.classes) {
      for (; k + 8 <= count; k += 8) SampleEight<true>(wide, first + k, elevations + k, classes + k);
    } else {
      for (; k + 8 <= count; k += 8) SampleEight<false>(wide, first + k, elevations + k, classes + k);
    }
  }
#endif
  for (; k < count; ++k) SamplePoint(line, first + k, elevations[k], classes[k]);
}

#if defined(__AVX2__)
// The eight-lane part of SampleProfile: every point of the line (count > 0),
// folded into low and high. kClasses: the line has a land-cover grid; without
// one every class is 0 and every height the elevation + clutter[0].
template <bool kClasses>
void SampleProfileLanes(const SampleLine& line, int32_t count, const float* clutter, double* elevations,
                        uint8_t* classes, float& low, float& high) {
  int32_t k = 0;
  // Eight running values a side, folded into one at the end.
  __m256 lows = _mm256_set1_ps(low), highs = _mm256_set1_ps(high);
  const __m256 clutterLow = _mm256_loadu_ps(clutter), clutterHigh = _mm256_loadu_ps(clutter + 8);
  const __m256 clutterNone = _mm256_set1_ps(clutter[0]);
  const __m256i seven = _mm256_set1_epi32(7), fifteen = _mm256_set1_epi32(15);
  const WideLine wide = MakeWideLine(line);
  // The lanes' point indexes, kept as floats: adding 8 to a whole number
  // below 2^24 is exact, so they are the converted indexes.
  __m256 steps = EightSteps(0);
  const __m256 eight = _mm256_set1_ps(8.0f);
  // The height of each lane: elevation + clutter[min(class, 15)].
  auto heights = [&](__m256 e, __m256i c) {
    if constexpr (!kClasses) return _mm256_add_ps(e, clutterNone);
    const __m256i index = _mm256_min_epi32(c, fifteen);
    const __m256 height = _mm256_blendv_ps(_mm256_permutevar8x32_ps(clutterLow, index),
                                           _mm256_permutevar8x32_ps(clutterHigh, index),
                                           _mm256_castsi256_ps(_mm256_cmpgt_epi32(index, seven)));
    return _mm256_add_ps(e, height);
  };
  for (; k + 8 <= count; k += 8, steps = _mm256_add_ps(steps, eight)) {
    __m256 e;
    __m256i c;
    SampleEightLanes<kClasses>(wide, steps, e, c);
    _mm256_storeu_pd(elevations + k, _mm256_cvtps_pd(_mm256_castps256_ps128(e)));
    _mm256_storeu_pd(elevations + k + 4, _mm256_cvtps_pd(_mm256_extractf128_ps(e, 1)));
    if constexpr (kClasses) StoreClasses(c, classes + k);
    else _mm_storel_epi64(reinterpret_cast<__m128i*>(classes + k), _mm_setzero_si128());
    // min_ps(a, b) is a < b ? a : b and max_ps(a, b) is a > b ? a : b,
    // the comparisons of the point-by-point fold.
    lows = _mm256_min_ps(e, lows);
    highs = _mm256_max_ps(heights(e, c), highs);
  }
  if (k < count) {
    // The last one to seven points as eight lanes: the lanes past the end
    // (off the grid or not, their reads stay inside it) are neither
    // stored nor folded.
    __m256 e;
    __m256i c;
    SampleEightLanes<kClasses>(wide, steps, e, c);
    const __m256 used = _mm256_castsi256_ps(
        _mm256_cmpgt_epi32(_mm256_set1_epi32(count - k), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    alignas(32) double lastElevations[8];
    alignas(8) uint8_t lastClasses[8];
    _mm256_store_pd(lastElevations, _mm256_cvtps_pd(_mm256_castps256_ps128(e)));
    _mm256_store_pd(lastElevations + 4, _mm256_cvtps_pd(_mm256_extractf128_ps(e, 1)));
    StoreClasses(c, lastClasses);
    for (int32_t j = 0; k + j < count; ++j) {
      elevations[k + j] = lastElevations[j];
      classes[k + j] = lastClasses[j];
    }
    lows = _mm256_min_ps(_mm256_blendv_ps(lows, e, used), lows);
    highs = _mm256_max_ps(_mm256_blendv_ps(highs, heights(e, c), used), highs);
  }
  alignas(32) float lowLanes[8], highLanes[8];
  _mm256_store_ps(lowLanes, lows);
  _mm256_store_ps(highLanes, highs);
  for (int j = 0; j < 8; ++j) {
    low = lowLanes[j] < low ? lowLanes[j] : low;
    high = highLanes[j] > high ? highLanes[j] : high;
  }
}
#endif

void SampleProfile(const SampleLine& line, int32_t count, const float* clutter, double* elevations, uint8_t* classes,
                   float& lowest, float& highest) {
  float low = lowest, high = highest;
  int32_t k = 0;
#if defined(__AVX2__)
  if (count > 0) {
    if (line.classes) SampleProfileLanes<true>(line, count, clutter, elevations, classes, low, high);
    else SampleProfileLanes<false>(line, count, clutter, elevations, classes, low, high);
    k = count;
  }
#endif
  for (; k < count; ++k) {
    float e;
    SamplePoint(line, k, e, classes[k]);
    elevations[k] = e;
    low = e < low ? e : low;
    const float h = e + clutter[std::min<int>(classes[k], 15)];
    high = h > high ? h : high;
  }
  lowest = low;
  highest = high;
}

}  // namespace
}  // namespace terrain::profilerows
#endif
