#include "pictures/warp.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/jobs.h"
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

class ProgramJob final : public WarpJob {
 public:
  void ReportProgress(int32_t row) override { core::ReportJobProgress(row); }
  void PumpEvents() override { core::CurrentJobUi().PumpEvents(); }
  bool Running() override { return core::JobState() != 0; }
};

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

  warprows::WarpSetup s;
  s.offset = (o.level - o.contrast) * 128.0f;
  if (o.mode == kWarpBlend) {
    s.offset = (1.0f - o.contrast) * 128.0f;
    s.alpha = std::clamp(o.level / 2.0f, 0.0f, 1.0f);
  }
  s.contrast = o.contrast;
  s.sourceW = source.width();
  s.sourceH = source.height();
  s.src = source.data();
  const warprows::RowFunction warpRow = warprows::wideRows && warprows::ProcessorHasWideRows()
                                              ? warprows::PickWideRow(o.mode, o.nearest, o.skipWhite)
                                              : warprows::PickRow(o.mode, o.nearest, o.skipWhite);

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
