#include "overlays/flood.h"

#include <algorithm>

#include "core/jobs.h"
#include "core/texts.h"
#include "overlays/effectframe.h"
#include "pictures/pictureset.h"
#include "studies/picturechecks.h"

namespace overlays {

namespace {
const char kColour[] = "0631064606AF";  // colour
// Cells filled between two questions whether to go on.
constexpr int64_t kCellsPerQuestion = 1 << 16;
}  // namespace

std::vector<uint8_t> FloodMarks(const terrain::Grid<int16_t>& grid, const FloodRequest& q,
                                const std::function<bool()>& keepGoing) {
  if (grid.empty()) return {};
  const int32_t X = grid.LastX(), Y = grid.LastY(), width = X + 1;
  const int32_t cx = std::clamp(q.seedX, 0, X), cy = std::clamp(q.seedY, 0, Y);
  const float ground = grid.At(cx, cy);
  const bool flat = q.height < 0;
  // The level is held in single precision, as the comparison makes it.
  const float level = flat ? ground : float(ground + q.height);
  auto qualifies = [&](int32_t x, int32_t y) {
    const float e = grid.At(x, y);
    return flat ? e == level : e <= level;
  };
  std::vector<uint8_t> marks(size_t(width) * size_t(Y + 1), 0);
  // A depth-first fill over the eight neighbours: it reaches the same
  // connected set as a sweep over the flooded area's box, in one visit a cell.
  std::vector<int32_t> stack;
  marks[size_t(cy) * width + cx] = 1;
  stack.push_back(cy * width + cx);
  int64_t filled = 0;
  while (!stack.empty()) {
    const int32_t at = stack.back();
    stack.pop_back();
    if (++filled % kCellsPerQuestion == 0 && keepGoing && !keepGoing()) return {};
    const int32_t x = at % width, y = at / width;
    for (int32_t yy = std::max(y - 1, 0); yy <= std::min(y + 1, Y); ++yy)
      for (int32_t xx = std::max(x - 1, 0); xx <= std::min(x + 1, X); ++xx) {
        uint8_t& m = marks[size_t(yy) * width + xx];
        if (m || !qualifies(xx, yy)) continue;
        m = 1;
        stack.push_back(yy * width + xx);
      }
  }
  return marks;
}

void PaintFlood(const terrain::Grid<int16_t>& grid, const std::vector<uint8_t>& marks, const FloodRequest& q,
                core::PixelArray& pixels) {
  if (grid.empty() || marks.size() != size_t(grid.LastX() + 1) * size_t(grid.LastY() + 1)) return;
  const int32_t X = grid.LastX(), Y = grid.LastY(), width = X + 1;
  const uint32_t k = PixelOfColor(q.color);
  const int32_t lastX = std::min(X, pixels.width() - 1);
  for (int32_t y = std::max(0, Y + 1 - pixels.height()); y <= Y; ++y) {
    uint32_t* row = pixels.Row(Y - y + 1);
    const uint8_t* m = &marks[size_t(y) * width];
    for (int32_t x = 0; x <= lastX; ++x) {
      if (!m[x]) continue;
      uint32_t& p = row[x];
      if (q.mode == 1 || q.mode == 2) p = TintPixel(p, k, q.mode == 1);
      else p = k;
    }
  }
  const int32_t cx = std::clamp(q.seedX, 0, X), cy = std::clamp(q.seedY, 0, Y);
  if (cx < pixels.width() && Y - cy < pixels.height()) pixels.At(cx + 1, Y - cy + 1) = k;
}

void RunFlood(pictures::Picture* picture, const terrain::Grid<int16_t>& grid, const FloodRequest& q,
              core::JobSink& sink) {
  if (grid.empty() || !PictureCoversGrid(picture, grid)) return;
  FocusEffectPicture(picture);
  MapPictureEffectFrame(picture, 18, 100, [&](core::PixelArray& pixels) {
    // The bar follows the cells filled against the map's cells, the most a
    // flood can fill, and is full at the end.
    int64_t questions = 0;
    const double cells = double(grid.size());
    const std::vector<uint8_t> marks = FloodMarks(grid, q, [&] {
      sink.ShowProgress(float(std::min(99.0, 100.0 * double(++questions * kCellsPerQuestion) / cells)));
      sink.WaitIfPaused();
      return !sink.Stopped();
    });
    if (marks.empty()) return false;
    PaintFlood(grid, marks, q, pixels);
    sink.ShowProgress(100);
    sink.Pump();
    return true;
  }, core::ResolveText(kColour), sink);
}

void FloodPicture(int32_t color, float height, int16_t mode, core::JobSink& sink) {
  // No 2-D map picture (and none drawn when offered): nothing was begun, so
  // nothing is ended; an end would say "stopped by user." on the status line.
  if (!studies::CheckSourcePicture2D()) return;
  const terrain::TerrainStateRecord& t = terrain::TerrainState();
  FloodRequest q;
  q.color = color, q.height = height, q.mode = mode, q.seedX = t.CursorGridX, q.seedY = t.CursorGridY;
  RunFlood(pictures::Pictures().Current(), t.ElevationGrid, q, sink);
}

}  // namespace overlays
