#include "pictures/warp.h"

#include <algorithm>
#include <cmath>

#include "core/jobs.h"

namespace pictures {
namespace {

class ProgramJob final : public WarpJob {
 public:
  void ReportProgress(int32_t row) override { core::ReportJobProgress(row); }
  void PumpEvents() override { core::CurrentJobUi().PumpEvents(); }
  bool Running() override { return core::JobState() != 0; }
};

// Nearest whole number of a value already limited to 0..255, halves to even
// (the default rounding of the floating-point unit, without a library call).
inline uint32_t ToByte(double v) {
  if (!(v > 0.0)) return 0;  // also NaN
  if (v >= 255.0) return 255;
  constexpr double kMagic = 6755399441055744.0;  // 1.5 * 2^52
  return static_cast<uint32_t>((v + kMagic) - kMagic);  // not folded without fast-math
}

inline double Channel(uint32_t pixel, int shift) { return static_cast<double>((pixel >> shift) & 0xFFu); }

// The values of one warp, worked out once.
struct WarpSetup {
  float offset = 0, alpha = 0;
  double contrast = 1;
  int32_t sourceW = 0, sourceH = 0;
  const uint32_t* src = nullptr;
};

template <int16_t Mode>
inline float Combine(float value, double D, const WarpSetup& s) {
  if constexpr (Mode == kWarpBlend) return float(s.alpha * double(value) + (1.0f - s.alpha) * D);
  if constexpr (Mode == kWarpMultiply) return float(D * double(value) / 255.0);
  if constexpr (Mode == kWarpAnd) return float(ToByte(value) & uint32_t(D));
  return value;
}

// One row from column c0 to c1; true when a pixel of it mapped inside the source.
template <int16_t Mode, bool Nearest, bool SkipWhite>
bool WarpRow(uint32_t* row, int64_t c0, int64_t c1, int64_t firstColumn, double columnSpan, double Lx, double Ly,
             double dx, double dy, const WarpSetup& s) {
  const float sourceWf = float(s.sourceW), sourceHf = float(s.sourceH);
  bool rowInside = false;
  for (int64_t x = c0; x <= c1; ++x) {
    const double tx = double(x - firstColumn) / columnSpan;
    const float Sx = float(Lx + tx * dx);
    const float Sy = float(Ly + tx * dy);
    if (!(Sx >= 1.0f && Sx <= sourceWf && Sy >= 1.0f && Sy <= sourceHf)) {
      if (rowInside) break;
      continue;
    }
    rowInside = true;
    const int32_t ix = int32_t(Sx), iy = int32_t(Sy);  // >= 1, so truncation is the floor
    const size_t i00 = size_t(iy - 1) * size_t(s.sourceW) + size_t(ix - 1);
    const uint32_t p00 = s.src[i00];
    if constexpr (SkipWhite) {
      if ((p00 & 0xFFu) >= 253 && ((p00 >> 8) & 0xFFu) >= 253 && ((p00 >> 16) & 0xFFu) >= 253) continue;
    }
    uint32_t& out = row[x - 1];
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
  }
  return rowInside;
}

using RowFunction = bool (*)(uint32_t*, int64_t, int64_t, int64_t, double, double, double, double, double,
                             const WarpSetup&);

template <int16_t Mode>
RowFunction PickRow(bool nearest, bool skipWhite) {
  if (nearest) return skipWhite ? WarpRow<Mode, true, true> : WarpRow<Mode, true, false>;
  return skipWhite ? WarpRow<Mode, false, true> : WarpRow<Mode, false, false>;
}

RowFunction PickRow(int16_t mode, bool nearest, bool skipWhite) {
  switch (mode) {
    case kWarpBlend: return PickRow<kWarpBlend>(nearest, skipWhite);
    case kWarpMultiply: return PickRow<kWarpMultiply>(nearest, skipWhite);
    case kWarpAnd: return PickRow<kWarpAnd>(nearest, skipWhite);
    default: return PickRow<kWarpReplace>(nearest, skipWhite);
  }
}

}  // namespace

WarpJob& ProgramWarpJob() {
  static ProgramJob job;
  return job;
}

void WarpPixels(PixelArray& target, int32_t left, int32_t top, int32_t width, int32_t height,
                const PixelArray& source, const WarpCorners& k, const WarpOptions& o, WarpJob& job) {
  if (width <= 0 || height <= 0) return;
  const int32_t targetW = target.width(), targetH = target.height();
  if (targetW <= 0 || targetH <= 0 || source.empty()) return;

  WarpSetup s;
  s.offset = (o.level - o.contrast) * 128.0f;
  if (o.mode == kWarpBlend) {
    s.offset = (1.0f - o.contrast) * 128.0f;
    s.alpha = std::clamp(o.level / 2.0f, 0.0f, 1.0f);
  }
  s.contrast = o.contrast;
  s.sourceW = source.width();
  s.sourceH = source.height();
  s.src = source.data();
  const RowFunction warpRow = PickRow(o.mode, o.nearest, o.skipWhite);

  const int64_t r0 = std::max<int64_t>(1, int64_t(top) + 1);
  const int64_t r1 = std::min<int64_t>(targetH, int64_t(top) + height);
  const int64_t c0 = std::max<int64_t>(1, int64_t(left) + 1);
  const int64_t c1 = std::min<int64_t>(targetW, int64_t(left) + width);
  // A rectangle one pixel high or wide has a single t = 0 on that axis.
  const double rowSpan = height > 1 ? double(height - 1) : 1.0;
  const double columnSpan = width > 1 ? double(width - 1) : 1.0;

  bool anyRowInside = false;
  for (int64_t y = r0; y <= r1; ++y) {
    const double ty = double(y - (int64_t(top) + 1)) / rowSpan;
    const double Lx = k.x1 + (double(k.x4) - k.x1) * ty + 1.0;
    const double Ly = k.y1 + (double(k.y4) - k.y1) * ty + 1.0;
    const double Rx = k.x2 + (double(k.x3) - k.x2) * ty + 1.0;
    const double Ry = k.y2 + (double(k.y3) - k.y2) * ty + 1.0;
    const bool rowInside =
        warpRow(target.Row(int32_t(y)), c0, c1, int64_t(left) + 1, columnSpan, Lx, Ly, Rx - Lx, Ry - Ly, s);
    if (y % 32 == 0) {
      if (!o.quiet) job.ReportProgress(int32_t(y));
      job.PumpEvents();
      if (!job.Running()) return;
    }
    if (rowInside) {
      anyRowInside = true;
    } else if (anyRowInside) {
      return;
    }
  }
}

}  // namespace pictures
