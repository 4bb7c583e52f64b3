// The effects that spread rows (band, contours, grey) or ray lines (shading)
// over the study threads give the same bytes on one, two and eight threads.
#include <gtest/gtest.h>

#include <random>

#include "core/jobs.h"
#include "core/orderedpipeline.h"
#include "network/networkstate.h"
#include "overlays/contours.h"
#include "overlays/elevationband.h"
#include "overlays/greyscale.h"
#include "overlays/shading.h"
#include "overlays/testpicture.h"

namespace overlays {
namespace {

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
    OverlayPorts().CommittedPixels = [&](pictures::OverlayWindow*, core::PixelArray& out) {
      out = image;
      return true;
    };
    OverlayPorts().WritePixels = [&](pictures::OverlayWindow*, const core::PixelArray& p) { written.push_back(p); };
    ColourElevationBand(100, 300, 0x3366CC);
    DrawContours(37, 0x102030, true, true);
    GreyScalePicture();
    ShadeRequest q;
    q.elevation = 12, q.reduction = 40, q.light = 300, q.sizeKm = 6;
    RunShading(&picture, grid, q);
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

}  // namespace
}  // namespace overlays
