#include "pictures/surface.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "core/rounding.h"

namespace pictures {
namespace {

struct Pixels {
  Pixels(int w, int h) : pixels(size_t(w) * size_t(h), 0xFFFFFFFFu), canvas(RasterImage{pixels.data(), w, h, w}) {}
  std::vector<uint32_t> pixels;
  RasterCanvas canvas;
  int Count(int32_t color) const {
    int n = 0;
    for (uint32_t p : pixels) n += ColorOfPixel(p) == color;
    return n;
  }
};

TEST(RasterCanvasTest, LeftAndTopEdgesInRightAndBottomOut) {
  Pixels s(10, 10);
  const CanvasPoint square[] = {{2, 3}, {6, 3}, {6, 8}, {2, 8}};
  s.canvas.FillPolygon(square, 4, 0x0000FF, RasterMode::CopyPen);
  EXPECT_EQ(s.Count(0x0000FF), 4 * 5);
  EXPECT_EQ(s.canvas.ColorAt(2, 3), 0x0000FF);
  EXPECT_EQ(s.canvas.ColorAt(5, 7), 0x0000FF);
  EXPECT_EQ(s.canvas.ColorAt(6, 7), 0xFFFFFF);
  EXPECT_EQ(s.canvas.ColorAt(5, 8), 0xFFFFFF);
  const CanvasRect r = s.canvas.TakeChangedRegion();
  EXPECT_EQ(r.x0, 2);
  EXPECT_EQ(r.y0, 3);
  EXPECT_EQ(r.x1, 5);
  EXPECT_EQ(r.y1, 7);
  EXPECT_TRUE(s.canvas.TakeChangedRegion().empty());
}

TEST(RasterCanvasTest, MaskPenAndsAndKeepsTheImageOpaque) {
  Pixels s(4, 4);
  s.pixels[5] = 0xFF808080u;
  const CanvasPoint all[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  s.canvas.FillPolygon(all, 4, 0x00FFFF, RasterMode::MaskPen);  // yellow
  EXPECT_EQ(s.pixels[0], 0xFFFFFF00u);
  EXPECT_EQ(s.pixels[5], 0xFF808000u);
  s.canvas.FillPolygon(all, 4, 0xFFFFFF, RasterMode::MaskPen);  // white changes nothing
  EXPECT_EQ(s.pixels[0], 0xFFFFFF00u);
  s.canvas.FillPolygon(all, 4, 0x000000, RasterMode::CopyPen);
  EXPECT_EQ(s.pixels[0], 0xFF000000u);
}

// Ring segments of a polar plot (the inner corner on the radial makes them
// concave) tile the plane: under the mask pen each cell clears one bit of its
// own, and no pixel loses two bits or stays untouched inside the rings.
TEST(RasterCanvasTest, PolarCellsCoverEachPixelOnce) {
  const int size = 161;
  Pixels s(size, size);
  const double cx = 80.3, cy = 79.6, step = 2.5, h = step / 2, ringWidth = 2.7;
  const int radials = 144, rings = 26;
  auto u = [&](double azimuth, double r, bool xAxis) {
    const double a = (azimuth - 90) * 3.14159265358979323846 / 180;
    return core::RoundHalfEven(r * ringWidth * (xAxis ? std::cos(a) : std::sin(a)) + (xAxis ? cx : cy));
  };
  for (int i = 0; i < radials; ++i) {
    const double az = i * step;
    for (int j = 1; j <= rings; ++j) {
      const CanvasPoint p[6] = {{u(az - h, j - 0.5, true), u(az - h, j - 0.5, false)},
                                {u(az - h, j + 0.5, true), u(az - h, j + 0.5, false)},
                                {u(az, j + 0.5, true), u(az, j + 0.5, false)},
                                {u(az + h, j + 0.5, true), u(az + h, j + 0.5, false)},
                                {u(az + h, j - 0.5, true), u(az + h, j - 0.5, false)},
                                {u(az, j - 0.5, true), u(az, j - 0.5, false)}};
      const int bit = (i * 3 + j) % 24;
      s.canvas.FillPolygon(p, 6, static_cast<int32_t>(0xFFFFFFu & ~(1u << bit)), RasterMode::MaskPen);
    }
  }
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int cleared = 24 - std::popcount(s.pixels[size_t(y) * size + x] & 0xFFFFFFu);
      ASSERT_LE(cleared, 1) << "pixel " << x << "," << y << " painted twice";
      const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / ringWidth;
      if (r > 1.5 && r < rings - 0.5) {
        EXPECT_EQ(cleared, 1) << "hole at " << x << "," << y;
      }
    }
  }
}

TEST(RasterCanvasTest, LinesLeaveTheirLastPointAndHaveAWidth) {
  Pixels s(12, 8);
  s.canvas.Line(1, 1, 6, 1, 0x0000FF, 1);
  EXPECT_EQ(s.Count(0x0000FF), 5);
  EXPECT_EQ(s.canvas.ColorAt(6, 1), 0xFFFFFF);
  s.canvas.Line(1, 4, 1, 7, 0x00FF00, 2);
  EXPECT_EQ(s.Count(0x00FF00), 8);  // 3 points under a 2 x 2 pen
  s.canvas.Line(3, 3, 3, 3, 0xFF0000, 1);
  EXPECT_EQ(s.Count(0xFF0000), 0);
  s.canvas.Line(-5, -5, 20, 20, 0xFF0000, 1);  // clipped, no fault
  EXPECT_GT(s.Count(0xFF0000), 0);
}

// Spans rasterised ahead for a larger surface are clipped again when painted
// on a smaller one: the same pixels as filling the polygon there.
TEST(RasterCanvasTest, SpansMadeForALargerSurfaceClipToTheSmallerOne) {
  const CanvasPoint hexagon[] = {{-3, 4}, {5, -2}, {14, 3}, {13, 12}, {4, 15}, {-2, 9}};
  std::vector<CanvasSpan> spans;
  RasterisePolygon(hexagon, 6, 20, 20, spans);
  ASSERT_FALSE(spans.empty());
  for (RasterMode mode : {RasterMode::CopyPen, RasterMode::MaskPen}) {
    Pixels direct(9, 7), copied(9, 7);
    direct.canvas.FillPolygon(hexagon, 6, 0x3080C0, mode);
    copied.canvas.FillSpans(spans.data(), spans.size(), 0x3080C0, mode);
    EXPECT_EQ(direct.pixels, copied.pixels);
    EXPECT_GT(direct.Count(0x3080C0), 40);
  }
}

// Boxes include both corners and clip; an outline is the box's edge pixels,
// also for boxes one pixel high or wide.
TEST(RasterCanvasTest, BoxesAndOutlines) {
  struct Case {
    int32_t x1, y1, x2, y2;
    int filled, outlined;
  } cases[] = {
      {2, 2, 6, 5, 5 * 4, 14},  // 5 x 4
      {2, 3, 6, 3, 5, 5},        // one row
      {4, 1, 4, 6, 6, 6},        // one column
      {3, 3, 3, 3, 1, 1},        // one pixel
      {-2, -2, 1, 1, 4, 3},      // clipped at the corner: the inner edges stay
  };
  for (const Case& c : cases) {
    Pixels box(10, 8), outline(10, 8);
    box.canvas.FillBox(c.x1, c.y1, c.x2, c.y2, 0x0000FF, RasterMode::CopyPen);
    EXPECT_EQ(box.Count(0x0000FF), c.filled) << c.x1 << "," << c.y1;
    outline.canvas.OutlineBox(c.x1, c.y1, c.x2, c.y2, 0x00FF00, RasterMode::CopyPen);
    EXPECT_EQ(outline.Count(0x00FF00), c.outlined) << c.x1 << "," << c.y1;
  }
}

}  // namespace
}  // namespace pictures
