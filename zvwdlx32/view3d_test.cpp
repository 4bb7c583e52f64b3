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

// Rows the view may draw a ridge's top short of where it stands: far from
// the eye the ray is sampled at every grid line only where the ground could
// rise more than this above what is drawn.
constexpr int32_t kRowsShort = 3;

// A ridge one post wide far from the eye is narrower than the ray's step
// there; wherever it stands it hides the ground behind it, its top near the
// row of its height over its distance.
TEST(Drawpic3D, AFarRidgeOnePostWideIsNeverSteppedOver) {
  const int32_t nx = 401, ny = 51;
  for (int32_t ridgeX : {60, 120, 200, 251, 300, 350}) {
    std::vector<int16_t> cells(size_t(nx) * ny, 0);
    std::vector<uint32_t> colours(size_t(nx) * ny, 0x000000FFu);  // blue ground
    for (int32_t y = 0; y < ny; ++y) {
      cells[size_t(y) * nx + ridgeX] = 500;
      colours[size_t(y) * nx + ridgeX] = kRed;
    }
    const ZvGrid grid{cells.data(), nx - 1, ny - 1};
    const ZvPixels source{colours.data(), nx, ny};
    TestPixels dst(64, 40);
    // 100 m cells; the eye 20 m up at column 5 looking east along row 25 with a 10 degree view.
    ASSERT_GE(drawpic3Dp(&grid, &source, &dst.view, 5.0f, float(10 * M_PI / 180), 0.5f, 5, 25, 20, 395, 25, 20,
                         kSkyColour, kBeyondColour, 0, nullptr),
              0);
    const double focal = 32 / std::tan(5 * M_PI / 180), distance = (ridgeX - 5) * 100.0;
    const int32_t top = std::max(0, int32_t(std::floor(20 - 480 / distance * focal)));
    int32_t first = 0;  // the ridge's top row as drawn
    while (first < 40 && dst.At(32, first) != kRed) ++first;
    EXPECT_LE(first, top + kRowsShort) << "ridge at column " << ridgeX;
    for (int32_t row = first; row < 20; ++row)
      EXPECT_EQ(dst.At(32, row), kRed) << "ridge at column " << ridgeX << ", row " << row;
  }
}

// Over rough ground the skyline of a narrow view stands where a ray sampled
// densely finds the ground's highest row, within kRowsShort rows: the ray
// skips only ground that cannot show, and samples every grid line wherever
// the ground could rise more than that above what is drawn.
TEST(Drawpic3D, TheSkylineOfRoughGroundStandsNearWhereADenseRayFindsIt) {
  const int32_t n = 401;
  std::vector<int16_t> cells(size_t(n) * n);
  uint32_t seed = 12345;
  for (auto& c : cells) {
    seed = seed * 1664525u + 1013904223u;
    c = int16_t(400 + (seed >> 22));  // 400 to 1423 m, no two posts alike
  }
  std::vector<uint32_t> colours(size_t(n) * n, kGreen);
  const ZvGrid grid{cells.data(), n - 1, n - 1};
  const ZvPixels source{colours.data(), n, n};
  const int32_t w = 48, h = 120;
  TestPixels dst(w, h);
  const double angle = 5 * M_PI / 180, cellM = 20.0 * 1000 / (n - 1);
  // The eye 1,600 m up in the south-west corner, looking north-east at a point 1,500 m up.
  const double ex = 20, ey = 20, eh = 1600, tx = 380, ty = 380, th = 1500;
  ASSERT_GE(drawpic3Dp(&grid, &source, &dst.view, 20.0f, float(angle), 0.5f, float(ex), float(n - 1 - ey), float(eh),
                       float(tx), float(n - 1 - ty), float(th), kSkyColour, kBeyondColour, 0, nullptr),
            0);
  auto height = [&](double x, double y) {
    const int32_t x0 = std::min(int32_t(x), n - 2), y0 = std::min(int32_t(y), n - 2);
    auto at = [&](int32_t i, int32_t j) { return double(cells[size_t(j) * n + i]); };
    const double fx = x - x0, fy = y - y0;
    const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return a + (b - a) * fy;
  };
  const double focal = (w / 2.0) / std::tan(angle / 2), heading = std::atan2(ty - ey, tx - ex);
  const double targetSlope = (th - eh) / (std::hypot(tx - ex, ty - ey) * cellM);
  int32_t checked = 0;
  for (int32_t c = 0; c < w; ++c) {
    const double off = std::atan(((c + 0.5) - w / 2.0) / focal), dir = heading - off;
    double highest = h;  // the least row the ground reaches
    for (double t = 0.25;; t += 0.01) {
      const double x = ex + std::cos(dir) * t, y = ey + std::sin(dir) * t;
      if (x < 0 || y < 0 || x > n - 1 || y > n - 1) break;
      const double depth = t * cellM * std::cos(off);
      highest = std::min(highest, h / 2.0 - ((height(x, y) - eh) / depth - targetSlope) * focal);
    }
    if (highest < 1) continue;  // ground fills the column
    int32_t skyline = 0;
    while (skyline < h && dst.At(c, skyline) != kGreen) ++skyline;  // sky, then the colour beyond the map
    EXPECT_NEAR(skyline, std::floor(highest), kRowsShort) << "column " << c;
    ++checked;
  }
  EXPECT_GT(checked, w / 2) << "the skyline stands in the picture";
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
