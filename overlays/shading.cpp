#include "overlays/shading.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "core/jobs.h"
#include "core/orderedpipeline.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "overlays/effectframe.h"
#include "pictures/pictureset.h"
#include "studies/picturechecks.h"

namespace overlays {

namespace {
const char kShadow[] = "0633062706CC0647";  // shadow
constexpr double kRadiansPerDegree = 0.017453292519943278;
constexpr double kLatticeStep = 0.707;

// core::RoundHalfEven for 0 <= x < 2^31, without the library's floor.
inline int32_t RoundHalfEvenPositive(double x) {
  const int32_t r = int32_t(x);
  const double diff = x - r;
  if (diff == 0.5) return r + (r & 1);
  return r + int32_t(diff > 0.5);
}

// Values from `from` to `to` inclusive, each the one before plus the step.
std::vector<double> Lattice(double from, double to) {
  std::vector<double> values;
  for (double t = from; t <= to; t += kLatticeStep) values.push_back(t);
  return values;
}
}  // namespace

ShadePlan PlanShading(const terrain::Grid<int16_t>& grid, const ShadeRequest& q) {
  ShadePlan p;
  if (grid.empty()) return p;
  p.X = grid.LastX(), p.Y = grid.LastY();
  p.S = std::sin(q.light * kRadiansPerDegree), p.C = std::cos(q.light * kRadiansPerDegree);
  p.sinE = std::sin(q.elevation * kRadiansPerDegree), p.cosE = std::cos(q.elevation * kRadiansPerDegree);
  p.m = p.Y > 0 ? double(q.sizeKm) * 1000 / p.Y : 0;
  p.K = p.m * p.m / 6367 / 1000;
  // The ray box of the grid's four corners.
  double minU = 0, maxU = 0, minV = 0, maxV = 0;
  for (const auto& [x, y] : {std::pair<double, double>{double(p.X), 0.0}, {double(p.X), double(p.Y)}, {0.0, double(p.Y)}}) {
    const double u = -x * p.S + y * p.C, v = -x * p.C - y * p.S;
    minU = std::min(minU, u), maxU = std::max(maxU, u), minV = std::min(minV, v), maxV = std::max(maxV, v);
  }
  p.us = Lattice(minU - 1, maxU + 1);
  p.vs = Lattice(minV - 1, maxV + 1);
  return p;
}

void ShadeLine(const terrain::Grid<int16_t>& grid, const ShadePlan& p, size_t line, uint8_t* mask) {
  const double v = p.vs[line];
  const int32_t X = p.X, Y = p.Y, width = X + 1;
  const double halfX = X / 2.0, halfY = Y / 2.0;
  // Only samples near the grid can fall on it: the u range where 0 <= x < X
  // and 0 <= y < Y, widened by two steps, is tested sample by sample.
  double uLo = p.us.empty() ? 0 : p.us.front(), uHi = p.us.empty() ? 0 : p.us.back();
  auto within = [&](double a, double b, double lo, double hi) {  // a u + b in [lo, hi)
    if (a == 0) return;
    const double u1 = (lo - b) / a, u2 = (hi - b) / a;
    uLo = std::max(uLo, std::min(u1, u2)), uHi = std::min(uHi, std::max(u1, u2));
  };
  within(-p.S, -v * p.C, 0, X);
  within(p.C, -v * p.S, 0, Y);
  if (p.us.empty() || uLo > uHi + 2 * kLatticeStep) return;
  const size_t first = size_t(std::max(0.0, std::floor((uLo - p.us.front()) / kLatticeStep) - 2));
  const size_t last = size_t(std::min(double(p.us.size() - 1), std::ceil((uHi - p.us.front()) / kLatticeStep) + 2));
  double qMax = -100000000;
  const int16_t* cells = grid.data();
  const double* us = p.us.data();
  const double vC = v * p.C, vS = v * p.S;
  for (size_t k = first; k <= last; ++k) {
    const double u = us[k];
    const double x = -u * p.S - vC, y = u * p.C - vS;
    if (x < 0 || x >= X || y < 0 || y >= Y) continue;
    const double g = Y - y;
    // x and g are not negative here, so truncation is floor (and needs no
    // library call).
    const int32_t i = int32_t(x), j = int32_t(g);
    const float a = float(x - i), b = float(g - j);
    // j + 1 leaves the grid only at g = Y, where its weight b is 0.
    const int32_t j1 = std::min(j + 1, Y);
    const int16_t* row = cells + size_t(j) * size_t(width);
    const int16_t* row1 = cells + size_t(j1) * size_t(width);
    const double h00 = row[i], h10 = row[i + 1], h01 = row1[i], h11 = row1[i + 1];
    double h = ((1 - a) * h00 + a * h10) * (1 - b) + ((1 - a) * h01 + a * h11) * b;
    h -= ((x - halfX) * (x - halfX) + (y - halfY) * (y - halfY)) * p.K;
    const double q = u * p.sinE * p.m + h * p.cosE;
    if (q >= qMax) {
      qMax = q;
    } else {
      const int32_t mx = RoundHalfEvenPositive(x), my = RoundHalfEvenPositive(y);
      std::atomic_ref<uint8_t>(mask[size_t(my) * width + mx]).store(1, std::memory_order_relaxed);
    }
  }
}

void DarkenShadows(const std::vector<uint8_t>& mask, int32_t X, int32_t Y, double reduction,
                   core::PixelArray& pixels) {
  const double f = std::max(0.0, std::min(100.0, 100 - reduction)) / 100;
  uint32_t scaled[256];
  for (int p = 0; p < 256; ++p) scaled[p] = uint32_t(core::RoundHalfEven(p * f));
  const int32_t lastX = std::min(X, pixels.width() - 1), lastY = std::min(Y, pixels.height() - 1);
  for (int32_t y = 0; y <= lastY; ++y) {
    uint32_t* row = pixels.Row(y + 1);
    const uint8_t* m = &mask[size_t(y) * size_t(X + 1)];
    for (int32_t x = 0; x <= lastX; ++x) {
      if (!m[x]) continue;
      const uint32_t p = row[x];
      row[x] = (p & 0xFF000000u) | (scaled[(p >> 16) & 0xFF] << 16) | (scaled[(p >> 8) & 0xFF] << 8) |
               scaled[p & 0xFF];
    }
  }
}

std::vector<uint8_t> ShadowMask(const terrain::Grid<int16_t>& grid, const ShadePlan& plan, int threads,
                                const std::function<bool(size_t line)>& afterLine) {
  if (plan.X < 0 || plan.Y < 0) return {};
  std::vector<uint8_t> mask(size_t(plan.X + 1) * size_t(plan.Y + 1), 0);
  struct Done {};
  const int64_t count = int64_t(plan.vs.size());
  uint8_t* cells = mask.data();
  // Lines go to the workers a few at a time: one line is too little work to
  // be worth a hand-over of its own. Each line writes only its own cells.
  constexpr int64_t kLinesPerItem = 16;
  const int64_t items = (count + kLinesPerItem - 1) / kLinesPerItem;
  // The lines write the shared mask: an item is never computed twice.
  core::OrderedPipeline<Done> lines(
      items, threads > 0 ? threads : core::ResolveStudyThreads(items),
      [&](core::NoScratch&, int64_t k, Done&) {
        const int64_t end = std::min(count, (k + 1) * kLinesPerItem);
        for (int64_t i = k * kLinesPerItem; i < end; ++i) ShadeLine(grid, plan, size_t(i), cells);
      },
      {}, 0, core::Duplicates::Never);
  for (int64_t k = 0; k < items; ++k) {
    lines.Take(k);
    const int64_t end = std::min(count, (k + 1) * kLinesPerItem);
    for (int64_t i = k * kLinesPerItem; i < end; ++i)
      if (afterLine && !afterLine(size_t(i))) {
        lines.Stop();
        return {};
      }
  }
  return mask;
}

void RunShading(pictures::Picture* picture, const terrain::Grid<int16_t>& grid, const ShadeRequest& q,
                core::JobSink& sink) {
  if (grid.empty() || !PictureCoversGrid(picture, grid)) return;
  MapPictureEffectFrame(picture, 1, 100, [&](core::PixelArray& pixels) {
    const ShadePlan plan = PlanShading(grid, q);
    // Events and progress about once a second, on a monotonic clock.
    using Clock = std::chrono::steady_clock;
    Clock::time_point last{};
    auto due = [&] {
      if (Clock::now() - last <= std::chrono::seconds(1)) return false;
      sink.Pump();
      return true;
    };
    const double vSpan = plan.vs.size() > 1 ? plan.vs.back() - plan.vs.front() : 1;
    const std::vector<uint8_t> mask = ShadowMask(grid, plan, 0, [&](size_t line) {
      if (!due()) return true;
      if (sink.Stopped()) return false;
      sink.ShowProgress(float((plan.vs[line] - plan.vs.front()) / vSpan * 50));
      last = Clock::now();
      return true;
    });
    if (mask.empty()) return false;
    DarkenShadows(mask, plan.X, plan.Y, q.reduction, pixels);
    if (due()) {
      if (sink.Stopped()) return false;
      sink.ShowProgress(100);
    }
    sink.ShowProgress(sink.Maximum());
    sink.Progress(0);
    return true;
  }, core::ResolveText(kShadow), sink);
}

void ShadePicture(double elevation, double reduction, core::JobSink& sink) {
  // No 2-D map picture (and none drawn when offered): nothing was begun, so
  // nothing is ended; an end would say "stopped by user." on the status line.
  if (!studies::CheckSourcePicture2D()) return;
  pictures::Picture* picture = pictures::Pictures().Current();
  if (!picture) return;
  ShadeRequest q;
  q.elevation = elevation, q.reduction = reduction, q.light = picture->light;
  q.sizeKm = terrain::TerrainState().MapRecord.SizeKm;
  RunShading(picture, terrain::TerrainState().ElevationGrid, q, sink);
}

}  // namespace overlays
