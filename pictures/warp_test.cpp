#include "pictures/warp.h"

#include <gtest/gtest.h>

#include "pictures/pixels.h"

namespace pictures {
namespace {

class CountingJob final : public WarpJob {
 public:
  explicit CountingJob(bool running) : running_(running) {}
  void ReportProgress(int32_t row) override { reported.push_back(row); }
  void PumpEvents() override { ++pumps; }
  bool Running() override { return running_; }
  std::vector<int32_t> reported;
  int pumps = 0;

 private:
  bool running_;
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
  EXPECT_EQ(stopped.reported, std::vector<int32_t>{32});
  EXPECT_EQ(stopped.pumps, 1);

  CountingJob quiet(true);
  WarpOptions o;
  o.quiet = true;
  WarpPixels(target, 0, 0, 10, 100, source, Whole(10, 100), o, quiet);
  EXPECT_TRUE(quiet.reported.empty());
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
  EXPECT_TRUE(job.reported.empty());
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

}  // namespace
}  // namespace pictures
