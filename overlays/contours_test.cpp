#include "overlays/contours.h"

#include <gtest/gtest.h>

#include "core/jobsink.h"

#include <random>

#include "core/jobs.h"
#include "overlays/testpicture.h"

namespace overlays {
namespace {

// The effect as its window runs it, on the program's job control.
core::JobSink& ProgramJob() {
  static core::JobControlSink sink;
  return sink;
}

// The contours as one pass in scan order, each bold copy landing at once:
// the reference the tint-then-copy form must equal.
void ContoursReference(const terrain::Grid<int16_t>& grid, const ContourRequest& q, core::PixelArray& p) {
  const int32_t Y = grid.LastY();
  const uint32_t k = PixelOfColor(q.color);
  for (int32_t r = q.area.row0; r <= q.area.row1; ++r)
    for (int32_t c = q.area.col0; c <= q.area.col1; ++c) {
      const int32_t y = Y - r;
      const float a = std::floor(float(grid.At(c, y)) / q.interval);
      const float b = std::floor(float(grid.At(std::max(c - 1, 0), y)) / q.interval);
      const float s = std::floor(float(grid.At(c, std::max(y - 1, 0))) / q.interval);
      if (a == b && a == s) continue;
      p.At(c + 1, r + 1) = TintPixel(p.At(c + 1, r + 1), k, q.add);
      if (q.bold) p.At(std::max(c, 1), std::max(r, 1)) = p.At(c + 1, r + 1);
    }
}

core::PixelArray Pixels(int32_t w, int32_t h, uint32_t value) {
  core::PixelArray p;
  p.Allocate(w, h);
  std::fill(p.data(), p.data() + size_t(w) * h, value);
  return p;
}

void Draw(const terrain::Grid<int16_t>& g, const ContourRequest& q, core::PixelArray& p) {
  std::vector<uint8_t> marks(size_t(q.area.col1 - q.area.col0 + 1) * size_t(q.area.row1 - q.area.row0 + 1), 0);
  TintContourRows(g, MakeContourBands(g, q.interval), q, q.area.row0, q.area.row1, p, marks);
  if (q.bold) CopyBoldContours(q, marks, p);
}

TEST(ContoursTest, HalvesSeaLevelAndColours) {
  // West half at 0 m, east half at 50 m: one line in the first 50 m column.
  terrain::Grid<int16_t> g;
  g.Resize(6, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 3; x < 6; ++x) g.At(x, y) = 50;
  ContourRequest q;
  q.interval = 50, q.color = 0x000000, q.add = true, q.area = {0, 3, 0, 5};  // black, add: halves
  core::PixelArray p = Pixels(6, 4, 0x11FF80FFu);
  Draw(g, q, p);
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(p.At(c, r), c == 4 ? 0x11804080u : 0x11FF80FFu) << c << "," << r;
  // Bold: the pixel up and to the left too (the same row at the top).
  q.bold = true;
  p = Pixels(6, 4, 0x00FFFFFFu);
  Draw(g, q, p);
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(p.At(c, r), c == 4 || (c == 3 && r < 4) ? 0x00808080u : 0x00FFFFFFu) << c << "," << r;

  // -1 m and 0 m lie in bands -1 and 0: a line at sea level (the northern, upper pixel marked).
  g = terrain::Grid<int16_t>();
  g.Resize(3, 3);
  for (int x = 0; x < 3; ++x) g.At(x, 0) = -1;
  q = ContourRequest{};
  q.interval = 50, q.color = 0x0000FF, q.area = {0, 2, 0, 2};  // multiply by red
  p = Pixels(3, 3, 0x00FFFFFFu);
  Draw(g, q, p);
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(p.At(c, r), r == 2 ? 0x00FF0000u : 0x00FFFFFFu) << c << "," << r;
  // White in multiply, or a flat grid: unchanged.
  q.color = 0xFFFFFF;
  p = Pixels(3, 3, 0x00123456u);
  Draw(g, q, p);
  EXPECT_EQ(p, Pixels(3, 3, 0x00123456u));
  g = terrain::Grid<int16_t>();
  g.Resize(3, 3);
  q.color = 0;
  Draw(g, q, p);
  EXPECT_EQ(p, Pixels(3, 3, 0x00123456u));
}

TEST(ContoursTest, TintThenCopyEqualsOnePassOnRandomGridsAndSelections) {
  std::mt19937 random(112);
  for (int run = 0; run < 40; ++run) {
    const int32_t w = 5 + int32_t(random() % 60), h = 5 + int32_t(random() % 60);
    terrain::Grid<int16_t> g;
    g.Resize(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) g.At(x, y) = int16_t(int(random() % 400) - 100);
    ContourRequest q;
    // Whole, fractional and negative intervals.
    q.interval = float(1 + random() % 80) * (run % 3 == 0 ? -0.37f : 1.0f), q.color = int32_t(random() & 0xFFFFFF);
    q.add = random() % 2, q.bold = run % 4 != 0;
    q.area.row0 = int32_t(random() % uint32_t(h)), q.area.row1 = q.area.row0 + int32_t(random() % uint32_t(h - q.area.row0));
    q.area.col0 = int32_t(random() % uint32_t(w)), q.area.col1 = q.area.col0 + int32_t(random() % uint32_t(w - q.area.col0));
    core::PixelArray expected = Pixels(w, h, 0);
    for (int i = 0; i < w * h; ++i) expected.data()[i] = uint32_t(random());
    core::PixelArray got = expected;
    ContoursReference(g, q, expected);
    Draw(g, q, got);
    ASSERT_EQ(got, expected) << run;
  }
}

class ContourRunTest : public ::testing::Test {
 protected:
  void SetUp() override { core::ResetJobControl(); }
  void TearDown() override { core::ResetJobControl(); }
};

TEST_F(ContourRunTest, RefusesIntervalsOutsideSixteenBitsAndNamesTheInterval) {
  terrain::Grid<int16_t> g;
  g.Resize(4, 4);
  g.At(2, 2) = 1000;
  testing::AnnotationStandIn picture(4, 4, 9, 48, 10, 47);
  testing::BoundOverlays ports(&picture);
  int writes = 0;
  testing::EffectPixels effectPixels(
      [](core::PixelArray& out) { return out.Allocate(4, 4); },
      [&](const core::PixelArray&) { ++writes; });
  ContourRequest q;
  q.area = {0, 3, 0, 3};
  testing::MessageRecorder messages;
  for (const float interval : {0.0f, 0.01f, -0.01f}) {
    q.interval = interval;
    RunContours(&picture.record, g, q, ProgramJob());
  }
  EXPECT_EQ(messages.prompts.size(), 3u);
  EXPECT_EQ(writes, 0);
  q.interval = 0.04f;  // 1000 / 0.04 = 25000 fits
  RunContours(&picture.record, g, q, ProgramJob());
  EXPECT_EQ(writes, 1);
  ASSERT_EQ(ports.asked.size(), 1u);
  EXPECT_TRUE(ports.asked[0].startsWith(QStringLiteral("0.04 ")));
  EXPECT_EQ(ContourName(50).left(6), QStringLiteral("50.00 "));
}

}  // namespace
}  // namespace overlays
