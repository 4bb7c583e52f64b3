/*
 * Maps each target row onto a straight line across the source quadrilateral and leaves the pixels
 * of that row to a row function. Both entry points prepare the same way: constants from the
 * options, a row function for the mode and processor, and the rectangle clipped to the target.
 * WarpPixels then walks the rows with progress, stop checks and an early end, while WarpPixelRows
 * does a given band and reports on each row.
 */
#include "pictures/warp.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/system.h"
#define ZV_WARP_ROWS_BODY
#include "pictures/warprows.h"

namespace pictures {
namespace warprows {
namespace {
std::atomic<bool> wideRows{true};
}

void UseWideRows(bool use) { wideRows = use; }

bool ProcessorHasWideRows() { return core::ProcessorHasAvx2(); }

}  // namespace warprows

namespace {

warprows::WarpSetup MakeSetup(const PixelArray& source, const WarpOptions& o) {
  warprows::WarpSetup s;
  // With level 1 this is (1 - contrast) * 128: 0 at contrast 1 and -128 at contrast 2, which keeps
  // mid-grey 128 in place when added to contrast * value.
  s.offset = (o.level - o.contrast) * 128.0f;
  if (o.mode == kWarpBlend) {
    s.offset = (1.0f - o.contrast) * 128.0f;
    // Level 1 gives opacity 0.5; from level 2 upwards it stays at 1.
    s.alpha = std::clamp(o.level / 2.0f, 0.0f, 1.0f);
  }
  s.contrast = o.contrast;
  s.sourceW = source.width();
  s.sourceH = source.height();
  s.src = source.data();
  // For position 4.7 the half-pixel shift leads to pixel 5, no shift to pixel 4.
  s.nearestShift = o.byCell ? 0.0f : 0.5f;
  return s;
}

warprows::RowFunction PickRowFunction(const WarpOptions& o) {
  return warprows::wideRows && warprows::ProcessorHasWideRows() ? warprows::PickWideRow(o.mode, o.nearest, o.skipWhite)
                                                                : warprows::PickRow(o.mode, o.nearest, o.skipWhite);
}

// The rows and columns of the target that the rectangle covers, and its spans.
struct WarpSpan {
  int64_t r0, r1, c0, c1;
  double rowSpan, columnSpan;
};
// Rows and columns count from 1 and both ends are included. With left = -3 and width = 10, columns
// 1 to 7 remain; a rectangle wholly outside gives a first index above the last, so the loops do
// not run. The 64-bit sums keep top + height from overflowing.
WarpSpan SpanOf(const PixelArray& target, int32_t left, int32_t top, int32_t width, int32_t height) {
  WarpSpan w;
  w.r0 = std::max<int64_t>(1, int64_t(top) + 1);
  w.r1 = std::min<int64_t>(target.height(), int64_t(top) + height);
  w.c0 = std::max<int64_t>(1, int64_t(left) + 1);
  w.c1 = std::min<int64_t>(target.width(), int64_t(left) + width);
  // A rectangle one pixel high or wide has a single t = 0 on that axis.
  w.rowSpan = height > 1 ? double(height - 1) : 1.0;
  w.columnSpan = width > 1 ? double(width - 1) : 1.0;
  return w;
}

// Row y of the target; true when a pixel of it mapped inside the source.
inline bool WarpOneRow(PixelArray& target, int64_t y, int32_t left, int32_t top, const WarpSpan& w,
                       const WarpCorners& k, warprows::RowFunction warpRow, const warprows::WarpSetup& s) {
  // Measured from the unclipped top, so clipping does not shift the mapping: with height 5 the
  // third row has ty = 0.5 whether or not the first two are visible.
  const double ty = double(y - (int64_t(top) + 1)) / w.rowSpan;
  // L lies on the edge from corner 1 to corner 4, R on the edge from corner 2 to corner 3. Adding
  // 1.0 turns the corners' count from 0 into a count from 1.
  const double Lx = k.x1 + (double(k.x4) - k.x1) * ty + 1.0;
  const double Ly = k.y1 + (double(k.y4) - k.y1) * ty + 1.0;
  const double Rx = k.x2 + (double(k.x3) - k.x2) * ty + 1.0;
  const double Ry = k.y2 + (double(k.y3) - k.y2) * ty + 1.0;
  return warpRow(target.Row(int32_t(y)), w.c0, w.c1, int64_t(left) + 1, w.columnSpan, Lx, Ly, Rx - Lx, Ry - Ly, s);
}

}  // namespace

void WarpPixels(PixelArray& target, int32_t left, int32_t top, int32_t width, int32_t height,
                const PixelArray& source, const WarpCorners& k, const WarpOptions& o, core::JobSink& sink) {
  if (width <= 0 || height <= 0) return;
  if (target.width() <= 0 || target.height() <= 0 || source.empty()) return;
  const warprows::WarpSetup s = MakeSetup(source, o);
  const warprows::RowFunction warpRow = PickRowFunction(o);
  const WarpSpan w = SpanOf(target, left, top, width, height);
  bool anyRowInside = false;
  for (int64_t y = w.r0; y <= w.r1; ++y) {
    const bool rowInside = WarpOneRow(target, y, left, top, w, k, warpRow, s);
    // The row is already written here, so a stopped job leaves the rows done so far in the target.
    if (y % 32 == 0) {
      if (!o.quiet) sink.Progress(int32_t(y));
      sink.Pump();
      if (sink.Stopped()) return;
    }
    if (rowInside) {
      anyRowInside = true;
    } else if (anyRowInside) {
      return;
    }
  }
}

void WarpPixelRows(PixelArray& target, int32_t left, int32_t top, int32_t width, int32_t height,
                   const PixelArray& source, const WarpCorners& k, const WarpOptions& o, int32_t firstRow,
                   int32_t lastRow, uint8_t* inside) {
  if (width <= 0 || height <= 0) return;
  if (target.width() <= 0 || target.height() <= 0 || source.empty()) return;
  const warprows::WarpSetup s = MakeSetup(source, o);
  const warprows::RowFunction warpRow = PickRowFunction(o);
  const WarpSpan w = SpanOf(target, left, top, width, height);
  // Entries of inside for rows clipped away here are not written, so the caller must set them
  // beforehand if it reads them.
  for (int64_t y = std::max<int64_t>(w.r0, firstRow); y <= std::min<int64_t>(w.r1, lastRow); ++y)
    inside[y - firstRow] = WarpOneRow(target, y, left, top, w, k, warpRow, s) ? 1 : 0;
}

}  // namespace pictures
