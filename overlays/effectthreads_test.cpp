// The effects that spread rows (band, contours, grey) or ray lines (shading)
// over the study threads give the same bytes on one, two and eight threads,
// and the wide row loops (grey, band) the same bytes as the plain ones.
#include <gtest/gtest.h>

#include "core/jobsink.h"

#include <random>

#include "core/jobs.h"
#include "core/orderedpipeline.h"
#include "network/networkstate.h"
#include "overlays/contours.h"
#include "overlays/effectrows.h"
#include "overlays/elevationband.h"
#include "overlays/greyscale.h"
#include "overlays/shading.h"
#include "overlays/testpicture.h"

namespace overlays {
namespace {

// The effect as its window runs it, on the program's job control.
core::JobSink& ProgramJob() {
  static core::JobControlSink sink;
  return sink;
}

class EffectThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetJobControl();
    std::mt19937 random(37);
    grid.Resize(301, 203);
    for (int y = 0; y <= 202; ++y)
      for (int x = 0; x <= 300; ++x) grid.At(x, y) = int16_t(int(random() % 700) - 50);
    ASSERT_TRUE(image.Allocate(301, 203));
    for (int i = 0; i < 301 * 203; ++i) image.data()[i] = uint32_t(random());
    terrain::TerrainState().ElevationGrid = grid;
    network::NetworkState().CoverageSettings.AreaStyle = 0;
  }
  void TearDown() override {
    effectrows::UseWideRows(true);
    core::StudyThreads() = 0;
    core::ResetJobControl();
    terrain::ResetTerrainState();
    network::ResetNetworkState();
  }
  // What each effect writes back on `threads` threads.
  std::vector<core::PixelArray> Run(int threads) {
    core::StudyThreads() = threads;
    testing::AnnotationStandIn picture(301, 203, 9, 48, 10, 47);
    testing::BoundOverlays ports(&picture);
    std::vector<core::PixelArray> written;
    testing::EffectPixels effectPixels(
        [&](core::PixelArray& out) {
      out = image;
      return true;
    },
        [&](const core::PixelArray& p) { written.push_back(p); });
    ColourElevationBand(100, 300, 0x3366CC, ProgramJob());
    DrawContours(37, 0x102030, true, true, ProgramJob());
    GreyScalePicture(ProgramJob());
    ShadeRequest q;
    q.elevation = 12, q.reduction = 40, q.light = 300, q.sizeKm = 6;
    RunShading(&picture.record, grid, q, ProgramJob());
    return written;
  }
  terrain::Grid<int16_t> grid;
  core::PixelArray image;
};

TEST_F(EffectThreadsTest, OneTwoAndEightThreadsWriteTheSameBytes) {
  const std::vector<core::PixelArray> one = Run(1);
  ASSERT_EQ(one.size(), 4u);
  for (const core::PixelArray& p : one) EXPECT_NE(p, image);
  EXPECT_EQ(Run(2), one);
  EXPECT_EQ(Run(8), one);
}

TEST_F(EffectThreadsTest, WideAndPlainRowLoopsWriteTheSameBytes) {
  if (!effectrows::ProcessorHasWideRows()) GTEST_SKIP() << "the processor has no wide vector instructions";
  effectrows::UseWideRows(false);
  const std::vector<core::PixelArray> plain = Run(1);
  effectrows::UseWideRows(true);
  EXPECT_EQ(Run(1), plain);
  EXPECT_EQ(Run(8), plain);
}

// The row loops alone, on every length from none to past several vector
// widths (so each tail is taken) and at the band's edges: cells equal to the
// lowest and the highest, a band of one value, lowest above highest.
TEST(EffectRows, WideAndPlainLoopsGiveTheSameBytesOnEveryLength) {
  if (!effectrows::ProcessorHasWideRows()) GTEST_SKIP() << "the processor has no wide vector instructions";
  std::mt19937 random(38);
  struct Band {
    float lowest, highest;
  };
  const Band bands[] = {{-3, 4}, {0, 0}, {5, -5}, {-32768, 32767}, {2.5f, 2.5f}};
  for (int32_t count = 0; count <= 67; ++count) {
    std::vector<int16_t> cells(size_t(count) + 1);
    std::vector<uint32_t> pixels(size_t(count) + 1);
    for (int16_t& e : cells) e = int16_t(int(random() % 13) - 6);
    for (uint32_t& p : pixels) p = uint32_t(random());
    for (const Band& b : bands)
      for (const bool uniform : {false, true}) {
        const uint32_t k = uint32_t(random()) & 0xFFFFFFu;
        std::vector<uint32_t> plain = pixels, wide = pixels;
        effectrows::UseWideRows(false);
        effectrows::BandRow()(cells.data(), plain.data(), count, b.lowest, b.highest, k, uniform);
        effectrows::UseWideRows(true);
        effectrows::BandRow()(cells.data(), wide.data(), count, b.lowest, b.highest, k, uniform);
        EXPECT_EQ(wide, plain) << count << " pixels, band " << b.lowest << ".." << b.highest << ", uniform " << uniform;
        EXPECT_EQ(plain.back(), pixels.back());  // nothing past the count
      }
    std::vector<uint32_t> plain = pixels, wide = pixels;
    effectrows::UseWideRows(false);
    effectrows::GreyRow()(plain.data(), count);
    effectrows::UseWideRows(true);
    effectrows::GreyRow()(wide.data(), count);
    EXPECT_EQ(wide, plain) << count << " pixels greyed";
    EXPECT_EQ(plain.back(), pixels.back());
  }
  effectrows::UseWideRows(true);
}

}  // namespace
}  // namespace overlays
