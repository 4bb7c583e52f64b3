#include "overlays/flood.h"

#include <gtest/gtest.h>

#include "core/jobsink.h"

#include <algorithm>
#include <random>
#include <vector>

#include "core/jobs.h"
#include "overlays/effectframe.h"
#include "overlays/testpicture.h"
#include "testsupport/barrecorder.h"

namespace overlays {
namespace {

// The effect as its window runs it, on the program's job control.
core::JobSink& ProgramJob() {
  static core::JobControlSink sink;
  return sink;
}

// The fill as a sweep over the flooded cells' box, rows in alternating
// directions, until two vertical turns in a row find nothing new: the
// reference the depth-first fill must equal.
std::vector<uint8_t> SweepReference(const terrain::Grid<int16_t>& grid, const FloodRequest& q) {
  const int32_t X = grid.LastX(), Y = grid.LastY(), width = X + 1;
  int32_t cx = std::clamp(q.seedX, 0, X), cy = std::clamp(q.seedY, 0, Y);
  const float g = grid.At(cx, cy);
  const bool flat = q.height < 0;
  const float level = flat ? g : float(g + q.height);
  std::vector<uint8_t> mark(size_t(width) * (Y + 1), 0);
  auto m = [&](int32_t x, int32_t y) -> uint8_t& { return mark[size_t(y) * width + x]; };
  m(cx, cy) = 1;
  int32_t h = 1, v = 1, minX = X, maxX = 0, minY = Y, maxY = 0, quiet = 0;
  while (quiet < 2) {
    for (;;) {
      if (m(cx, cy))
        for (int32_t xx = cx - 1; xx <= cx + 1; ++xx)
          for (int32_t yy = cy - 1; yy <= cy + 1; ++yy) {
            if (!grid.Contains(xx, yy) || m(xx, yy)) continue;
            const float e = grid.At(xx, yy);
            if (flat ? e != level : e > level) continue;
            m(xx, yy) = 1;
            quiet = 0;
            minX = std::min(minX, xx), maxX = std::max(maxX, xx), minY = std::min(minY, yy), maxY = std::max(maxY, yy);
          }
      cx += h;
      bool turned = false;
      if (cx < minX) h = 1, cx = minX, turned = true;
      if (cx > maxX) h = -1, cx = maxX, turned = true;
      if (turned) break;
    }
    cy += v;
    if (cy < minY) v = 1, cy = minY, ++quiet;
    if (cy > maxY) v = -1, cy = maxY, ++quiet;
  }
  return mark;
}

terrain::Grid<int16_t> GridOf(const std::vector<std::string>& rows) {  // top row first, digit = metres
  terrain::Grid<int16_t> g;
  const int32_t h = int32_t(rows.size()), w = int32_t(rows[0].size());
  g.Resize(w, h);
  for (int32_t r = 0; r < h; ++r)
    for (int32_t x = 0; x < w; ++x) g.At(x, h - 1 - r) = int16_t(rows[size_t(r)][size_t(x)] - '0');
  return g;
}

TEST(FloodTest, EqualsTheSweepOnRandomAndWindingGrids) {
  std::mt19937 random(37);
  for (int run = 0; run < 60; ++run) {
    terrain::Grid<int16_t> g;
    const int32_t w = 5 + int32_t(random() % 40), h = 5 + int32_t(random() % 40);
    g.Resize(w, h);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) g.At(x, y) = int16_t(random() % 4);
    FloodRequest q;
    q.seedX = int32_t(random() % uint32_t(w + 4)) - 2, q.seedY = int32_t(random() % uint32_t(h + 4)) - 2;
    q.height = run % 3 == 0 ? -1.0f : float(random() % 3);
    ASSERT_EQ(FloodMarks(g, q), SweepReference(g, q)) << run;
  }
  // A winding channel of 0 m between walls of 9 m: the sweep needs many passes.
  const terrain::Grid<int16_t> spiral = GridOf({
      "000000000",
      "999999990",
      "000000090",
      "099999090",
      "090009090",
      "090999090",
      "090000090",
      "099999990",
      "000000000",
  });
  FloodRequest q;
  q.seedX = 4, q.seedY = 4, q.height = 0;
  const std::vector<uint8_t> marks = FloodMarks(spiral, q);
  EXPECT_EQ(marks, SweepReference(spiral, q));
  EXPECT_EQ(std::count(marks.begin(), marks.end(), 1), 49);  // every 0 m cell
}

TEST(FloodTest, FlatModeSeedsAndPaintModes) {
  // Picture rows from the top; the seed cell (1, 1) at 5 m.
  const terrain::Grid<int16_t> g = GridOf({
      "55555",
      "55455",
      "55566",
      "75555",
  });
  FloodRequest q;
  q.seedX = 1, q.seedY = 1, q.height = -1;  // flat: only 5 m, the 4 m cell stops it
  std::vector<uint8_t> flat = FloodMarks(g, q);
  EXPECT_EQ(std::count(flat.begin(), flat.end(), 1), 16);
  EXPECT_EQ(flat[size_t(2) * 5 + 2], 0);  // the 4 m cell (2, 2)
  q.height = 0;                           // normal at 0 m: 4 m joins
  std::vector<uint8_t> low = FloodMarks(g, q);
  EXPECT_EQ(std::count(low.begin(), low.end(), 1), 17);
  q.seedX = 99, q.seedY = -5;  // clamped to (4, 0), the 5 m corner
  EXPECT_EQ(FloodMarks(g, q), low);
  q.seedX = 0, q.seedY = 0, q.height = -1;  // flat at the 7 m corner: a lone seed
  std::vector<uint8_t> lone = FloodMarks(g, q);
  EXPECT_EQ(std::count(lone.begin(), lone.end(), 1), 1);

  // White pixels, blue flood: add B255 G128 R128, multiply blue, copy blue; the seed blue in every mode.
  struct Case {
    int16_t mode;
    uint32_t flooded;
  } cases[] = {{0, 0x000000FFu}, {1, 0x008080FFu}, {2, 0x000000FFu}, {7, 0x000000FFu}};
  for (const Case& c : cases) {
    core::PixelArray p;
    ASSERT_TRUE(p.Allocate(5, 4));
    std::fill(p.data(), p.data() + 20, 0x00FFFFFFu);
    FloodRequest r;
    r.color = 0xFF0000, r.mode = c.mode, r.seedX = 1, r.seedY = 1, r.height = -1;
    PaintFlood(g, FloodMarks(g, r), r, p);
    EXPECT_EQ(p.At(2, 3), 0x000000FFu) << c.mode;   // the seed, cell (1, 1)
    EXPECT_EQ(p.At(1, 1), c.flooded) << c.mode;     // cell (0, 3)
    EXPECT_EQ(p.At(3, 2), 0x00FFFFFFu) << c.mode;   // the 4 m cell (2, 2)
    EXPECT_EQ(p.At(1, 4), 0x00FFFFFFu) << c.mode;   // the 7 m cell
  }
}

class FloodRunTest : public ::testing::Test {
 protected:
  void SetUp() override { core::ResetJobControl(); }
  void TearDown() override { core::ResetJobControl(); }
};

TEST_F(FloodRunTest, WritesBackOrNothingWhenStopped) {
  terrain::Grid<int16_t> g;
  g.Resize(600, 300);  // a flat map: the fill asks whether to go on
  testing::AnnotationStandIn picture(600, 300, 9, 48, 10, 47);
  testing::BoundOverlays ports(&picture);
  core::PixelArray written;
  testing::EffectPixels effectPixels(
      [](core::PixelArray& out) {
    return out.Allocate(600, 300);
  },
      [&](const core::PixelArray& p) { written = p; });
  FloodRequest q;
  q.color = 0x00FF00, q.height = 0;
  {
    testing::StoppingJobUi stop(1);
    RunFlood(&picture.record, g, q, ProgramJob());
  }
  EXPECT_TRUE(written.empty());
  EXPECT_TRUE(ports.asked.empty());
  // The bar follows the cells filled against the map's 180,000 and is full
  // at the end (it stopped at 64 %, two questions of 65,536 cells as 32 % each).
  testsupport::BarRecorder bar;
  RunFlood(&picture.record, g, q, ProgramJob());
  ASSERT_EQ(written.width(), 600);
  EXPECT_EQ(written.At(600, 300), 0x0000FF00u);
  ASSERT_EQ(ports.asked.size(), 1u);
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_EQ(bar.shown, (std::vector<int>{1, 36, 73, 100, 0}));
}

}  // namespace
}  // namespace overlays
