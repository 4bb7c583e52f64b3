#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "zvwdlx32/zvwdlx32.h"

namespace {

// A grid of n x n cells at one height, with optional blocks raised on it.
struct TestGrid {
  std::vector<int16_t> cells;
  ZvGrid grid{};
  TestGrid(int32_t n, int16_t height) : cells(size_t(n) * n, height) { grid = {cells.data(), n - 1, n - 1}; }
  void Raise(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int16_t height) {
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x) cells[size_t(y) * (grid.lastX + 1) + x] = height;
  }
};

struct TestPixels {
  std::vector<uint32_t> data;
  ZvPixels view{};
  TestPixels(int32_t w, int32_t h, uint32_t fill = 0) : data(size_t(w) * h, fill) { view = {data.data(), w, h}; }
  uint32_t& At(int32_t x, int32_t y) { return data[size_t(y) * view.width + x]; }
};

constexpr uint32_t kGreen = 0x00208020;  // pixel elements: red in byte 2
constexpr uint32_t kRed = 0x00FF0000;
constexpr int32_t kSkyColour = 0xF0CAA6;   // RGB(166, 202, 240) as 0x00BBGGRR
constexpr int32_t kBeyondColour = 0x146414;

// The map: 101 x 101 cells over 10 km, the source picture one pixel per cell
// (first row south), all green but for the target's cell in red.
struct FlatScene {
  TestGrid grid{101, 0};
  TestPixels source{101, 101, kGreen};
  float eyeX = 50, eyeY = 90, targetX = 50, targetY = 40;  // pixels from the top: looking north
  FlatScene() {
    // The target's cell and its neighbours: a pixel row of the view spans a few cells there.
    for (int32_t y = 59; y <= 61; ++y)
      for (int32_t x = 49; x <= 51; ++x) source.At(x, y) = kRed;
  }
};

int32_t Render(FlatScene& s, TestPixels& dst, float eyeH, float targetH, ZvProgressCallback cb = nullptr,
               int32_t colour3 = 0) {
  return drawpic3Dp(&s.grid.grid, &s.source.view, &dst.view, 10.0f, float(40 * M_PI / 180), 0.5f, s.eyeX, s.eyeY,
                    eyeH, s.targetX, s.targetY, targetH, kSkyColour, kBeyondColour, colour3, cb);
}

TEST(Drawpic3D, TheTargetIsCentredAndTheResultIsTheFootRowOfItsMast) {
  FlatScene s;
  TestPixels dst(201, 101);
  // A target on the ground: its foot is the centre row.
  EXPECT_EQ(Render(s, dst, 300.0f, 0.0f), 50);
  EXPECT_EQ(dst.At(100, 50), kRed) << "the target's cell is drawn at the centre";
  EXPECT_EQ(dst.At(100, 0), 0x00A6CAF0u) << "sky above the horizon, in the first colour";
  // A target 40 m above the ground: the ground under it lies 40 m / d x f below the centre.
  const double focal = 100.5 / std::tan(20 * M_PI / 180), d = 5000.0;
  EXPECT_EQ(Render(s, dst, 300.0f, 40.0f), int32_t(std::floor(50.5 + 40.0 / d * focal)));
}

TEST(Drawpic3D, NearGroundHidesWhatLiesBehindIt) {
  FlatScene s;
  s.grid.Raise(40, 60, 55, 56, 3000);  // a wall across the line of sight, 1.5 km before the target
  for (int32_t y = 53; y <= 57; ++y)   // its face in blue where the centre ray meets it
    for (int32_t x = 49; x <= 51; ++x) s.source.At(x, y) = 0x000000FF;
  TestPixels dst(201, 101);
  Render(s, dst, 300.0f, 0.0f);
  EXPECT_EQ(dst.At(100, 50), 0x000000FFu) << "the wall covers the target";
}

TEST(Drawpic3D, OneEyeDrawsBrightnessIntoItsOwnChannels) {
  FlatScene s;
  TestPixels dst(201, 101);
  Render(s, dst, 300.0f, 0.0f, nullptr, 0x0000FF);  // RGB(255, 0, 0): the left eye
  // The ground (below the horizon row 33) in red only; the sky keeps the first colour.
  for (int32_t y = 50; y < 101; ++y)
    for (int32_t x = 0; x < 201; ++x) ASSERT_EQ(dst.At(x, y) & 0x00FFFFu, 0u) << x << "," << y;
  EXPECT_GT(dst.At(100, 90) >> 16, 0u);
  EXPECT_EQ(dst.At(100, 0), 0x00A6CAF0u);
}

TEST(Drawpic3D, BadArgumentsDrawNothing) {
  struct Case {
    const char* what;
    float eyeX, eyeY, eyeH, sizeKm;
    bool nullGrid, nullSource;
    int32_t dstWidth;
  };
  const Case cases[] = {
      {"null grid", 50, 90, 300, 10, true, false, 20},
      {"null source", 50, 90, 300, 10, false, true, 20},
      {"eye on the target", 50, 40, 300, 10, false, false, 20},
      {"height not finite", 50, 90, NAN, 10, false, false, 20},
      {"position not finite", INFINITY, 90, 300, 10, false, false, 20},
      {"map size 0", 50, 90, 300, 0, false, false, 20},
      {"destination wider than the limit", 50, 90, 300, 10, false, false, kZvMaxPictureSide + 1},
  };
  for (const Case& c : cases) {
    FlatScene s;
    TestPixels dst(20, 10, 0x123456);
    dst.view.width = c.dstWidth;  // only the checks read a wider size
    EXPECT_EQ(drawpic3Dp(c.nullGrid ? nullptr : &s.grid.grid, c.nullSource ? nullptr : &s.source.view, &dst.view,
                         c.sizeKm, 0.7f, 0.5f, c.eyeX, c.eyeY, c.eyeH, 50, 40, 0, kSkyColour, kBeyondColour, 0,
                         nullptr),
              -1)
        << c.what;
    for (uint32_t px : dst.data) ASSERT_EQ(px, 0x123456u) << c.what;
  }
}

// An eye a little beyond the map's edge (a stereo eye set aside from a unit
// near the edge) still sees the map its rays cross; one looking away from
// it sees none.
TEST(Drawpic3D, AnEyeBeyondTheEdgeSeesTheMapItLooksInto) {
  struct Case {
    const char* what;
    float eyeX, eyeY, targetX, targetY;
    bool seesGround;
  };
  const Case cases[] = {
      {"inside, looking north", 50, 90, 50, 40, true},
      {"half a pixel west, looking east", -0.5f, 50, 60, 50, true},
      {"three pixels south, looking north", 50, 103, 50, 40, true},
      {"two pixels east, looking north-west", 102, 80, 40, 30, true},
      {"three pixels west, looking west", -3, 50, -60, 50, false},
  };
  for (const Case& c : cases) {
    FlatScene s;
    TestPixels dst(64, 48);
    EXPECT_EQ(drawpic3Dp(&s.grid.grid, &s.source.view, &dst.view, 10.0f, 0.7f, 0.5f, c.eyeX, c.eyeY, 300.0f,
                         c.targetX, c.targetY, 0.0f, kSkyColour, kBeyondColour, 0, nullptr) >= 0,
              c.seesGround)
        << c.what;
    int32_t ground = 0;
    for (uint32_t px : dst.data) ground += px == kGreen || px == kRed;
    if (c.seesGround) {
      EXPECT_GT(ground, 64 * 48 / 4) << c.what;
      EXPECT_EQ(dst.At(32, 47), kGreen) << c.what << ": the ground just before the eye";
    } else {
      EXPECT_EQ(ground, 0) << c.what;
    }
  }
}

int32_t g_stopAt = 0;
int32_t g_lastCount = 0;
int32_t StopAtCount(int32_t count) {
  g_lastCount = count;
  return count >= g_stopAt ? 0 : 1;
}

TEST(Drawpic3D, ProgressCountsColumnsAndAStopEndsTheDrawing) {
  FlatScene s;
  TestPixels dst(64, 32);
  g_stopAt = 1 << 30;
  EXPECT_GE(Render(s, dst, 300.0f, 0.0f, &StopAtCount), 0);
  EXPECT_EQ(g_lastCount, 64);
  g_stopAt = 5;
  EXPECT_EQ(Render(s, dst, 300.0f, 0.0f, &StopAtCount), -1);
  EXPECT_EQ(g_lastCount, 5);
}

// A flat map at 0 m with a 200 m plateau over columns 20..39; the source is
// black with bright marks on the plain (column 10) and on the plateau (30).
struct PlateauScene {
  TestGrid grid{60, 0};
  TestPixels source{60, 60, 0};
  PlateauScene() {
    grid.Raise(20, 39, 0, 59, 200);
    for (int32_t y = 0; y < 60; ++y) source.At(10, y) = source.At(30, y) = 0x00FFFFFF;
  }
};

TEST(Top3d, RedLiesTheParallaxRightOfCyanAndGroundAtTheBaseStaysPut) {
  for (float ratio : {0.05f, 0.02f}) {
    PlateauScene s;
    TestPixels dst(60, 60);
    ASSERT_EQ(top3d(&s.grid.grid, &s.source.view, &dst.view, ratio, 0.0f), 1);
    const int32_t p = int32_t(std::nearbyint(200 * ratio));
    // Row 30: the plain's mark at column 10 in both colours.
    EXPECT_EQ(dst.At(10, 30), 0x00FFFFFFu) << ratio;
    // The plateau's mark: red (p + 1) / 2 right, cyan p / 2 left.
    int32_t redAt = -1, cyanAt = -1;
    for (int32_t x = 15; x < 45; ++x) {
      if (dst.At(x, 30) & 0xFF0000u) redAt = x;
      if ((dst.At(x, 30) & 0xFFFFu) == 0xFFFFu && cyanAt < 0) cyanAt = x;
    }
    EXPECT_EQ(redAt - cyanAt, p) << ratio;
    EXPECT_EQ(redAt, 30 + (p + 1) / 2) << ratio;
  }
}

TEST(Top3d, UnequalSizesOrAStopDrawNothingFurther) {
  PlateauScene s;
  TestPixels small(59, 60, 0x777777);
  EXPECT_EQ(top3d(&s.grid.grid, &s.source.view, &small.view, 0.05f, 0.0f), 0);
  for (uint32_t px : small.data) ASSERT_EQ(px, 0x777777u);
  ZvGrid bad = s.grid.grid;
  bad.cells = nullptr;
  TestPixels dst(60, 60, 0x777777);
  EXPECT_EQ(top3d(&bad, &s.source.view, &dst.view, 0.05f, 0.0f), 0);
  EXPECT_EQ(top3d(&s.grid.grid, &s.source.view, &dst.view, NAN, 0.0f), 0);
}

}  // namespace
