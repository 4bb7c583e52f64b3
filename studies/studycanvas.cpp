/*
 * Paints polygons, boxes and lines straight into an image's 32-bit pixel rows and keeps one box
 * around what was changed. A polygon first becomes horizontal spans, which are then clipped and
 * painted; boxes and lines write their rows directly. Fills either replace pixels or AND them with
 * the colour, while lines replace them. Each shape reports its clipped extent to the changed box,
 * which grows until the caller takes it and so starts a new one.
 */
#include "studies/studycanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace studies {

// Both corners are inclusive. An empty box is replaced, not widened, as its own coordinates would
// otherwise be drawn into the union.
void StudyCanvas::Touch(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (changed_.empty()) {
    changed_ = CanvasRect{x0, y0, x1, y1};
    return;
  }
  changed_.x0 = std::min(changed_.x0, x0);
  changed_.y0 = std::min(changed_.y0, y0);
  changed_.x1 = std::max(changed_.x1, x1);
  changed_.y1 = std::max(changed_.y1, y1);
}

// Reading also resets, so a second call without drawing in between returns an empty region.
CanvasRect StudyCanvas::TakeChangedRegion() {
  const CanvasRect r = changed_;
  changed_ = CanvasRect{};
  return r;
}

// Gives -1 outside the image or without one, so callers can test for it before using the colour.
int32_t StudyCanvas::ColorAt(int32_t x, int32_t y) const {
  if (image_.empty() || x < 0 || y < 0 || x >= image_.width || y >= image_.height) return -1;
  return ColorOfPixel(image_.bits[static_cast<size_t>(y) * image_.stride + x]);
}

// Appends to out without clearing it. The limit of 16 corners matches the crossing buffer below,
// since an edge adds at most one crossing per row.
void RasterisePolygon(const CanvasPoint* points, int count, int32_t width, int32_t height,
                      std::vector<CanvasSpan>& out) {
  if (points == nullptr || count < 3 || count > 16 || width <= 0 || height <= 0) return;
  int32_t top = points[0].y, bottom = points[0].y;
  for (int i = 1; i < count; ++i) {
    top = std::min(top, points[i].y);
    bottom = std::max(bottom, points[i].y);
  }
  // Rows whose centre lies inside: top <= y + 0.5 < bottom.
  const int32_t firstRow = std::max(top, 0);
  // Corners are whole numbers, so the last centre above bottom belongs to row bottom - 1: corners
  // from y 1 to 4 give rows 1, 2 and 3.
  const int32_t lastRow = std::min(bottom - 1, height - 1);
  for (int32_t y = firstRow; y <= lastRow; ++y) {
    const double yc = y + 0.5;
    double xs[16];
    int n = 0;
    for (int i = 0; i < count; ++i) {
      // Each edge taken from its upper end, so an edge shared by two
      // polygons gives the same crossing in both.
      CanvasPoint a = points[i], b = points[(i + 1) % count];
      if (a.y == b.y) continue;
      if (a.y > b.y) std::swap(a, b);
      if (yc < a.y || yc >= b.y) continue;
      xs[n++] = a.x + (yc - a.y) * static_cast<double>(b.x - a.x) / static_cast<double>(b.y - a.y);
    }
    // A closed outline crosses a row's centre an even number of times. Sorted and taken in pairs,
    // the crossings give an even-odd fill, so doubly enclosed areas stay open.
    std::sort(xs, xs + n);
    for (int k = 0; k + 1 < n; k += 2) {
      // Pixels whose centre lies in [left, right).
      const int32_t x0 = std::max<int32_t>(0, static_cast<int32_t>(std::ceil(xs[k] - 0.5)));
      // Crossings at 2 and 6 give ceil(1.5) = 2 and ceil(5.5) = 6, so pixels 2 to 5. A crossing at
      // exactly 2.5 starts a span at pixel 2 but ends its neighbour before it, so adjoining
      // polygons neither overlap nor leave a gap.
      const int32_t x1 = std::min<int32_t>(width, static_cast<int32_t>(std::ceil(xs[k + 1] - 0.5)));
      if (x0 < x1) out.push_back(CanvasSpan{y, x0, x1});
    }
  }
}

void StudyCanvas::FillPolygon(const CanvasPoint* points, int count, int32_t color, RasterMode mode) {
  if (image_.empty()) return;
  // The buffer is kept between calls to save allocations; it must be emptied first because the
  // rasteriser appends.
  spans_.clear();
  RasterisePolygon(points, count, image_.width, image_.height, spans_);
  FillSpans(spans_.data(), spans_.size(), color, mode);
}

void StudyCanvas::FillSpans(const CanvasSpan* spans, size_t count, int32_t color, RasterMode mode) {
  if (image_.empty() || count == 0) return;
  const uint32_t pen = PixelOf(color);
  // The top byte is set to ones so that ANDing leaves each pixel's own top byte as it was.
  const uint32_t mask = pen | 0xFF000000u;
  int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
  for (size_t k = 0; k < count; ++k) {
    const CanvasSpan& s = spans[k];
    // Spans made for another size are clipped again to this image.
    if (s.y < 0 || s.y >= image_.height) continue;
    const int32_t x0 = std::max<int32_t>(0, s.x0), x1 = std::min<int32_t>(image_.width, s.x1);
    if (x0 >= x1) continue;
    uint32_t* row = image_.bits + static_cast<size_t>(s.y) * image_.stride;
    if (mode == RasterMode::CopyPen) {
      std::fill(row + x0, row + x1, pen);
    } else {
      for (int32_t x = x0; x < x1; ++x) row[x] &= mask;
    }
    minX = std::min(minX, x0);
    // Spans exclude their right end but the changed box includes it, hence the 1.
    maxX = std::max(maxX, x1 - 1);
    minY = std::min(minY, s.y);
    maxY = std::max(maxY, s.y);
  }
  // Still inverted if every span was clipped away, and then nothing is reported.
  if (minX <= maxX) Touch(minX, minY, maxX, maxY);
}

// Both corners are inclusive, unlike the spans; a box with x2 below x1 or y2 below y1 paints
// nothing.
void StudyCanvas::FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color, RasterMode mode) {
  if (image_.empty()) return;
  const int32_t x0 = std::max(0, x1), x1c = std::min(image_.width - 1, x2);
  const int32_t y0 = std::max(0, y1), y1c = std::min(image_.height - 1, y2);
  if (x0 > x1c || y0 > y1c) return;
  const uint32_t pen = PixelOf(color);
  for (int32_t y = y0; y <= y1c; ++y) {
    uint32_t* row = image_.bits + static_cast<size_t>(y) * image_.stride;
    if (mode == RasterMode::CopyPen) {
      std::fill(row + x0, row + x1c + 1, pen);
    } else {
      for (int32_t x = x0; x <= x1c; ++x) row[x] &= pen;
    }
  }
  Touch(x0, y0, x1c, y1c);
}

// The sides leave out the top and bottom rows: for rows 0 to 3 they cover rows 1 and 2. A box one
// row high or one column wide is painted without repeating that line.
void StudyCanvas::OutlineBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color, RasterMode mode) {
  FillBox(x1, y1, x2, y1, color, mode);
  if (y2 > y1) FillBox(x1, y2, x2, y2, color, mode);
  if (y2 - y1 > 1) {
    FillBox(x1, y1 + 1, x1, y2 - 1, color, mode);
    if (x2 > x1) FillBox(x2, y1 + 1, x2, y2 - 1, color, mode);
  }
}

// Integer division puts the extra pixel of an even width to the right and below: width 2 covers
// offsets 0 to 1, width 3 covers -1 to 1. It does not report the change; Line does that once for
// the whole stroke.
void StudyCanvas::Plot(int32_t x, int32_t y, uint32_t pixel, int width) {
  const int lo = -(width - 1) / 2, hi = width / 2;
  for (int dy = lo; dy <= hi; ++dy) {
    const int32_t py = y + dy;
    if (py < 0 || py >= image_.height) continue;
    uint32_t* row = image_.bits + static_cast<size_t>(py) * image_.stride;
    for (int dx = lo; dx <= hi; ++dx) {
      const int32_t px = x + dx;
      if (px >= 0 && px < image_.width) row[px] = pixel;
    }
  }
}

// Bresenham's steps, with the end point left out: (0,0) to (3,1) plots (0,0), (1,0) and (2,1).
// Equal end points therefore draw nothing.
void StudyCanvas::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color, int width) {
  if (image_.empty()) return;
  width = std::max(1, width);
  const uint32_t pen = PixelOf(color);
  int32_t dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int32_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int32_t err = dx + dy;
  int32_t x = x1, y = y1;
  bool any = false;
  while (x != x2 || y != y2) {
    Plot(x, y, pen, width);
    any = true;
    const int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  if (!any) return;
  const int lo = -(width - 1) / 2, hi = width / 2;
  // Taken from the end points widened by the pen, so it also covers the end point that was not
  // plotted.
  const int32_t rx0 = std::max(0, std::min(x1, x2) + lo), ry0 = std::max(0, std::min(y1, y2) + lo);
  const int32_t rx1 = std::min(image_.width - 1, std::max(x1, x2) + hi);
  const int32_t ry1 = std::min(image_.height - 1, std::max(y1, y2) + hi);
  if (rx0 <= rx1 && ry0 <= ry1) Touch(rx0, ry0, rx1, ry1);
}

}  // namespace studies
