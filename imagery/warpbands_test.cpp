#include "imagery/warpbands.h"

#include <gtest/gtest.h>

#include <random>

namespace imagery {
namespace {

core::PixelArray Pattern(int32_t w, int32_t h, uint32_t seed) {
  core::PixelArray p;
  p.Allocate(w, h);
  std::mt19937 random(seed);
  for (int32_t y = 1; y <= h; ++y)
    for (int32_t x = 1; x <= w; ++x) p.At(x, y) = random() & 0xFFFFFFu;
  return p;
}

// Stops the job at its first pump.
class Stopping : public core::QuietJobSink {
 public:
  void Pump() override { stopped = true; }
};

using Quiet = core::QuietJobSink;

TEST(WarpBands, AnyThreadCountGivesTheOneThreadPixels) {
  const core::PixelArray source = Pattern(170, 130, 1);
  const core::PixelArray start = Pattern(260, 300, 2);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> corner(-250.0f, 420.0f);
  Quiet quiet;
  for (int trial = 0; trial < 60; ++trial) {
    pictures::WarpCorners k{corner(random), corner(random), corner(random), corner(random),
                            corner(random), corner(random), corner(random), corner(random)};
    if (trial == 0) k = {0, 0, 169, 0, 169, 129, 0, 129};           // the whole source
    if (trial == 1) k = {-40, 200, 200, -40, 300, 90, 60, 330};       // turned, partly outside
    pictures::WarpOptions o;
    o.mode = int16_t(trial % 4);
    o.nearest = trial % 3 == 0;
    o.skipWhite = trial % 5 == 0;
    o.contrast = 1.3f;
    o.level = 0.8f;
    o.quiet = true;
    core::PixelArray expected = start;
    pictures::WarpPixels(expected, 0, 0, 260, 300, source, k, o, quiet);
    for (int threads : {2, 3, 8}) {
      core::PixelArray banded = start;
      WarpPixelsInBands(banded, 0, 0, 260, 300, source, k, o, threads, quiet);
      ASSERT_EQ(banded, expected) << "trial " << trial << ", " << threads << " threads";
    }
  }
}

TEST(WarpBands, RowsAfterTheEarlyEndKeepTheirPixels) {
  // Two copies of the source one above the other in the target's rows: the
  // one-thread warp ends after the first and never reaches the second.
  const core::PixelArray source = Pattern(50, 50, 3);
  const core::PixelArray start = Pattern(100, 300, 4);
  // Rows 1..300 map source rows -150 .. 450 going down, columns -25 .. 75: a
  // source row band from 0 to 49 is crossed once; add a second crossing by
  // folding: the left edge runs down, the right edge up.
  const pictures::WarpCorners k{0, -60, 49, 400, 49, -300, 0, 160};
  Quiet quiet;
  pictures::WarpOptions o;
  o.quiet = true;
  core::PixelArray expected = start;
  pictures::WarpPixels(expected, 0, 0, 100, 300, source, k, o, quiet);
  core::PixelArray banded = start;
  WarpPixelsInBands(banded, 0, 0, 100, 300, source, k, o, 8, quiet);
  EXPECT_EQ(banded, expected);
}

TEST(WarpBands, AStopEndsTheBands) {
  const core::PixelArray source = Pattern(600, 600, 5);
  core::PixelArray target = Pattern(600, 600, 6);
  Stopping job;
  pictures::WarpOptions o;
  WarpPixelsInBands(target, 0, 0, 600, 600, source, {0, 0, 599, 0, 599, 599, 0, 599}, o, 4, job);
  EXPECT_TRUE(job.stopped);
}

}  // namespace
}  // namespace imagery
