#include "pictures/warp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "pictures/pixels.h"
#include "pictures/warprows.h"

namespace pictures {
namespace {

// A sink that records what the warp tells it; one made not running stands
// for a job the user has stopped.
class CountingJob final : public core::QuietJobSink {
 public:
  explicit CountingJob(bool running) { stopped = !running; }
};

uint32_t Pixel(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

PixelArray Filled(int32_t w, int32_t h, uint32_t value) {
  PixelArray p;
  EXPECT_TRUE(AllocatePixels(p, w, h));
  for (int32_t y = 1; y <= h; ++y)
    for (int32_t x = 1; x <= w; ++x) p.At(x, y) = value;
  return p;
}

// A source with a different colour in every pixel.
PixelArray Pattern(int32_t w, int32_t h) {
  PixelArray p;
  EXPECT_TRUE(AllocatePixels(p, w, h));
  for (int32_t y = 1; y <= h; ++y)
    for (int32_t x = 1; x <= w; ++x) p.At(x, y) = Pixel(uint32_t(x * 7) & 255, uint32_t(y * 13) & 255, uint32_t(x + y) & 255);
  return p;
}

WarpCorners Whole(int32_t w, int32_t h) {
  const float W = float(w - 1), H = float(h - 1);
  return {0, 0, W, 0, W, H, 0, H};
}

void Warp(PixelArray& target, const PixelArray& source, const WarpCorners& c, WarpOptions o, bool running = true) {
  CountingJob job(running);
  WarpPixels(target, 0, 0, target.width(), target.height(), source, c, o, job);
}

TEST(Warp, IdentityCornersCopyExactlyNearestOrBilinear) {
  const PixelArray source = Pattern(37, 29);
  for (bool nearest : {true, false}) {
    PixelArray target = Filled(37, 29, 0);
    WarpOptions o;
    o.nearest = nearest;
    Warp(target, source, Whole(37, 29), o);
    EXPECT_EQ(target, source) << "nearest " << nearest;
  }
}

// Nearest sampling takes the source pixel whose centre lies nearest to the
// point (a pixel's position is its centre, as the corners are): a source of
// four columns sampled from position 0.3 to 1.2 changes from column 0 to
// column 1 at 0.5, not at 1. Rows of eight and more go four at a time. By
// cell (a pixel covering the area from its position to the next) the pixel
// at or before the point is taken: column 1 from 1.
TEST(Warp, NearestTakesThePixelWhoseCentreIsNearest) {
  PixelArray source;
  ASSERT_TRUE(AllocatePixels(source, 4, 2));
  for (int32_t x = 1; x <= 4; ++x) source.At(x, 1) = source.At(x, 2) = Pixel(uint32_t(60 * (x - 1)), 0, 0);
  for (bool byCell : {false, true}) {
    for (bool wide : {false, true}) {
      warprows::UseWideRows(wide);
      PixelArray target = Filled(31, 2, Pixel(1, 2, 3));
      WarpOptions o;
      o.nearest = true;
      o.byCell = byCell;
      Warp(target, source, WarpCorners{0.3f, 0, 1.2f, 0, 1.2f, 1, 0.3f, 1}, o);
      for (int32_t j = 0; j < 31; ++j) {
        const double position = 0.3 + 0.03 * j;  // never within a hair of a half or a whole
        const uint32_t column = uint32_t(std::floor(position + (byCell ? 0.0 : 0.5)));
        for (int32_t row : {1, 2})
          EXPECT_EQ(target.At(j + 1, row), Pixel(60 * column, 0, 0)) << "by cell " << byCell << " wide " << wide
                                                                      << " column " << j;
      }
    }
  }
  warprows::UseWideRows(true);
}

TEST(Warp, CombineModesOnOnePixelValue) {
  struct Case {
    const char* name;
    int16_t mode;
    float contrast, level;
    bool nearest;
    uint32_t source, target, expected;
  };
  const uint32_t grey = Pixel(100, 150, 200);
  const Case cases[] = {
      {"level 2 adds 128, limited at 255", 0, 1, 2, false, grey, 0, Pixel(228, 255, 255)},
      {"contrast 0 gives mid grey", 0, 0, 1, false, grey, 0, Pixel(128, 128, 128)},
      {"nearest ignores contrast and level", 0, 0, 2, true, grey, 0, grey},
      {"nearest ignores them in multiply", 2, 3, 0.5f, true, Pixel(255, 255, 255), grey, grey},
      {"nearest ignores them in and", 3, 0, 2, true, Pixel(255, 0, 255), grey, Pixel(100, 0, 200)},
      {"blend at level 1 is half and half (127.5 rounds to even 128)", 1, 1, 1, false, Pixel(255, 0, 101),
       Pixel(0, 255, 100), Pixel(128, 128, 100)},
      {"blend at level 2 replaces", 1, 1, 2, false, grey, 0, grey},
      {"blend at level 3 replaces", 1, 1, 3, false, grey, 0, grey},
      {"blend at level 0 keeps", 1, 1, 0, false, grey, Pixel(1, 2, 3), Pixel(1, 2, 3)},
      {"blend at level -1 keeps", 1, 1, -1, false, grey, Pixel(1, 2, 3), Pixel(1, 2, 3)},
      {"multiply by white keeps", 2, 1, 1, false, Pixel(255, 255, 255), grey, grey},
      {"multiply by black clears", 2, 1, 1, false, 0, grey, 0},
      {"and", 3, 1, 1, false, Pixel(0x0F, 0xF0, 0xFF), Pixel(0xFF, 0xFF, 0x3C), Pixel(0x0F, 0xF0, 0x3C)},
  };
  for (const Case& c : cases) {
    const PixelArray source = Filled(8, 8, c.source);
    PixelArray target = Filled(8, 8, c.target);
    WarpOptions o;
    o.mode = c.mode;
    o.contrast = c.contrast;
    o.level = c.level;
    o.nearest = c.nearest;
    Warp(target, source, Whole(8, 8), o);
    EXPECT_EQ(target.At(5, 5), c.expected) << c.name;
  }
}

TEST(Warp, TargetByteThreeIsNeverTouched) {
  const PixelArray source = Filled(4, 4, Pixel(9, 9, 9));
  PixelArray target = Filled(4, 4, 0xAB000000u);
  Warp(target, source, Whole(4, 4), WarpOptions{});
  EXPECT_EQ(target.At(2, 2), 0xAB000000u | Pixel(9, 9, 9));
}

TEST(Warp, SkipWhiteTestsTheSourcePixelAt253) {
  struct Case { uint32_t source; bool written; };
  const Case cases[] = {
      {Pixel(252, 255, 255), true},   // red 252: written
      {Pixel(253, 253, 253), false},  // all 253 or more: left alone
      {Pixel(255, 255, 255), false},
      {Pixel(255, 255, 252), true},   // blue 252
  };
  for (const Case& c : cases) {
    const PixelArray source = Filled(4, 4, c.source);
    PixelArray target = Filled(4, 4, Pixel(1, 2, 3));
    WarpOptions o;
    o.skipWhite = true;
    Warp(target, source, Whole(4, 4), o);
    EXPECT_EQ(target.At(2, 2), c.written ? c.source : Pixel(1, 2, 3)) << std::hex << c.source;
  }
}

TEST(Warp, PixelsMappingOutsideTheSourceKeepTheirValues) {
  // The target shows the source shifted half its width to the right: the
  // right half of the target maps beyond the source.
  const PixelArray source = Filled(10, 10, Pixel(50, 60, 70));
  PixelArray target = Filled(10, 10, Pixel(1, 1, 1));
  Warp(target, source, {5, 0, 14, 0, 14, 9, 5, 9}, WarpOptions{});
  EXPECT_EQ(target.At(1, 1), Pixel(50, 60, 70));
  EXPECT_EQ(target.At(5, 10), Pixel(50, 60, 70));
  EXPECT_EQ(target.At(5, 1), Pixel(50, 60, 70));  // source x 10.0, the last column, still inside
  EXPECT_EQ(target.At(6, 1), Pixel(1, 1, 1));
  EXPECT_EQ(target.At(10, 10), Pixel(1, 1, 1));
}

TEST(Warp, OnePixelHighOrWideRectangleUsesTheFirstCornerRow) {
  const PixelArray source = Pattern(6, 6);
  PixelArray row = Filled(6, 3, 0);
  CountingJob job(true);
  WarpPixels(row, 0, 1, 6, 1, source, Whole(6, 6), WarpOptions{}, job);
  for (int32_t x = 1; x <= 6; ++x) EXPECT_EQ(row.At(x, 2), source.At(x, 1)) << x;
  EXPECT_EQ(row.At(1, 1), 0u);
  EXPECT_EQ(row.At(1, 3), 0u);

  PixelArray column = Filled(3, 6, 0);
  WarpPixels(column, 2, 0, 1, 6, source, Whole(6, 6), WarpOptions{}, job);
  for (int32_t y = 1; y <= 6; ++y) EXPECT_EQ(column.At(3, y), source.At(1, y)) << y;
}

TEST(Warp, EmptyOrOutsideRectanglesDoNothing) {
  const PixelArray source = Pattern(6, 6);
  const PixelArray before = Filled(6, 6, 7);
  for (auto [l, t, w, h] : {std::array<int32_t, 4>{0, 0, 0, 6}, {0, 0, 6, -1}, {10, 0, 6, 6}, {0, -20, 6, 6}}) {
    PixelArray target = before;
    CountingJob job(true);
    WarpPixels(target, l, t, w, h, source, Whole(6, 6), WarpOptions{}, job);
    EXPECT_EQ(target, before) << l << " " << t << " " << w << " " << h;
  }
}

TEST(Warp, ClippingKeepsTheMappingOfTheFullRectangle) {
  // A 10 x 10 rectangle at (-5, -5): only its bottom-right quarter lands in
  // the 5 x 5 target, and shows the bottom-right quarter of the source.
  const PixelArray source = Pattern(10, 10);
  PixelArray target = Filled(5, 5, 0);
  CountingJob job(true);
  WarpPixels(target, -5, -5, 10, 10, source, Whole(10, 10), WarpOptions{}, job);
  for (int32_t y = 1; y <= 5; ++y)
    for (int32_t x = 1; x <= 5; ++x) EXPECT_EQ(target.At(x, y), source.At(x + 5, y + 5)) << x << "," << y;
}

TEST(Warp, StoppedJobEndsAfterRow32AndQuietSkipsProgress) {
  const PixelArray source = Filled(10, 100, Pixel(200, 200, 200));
  PixelArray target = Filled(10, 100, 0);
  CountingJob stopped(false);
  WarpPixels(target, 0, 0, 10, 100, source, Whole(10, 100), WarpOptions{}, stopped);
  EXPECT_EQ(target.At(10, 32), Pixel(200, 200, 200));
  EXPECT_EQ(target.At(1, 33), 0u);
  EXPECT_EQ(stopped.progress, std::vector<int32_t>{32});
  EXPECT_EQ(stopped.pumps, 1);

  CountingJob quiet(true);
  WarpOptions o;
  o.quiet = true;
  WarpPixels(target, 0, 0, 10, 100, source, Whole(10, 100), o, quiet);
  EXPECT_TRUE(quiet.progress.empty());
  EXPECT_EQ(quiet.pumps, 3);  // rows 32, 64, 96
}

TEST(Warp, EndsAfterTheLastRowThatMapsInside) {
  // Only the top half of the target maps inside the source: the warp ends
  // at the first row outside, before the progress check of row 32.
  const PixelArray source = Filled(10, 10, Pixel(9, 9, 9));
  PixelArray target = Filled(10, 64, 0);
  CountingJob job(true);
  WarpPixels(target, 0, 0, 10, 64, source, {0, 0, 9, 0, 9, 20, 0, 20}, WarpOptions{}, job);
  EXPECT_EQ(target.At(1, 1), Pixel(9, 9, 9));
  EXPECT_EQ(target.At(1, 64), 0u);
  EXPECT_TRUE(job.progress.empty());
}

TEST(Warp, BilinearHalfwayBetweenTwoColumns) {
  PixelArray source = Filled(2, 1, 0);
  source.At(2, 1) = Pixel(255, 100, 3);
  PixelArray target = Filled(3, 1, 0);
  CountingJob job(true);
  WarpPixels(target, 0, 0, 3, 1, source, {0, 0, 1, 0, 1, 0, 0, 0}, WarpOptions{}, job);
  // Middle: half of each, 127.5 -> 128, 50, 1.5 -> 2.
  EXPECT_EQ(target.At(2, 1), Pixel(128, 50, 2));
  EXPECT_EQ(target.At(3, 1), Pixel(255, 100, 3));
}

// The warp's arithmetic written plainly, one channel at a time, to hold the
// fast form to: every pixel of every mode must come out the same to the bit.
uint32_t PlainByte(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 255.0) return 255;
  return uint32_t(std::nearbyint(v));  // the default rounding: halves to even
}

void PlainWarp(PixelArray& target, int32_t left, int32_t top, int32_t width, int32_t height, const PixelArray& source,
               const WarpCorners& k, const WarpOptions& o) {
  float offset = (o.level - o.contrast) * 128.0f, alpha = 0;
  if (o.mode == 1) {
    offset = (1.0f - o.contrast) * 128.0f;
    alpha = std::clamp(o.level / 2.0f, 0.0f, 1.0f);
  }
  const int32_t W = source.width(), H = source.height();
  const int64_t r0 = std::max<int64_t>(1, top + 1), r1 = std::min<int64_t>(target.height(), int64_t(top) + height);
  const int64_t c0 = std::max<int64_t>(1, left + 1), c1 = std::min<int64_t>(target.width(), int64_t(left) + width);
  bool anyInside = false;
  for (int64_t y = r0; y <= r1; ++y) {
    const double ty = double(y - (top + 1)) / (height > 1 ? height - 1 : 1);
    const double Lx = k.x1 + (double(k.x4) - k.x1) * ty + 1, Ly = k.y1 + (double(k.y4) - k.y1) * ty + 1;
    const double Rx = k.x2 + (double(k.x3) - k.x2) * ty + 1, Ry = k.y2 + (double(k.y3) - k.y2) * ty + 1;
    bool inside = false;
    for (int64_t x = c0; x <= c1; ++x) {
      const double tx = double(x - (left + 1)) / (width > 1 ? width - 1 : 1);
      const float Sx = float(Lx + tx * (Rx - Lx)), Sy = float(Ly + tx * (Ry - Ly));
      if (!(Sx >= 1 && Sx <= W && Sy >= 1 && Sy <= H)) {
        if (inside) break;
        continue;
      }
      inside = true;
      // Bilinear from the pixel at or before the point; nearest takes the
      // pixel whose centre is nearest.
      const float shift = o.nearest && !o.byCell ? 0.5f : 0.0f;  // added in single precision, as the warp does
      const int32_t ix = int32_t(std::floor(Sx + shift)), iy = int32_t(std::floor(Sy + shift));
      const uint32_t p00 = source.At(ix, iy);
      auto ch = [](uint32_t p, int c) { return double((p >> (8 * c)) & 255u); };
      if (o.skipWhite && ch(p00, 0) >= 253 && ch(p00, 1) >= 253 && ch(p00, 2) >= 253) continue;
      uint32_t& out = target.At(int32_t(x), int32_t(y));
      uint32_t result = out & 0xFF000000u;
      for (int c = 0; c < 3; ++c) {
        float value;
        if (o.nearest) {
          value = float(ch(p00, c));
        } else {
          const double fx = double(Sx) - ix, fy = double(Sy) - iy;
          const int32_t jx = std::min(ix + 1, W), jy = std::min(iy + 1, H);
          value = float(((ch(p00, c) * (1 - fx) + ch(source.At(jx, iy), c) * fx) * (1 - fy) +
                         (ch(source.At(ix, jy), c) * (1 - fx) + ch(source.At(jx, jy), c) * fx) * fy) *
                            double(o.contrast) +
                        double(offset));
        }
        const double D = ch(out, c);
        if (o.mode == 1) value = float(alpha * double(value) + (1.0f - alpha) * D);
        if (o.mode == 2) value = float(D * double(value) / 255.0);
        if (o.mode == 3) value = float(PlainByte(value) & uint32_t(D));
        result |= PlainByte(value) << (8 * c);
      }
      out = result;
    }
    if (!inside && anyInside) return;
    anyInside = anyInside || inside;
  }
}

TEST(Warp, MatchesThePlainArithmeticToTheBitInEveryMode) {
  // Both row loops: the plain one and, where the processor has them, the one
  // with the wide vector instructions.
  for (bool wide : {false, true}) {
    if (wide && !warprows::ProcessorHasWideRows()) continue;
    warprows::UseWideRows(wide);
    std::mt19937 random(20261212);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    PixelArray source = Pattern(61, 47);
    for (int32_t y = 1; y <= 47; y += 5) source.At(7, y) = 0xFFFFFFFFu;  // near-white pixels for skip white
    for (int trial = 0; trial < 240; ++trial) {
      WarpOptions o;
      o.mode = int16_t(trial % 5 == 4 ? 7 : trial % 5);
      o.nearest = trial % 3 == 0;
      o.skipWhite = trial % 7 < 2;
      o.contrast = trial % 4 == 0 ? 1.0f : uniform(-0.5f, 2.5f);
      o.level = trial % 4 == 1 ? 1.0f : uniform(-1.0f, 3.0f);
      // Corners from well inside to partly outside the source, turned a little.
      const WarpCorners k{uniform(-10, 20), uniform(-8, 15), uniform(40, 75), uniform(-8, 15),
                          uniform(40, 75),  uniform(30, 60), uniform(-10, 20), uniform(30, 60)};
      const int32_t left = int32_t(random() % 9) - 4, top = int32_t(random() % 9) - 4;
      const int32_t width = 20 + int32_t(random() % 40), height = 20 + int32_t(random() % 40);
      PixelArray fast = Pattern(50, 50), plain = Pattern(50, 50);
      CountingJob job(true);
      WarpPixels(fast, left, top, width, height, source, k, o, job);
      PlainWarp(plain, left, top, width, height, source, k, o);
      ASSERT_EQ(fast, plain) << "wide " << wide << " trial " << trial << " mode " << o.mode << " nearest "
                             << o.nearest;
    }
  }
  warprows::UseWideRows(true);
}
}  // namespace
}  // namespace pictures
