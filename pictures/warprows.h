#pragma once
// The warp's row loops, included by two files: warp.cpp compiles them for
// any x86-64 (or other) processor, warp_wide.cpp once more with the wider
// vector instructions that most current processors have. Everything lives in
// an unnamed namespace so the two compilations never mix; both compute the
// same pixels to the bit: every value goes through the same operations in the
// same order and precision, only several pixels at a time.
#include <cstddef>
#include <cstdint>

#include "pictures/warp.h"

namespace pictures::warprows {

// The values of one warp, worked out once.
struct WarpSetup {
  float offset = 0, alpha = 0;
  double contrast = 1;
  int32_t sourceW = 0, sourceH = 0;
  const uint32_t* src = nullptr;
  float nearestShift = 0.5f;  // added to a point sampled nearest: 0.5 rounds, 0 takes the floor (byCell)
};

// One row from column c0 to c1; true when a pixel of it mapped inside the source.
using RowFunction = bool (*)(uint32_t* row, int64_t c0, int64_t c1, int64_t firstColumn, double columnSpan,
                             double Lx, double Ly, double dx, double dy, const WarpSetup& s);

// The row loop for a mode and sampling, built for processors with the wide
// vector instructions (only called where the processor has them).
RowFunction PickWideRow(int16_t mode, bool nearest, bool skipWhite);
bool ProcessorHasWideRows();

// Which row loops the warp uses: the wide ones where the processor has them
// (the default), or the plain ones (tests compare the two).
void UseWideRows(bool use);

}  // namespace pictures::warprows

#ifdef ZV_WARP_ROWS_BODY
namespace pictures::warprows {
namespace {

#define ZV_INLINE inline __attribute__((always_inline))

// Nearest whole number of a value limited to 0..255, halves to even (the
// default rounding of the floating-point unit, without a library call); NaN
// gives 0.
ZV_INLINE uint32_t ToByte(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 255.0) return 255;
  constexpr double kMagic = 6755399441055744.0;  // 1.5 * 2^52
  return static_cast<uint32_t>((v + kMagic) - kMagic);  // not folded without fast-math
}

ZV_INLINE double Channel(uint32_t pixel, int shift) { return static_cast<double>((pixel >> shift) & 0xFFu); }

template <int16_t Mode>
ZV_INLINE float Combine(float value, double D, const WarpSetup& s) {
  if constexpr (Mode == kWarpBlend) return float(s.alpha * double(value) + (1.0f - s.alpha) * D);
  if constexpr (Mode == kWarpMultiply) return float(D * double(value) / 255.0);
  if constexpr (Mode == kWarpAnd) return float(ToByte(value) & uint32_t(D));
  return value;
}

// Four neighbouring pixels of a row side by side, one a lane.
using Doubles = double __attribute__((vector_size(32)));
using Longs = int64_t __attribute__((vector_size(32)));
using Floats = float __attribute__((vector_size(16)));
using Ints = int32_t __attribute__((vector_size(16)));

template <typename To, typename From>
ZV_INLINE To Convert(From v) {
  return __builtin_convertvector(v, To);
}

ZV_INLINE Doubles ToBytes(Doubles v) {
  constexpr double kMagic = 6755399441055744.0;
  const Doubles magic = {kMagic, kMagic, kMagic, kMagic};
  const Doubles zero = {0, 0, 0, 0}, top = {255, 255, 255, 255};
  const Doubles rounded = (v + magic) - magic;
  const Doubles positive = v > 0.0 ? rounded : zero;  // NaN is not > 0
  return v >= 255.0 ? top : positive;
}

// One channel of four pixels (signed lanes: after the mask they hold 0..255).
ZV_INLINE Doubles Channels(Ints pixels, int shift) { return Convert<Doubles>((pixels >> shift) & 0xFF); }

template <int16_t Mode>
ZV_INLINE Doubles Combine4(Floats value, Doubles D, const WarpSetup& s) {
  if constexpr (Mode == kWarpBlend) {
    const double a = s.alpha, b = 1.0f - s.alpha;
    return ToBytes(Convert<Doubles>(Convert<Floats>(a * Convert<Doubles>(value) + b * D)));
  } else if constexpr (Mode == kWarpMultiply) {
    return ToBytes(Convert<Doubles>(Convert<Floats>(D * Convert<Doubles>(value) / 255.0)));
  } else if constexpr (Mode == kWarpAnd) {
    // Both sides are whole numbers 0..255 here, so the bitwise and is exact.
    return Convert<Doubles>(Convert<Ints>(ToBytes(Convert<Doubles>(value))) & Convert<Ints>(D));
  } else {
    return ToBytes(Convert<Doubles>(value));
  }
}

ZV_INLINE bool AllOf(Ints mask) { return (mask[0] & mask[1] & mask[2] & mask[3]) != 0; }
ZV_INLINE bool AnyOf(Ints mask) { return (mask[0] | mask[1] | mask[2] | mask[3]) != 0; }

// One pixel; false when it maps outside the source.
template <int16_t Mode, bool Nearest, bool SkipWhite>
ZV_INLINE bool WarpPixel(uint32_t& out, float Sx, float Sy, const WarpSetup& s) {
  if (!(Sx >= 1.0f && Sx <= float(s.sourceW) && Sy >= 1.0f && Sy <= float(s.sourceH))) return false;
  // Bilinear: the pixel at or before the point (>= 1, so truncation is the
  // floor). Nearest: the pixel whose centre lies nearest, a pixel's position
  // being its centre (at most the last one, as the point is); by cell the
  // pixel at or before the point.
  const float shift = Nearest ? s.nearestShift : 0.0f;
  const int32_t ix = int32_t(Sx + shift), iy = int32_t(Sy + shift);
  const size_t i00 = size_t(iy - 1) * size_t(s.sourceW) + size_t(ix - 1);
  const uint32_t p00 = s.src[i00];
  if constexpr (SkipWhite) {
    if ((p00 & 0xFFu) >= 253 && ((p00 >> 8) & 0xFFu) >= 253 && ((p00 >> 16) & 0xFFu) >= 253) return true;
  }
  const uint32_t d = out;
  uint32_t result = d & 0xFF000000u;  // byte 3 of the target is never touched
  if constexpr (Nearest) {
    for (int shift = 0; shift <= 16; shift += 8)
      result |= ToByte(Combine<Mode>(float(Channel(p00, shift)), Channel(d, shift), s)) << shift;
  } else {
    const double fx = double(Sx) - ix, fy = double(Sy) - iy;
    const size_t i10 = ix < s.sourceW ? i00 + 1 : i00;
    const size_t i01 = iy < s.sourceH ? i00 + size_t(s.sourceW) : i00;
    const size_t i11 = i01 + (i10 - i00);
    const uint32_t p10 = s.src[i10], p01 = s.src[i01], p11 = s.src[i11];
    const double gx = 1.0 - fx, gy = 1.0 - fy;
    for (int shift = 0; shift <= 16; shift += 8) {
      const float value = float(((Channel(p00, shift) * gx + Channel(p10, shift) * fx) * gy +
                                 (Channel(p01, shift) * gx + Channel(p11, shift) * fx) * fy) *
                                    s.contrast +
                                s.offset);
      result |= ToByte(Combine<Mode>(value, Channel(d, shift), s)) << shift;
    }
  }
  out = result;
  return true;
}

ZV_INLINE Ints Gather(const uint32_t* p, Ints i) {
  return Ints{int32_t(p[i[0]]), int32_t(p[i[1]]), int32_t(p[i[2]]), int32_t(p[i[3]])};
}

// Four pixels that all map inside the source; false (nothing written) when
// skip white is set and one of them is near white, so the caller takes them
// one at a time.
template <int16_t Mode, bool Nearest, bool SkipWhite>
ZV_INLINE bool WarpFour(uint32_t* out, Floats Sx, Floats Sy, const WarpSetup& s) {
  // As WarpPixel: the floor, or for nearest sampling the nearest pixel.
  const float shift = Nearest ? s.nearestShift : 0.0f;
  const Ints ix = Convert<Ints>(Sx + shift), iy = Convert<Ints>(Sy + shift);
  const int32_t W = s.sourceW;
  const Ints i00 = (iy - 1) * W + (ix - 1);  // sources are at most 12000 x 12000
  const Ints p00 = Gather(s.src, i00);
  if constexpr (SkipWhite) {
    const Ints white = ((p00 & 0xFF) >= 253) & (((p00 >> 8) & 0xFF) >= 253) & (((p00 >> 16) & 0xFF) >= 253);
    if (AnyOf(white)) return false;
  }
  const Ints d = {int32_t(out[0]), int32_t(out[1]), int32_t(out[2]), int32_t(out[3])};
  Ints result = d & int32_t(0xFF000000u);
  if constexpr (Nearest) {
    for (int shift = 0; shift <= 16; shift += 8) {
      const Floats value = Convert<Floats>(Channels(p00, shift));
      result |= Convert<Ints>(Combine4<Mode>(value, Channels(d, shift), s)) << shift;
    }
  } else {
    const Doubles fx = Convert<Doubles>(Sx) - Convert<Doubles>(ix), fy = Convert<Doubles>(Sy) - Convert<Doubles>(iy);
    const Ints i10 = ix < W ? i00 + 1 : i00;
    const Ints i01 = iy < s.sourceH ? i00 + W : i00;
    const Ints i11 = i01 + (i10 - i00);
    const Ints p10 = Gather(s.src, i10), p01 = Gather(s.src, i01), p11 = Gather(s.src, i11);
    const Doubles gx = 1.0 - fx, gy = 1.0 - fy;
    const double contrast = s.contrast, offset = s.offset;
    for (int shift = 0; shift <= 16; shift += 8) {
      const Floats value = Convert<Floats>(((Channels(p00, shift) * gx + Channels(p10, shift) * fx) * gy +
                                            (Channels(p01, shift) * gx + Channels(p11, shift) * fx) * fy) *
                                               contrast +
                                           offset);
      result |= Convert<Ints>(Combine4<Mode>(value, Channels(d, shift), s)) << shift;
    }
  }
  for (int k = 0; k < 4; ++k) out[k] = uint32_t(result[k]);
  return true;
}

template <int16_t Mode, bool Nearest, bool SkipWhite>
bool WarpRow(uint32_t* row, int64_t c0, int64_t c1, int64_t firstColumn, double columnSpan, double Lx, double Ly,
             double dx, double dy, const WarpSetup& s) {
  const float sourceWf = float(s.sourceW), sourceHf = float(s.sourceH);
  bool rowInside = false;
  int64_t x = c0;
  while (x <= c1) {
    if (x + 3 <= c1) {
      // Four columns at once: the same positions, lane by lane, as one at a time.
      const double x0 = double(x - firstColumn);
      const Doubles tx = Doubles{x0, x0 + 1, x0 + 2, x0 + 3} / columnSpan;
      const Floats Sx = Convert<Floats>(Lx + tx * dx), Sy = Convert<Floats>(Ly + tx * dy);
      const Ints inside = (Sx >= 1.0f) & (Sx <= sourceWf) & (Sy >= 1.0f) & (Sy <= sourceHf);
      if (AllOf(inside) && WarpFour<Mode, Nearest, SkipWhite>(row + (x - 1), Sx, Sy, s)) {
        rowInside = true;
        x += 4;
        continue;
      }
      if (!AnyOf(inside)) {
        if (rowInside) break;  // past the run of inside columns
        x += 4;
        continue;
      }
      // Partly inside (an edge of the quadrilateral) or near white: one at a time.
      for (int k = 0; k < 4; ++k, ++x) {
        if (WarpPixel<Mode, Nearest, SkipWhite>(row[x - 1], Sx[k], Sy[k], s)) {
          rowInside = true;
        } else if (rowInside) {
          return true;
        }
      }
      continue;
    }
    const double tx = double(x - firstColumn) / columnSpan;
    if (WarpPixel<Mode, Nearest, SkipWhite>(row[x - 1], float(Lx + tx * dx), float(Ly + tx * dy), s)) {
      rowInside = true;
    } else if (rowInside) {
      break;
    }
    ++x;
  }
  return rowInside;
}

template <int16_t Mode>
RowFunction PickRowOf(bool nearest, bool skipWhite) {
  if (nearest) return skipWhite ? WarpRow<Mode, true, true> : WarpRow<Mode, true, false>;
  return skipWhite ? WarpRow<Mode, false, true> : WarpRow<Mode, false, false>;
}

RowFunction PickRow(int16_t mode, bool nearest, bool skipWhite) {
  switch (mode) {
    case kWarpBlend: return PickRowOf<kWarpBlend>(nearest, skipWhite);
    case kWarpMultiply: return PickRowOf<kWarpMultiply>(nearest, skipWhite);
    case kWarpAnd: return PickRowOf<kWarpAnd>(nearest, skipWhite);
    default: return PickRowOf<kWarpReplace>(nearest, skipWhite);
  }
}

#undef ZV_INLINE

}  // namespace
}  // namespace pictures::warprows
#endif
