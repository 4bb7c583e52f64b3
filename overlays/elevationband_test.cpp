#include "overlays/elevationband.h"

#include <gtest/gtest.h>

#include "core/jobsink.h"

#include "core/jobs.h"
#include "network/networkstate.h"
#include "overlays/testpicture.h"

namespace overlays {
namespace {

// The effect as its window runs it, on the program's job control.
core::JobSink& ProgramJob() {
  static core::JobControlSink sink;
  return sink;
}

// A 5 x 5 grid whose cell (x, y) stands x + 10 y metres high, under a 5 x 5
// picture of grey pixels 0x40808080 (the fourth byte 0x40).
class ElevationBandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetJobControl();
    network::ResetNetworkState();
    grid.Resize(5, 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) grid.At(x, y) = int16_t(x + 10 * y);
    ASSERT_TRUE(pixels.Allocate(5, 5));
    for (int y = 1; y <= 5; ++y)
      for (int x = 1; x <= 5; ++x) pixels.At(x, y) = kGrey;
  }
  void TearDown() override {
    core::ResetJobControl();
    network::ResetNetworkState();
    terrain::ResetTerrainState();
  }
  static constexpr uint32_t kGrey = 0x40808080u;
  terrain::Grid<int16_t> grid;
  core::PixelArray pixels;
};

TEST_F(ElevationBandTest, PaintsOrAndsThePixelsOfTheBand) {
  struct Case {
    bool uniform;
    int32_t color;     // 0x00BBGGRR
    uint32_t inBand;   // the pixel after, B,G,R,X from the low end
  } cases[] = {
      {true, 0x0000FF, 0x40FF0000u},   // red painted, the fourth byte kept
      {false, 0xFFFFFF, kGrey},        // AND white: unchanged
      {false, 0x000000, 0x40000000u},  // AND black
      {false, 0x0000FF, 0x40800000u},  // AND red keeps the red channel
  };
  for (const Case& c : cases) {
    core::PixelArray p = pixels;
    BandRequest q;
    q.lowest = 20, q.highest = 24, q.color = c.color, q.uniform = c.uniform;
    q.row1 = 4, q.col1 = 4;
    ColourBandRows(grid, p, q, 0, 4);
    // Elevations 20..24 are grid row y = 2, picture row r = Y - y = 2, the third from the top.
    for (int y = 1; y <= 5; ++y)
      for (int x = 1; x <= 5; ++x) EXPECT_EQ(p.At(x, y), y == 3 ? c.inBand : kGrey) << x << "," << y;
  }
}

TEST_F(ElevationBandTest, OnlyInsideTheSelectionAndTheArrays) {
  BandRequest q;
  q.lowest = 0, q.highest = 100, q.color = 0, q.uniform = true;
  // A selection running past the right and bottom edges.
  q.row0 = 3, q.row1 = 9, q.col0 = 3, q.col1 = 9;
  core::PixelArray p = pixels;
  ColourBandRows(grid, p, q, q.row0, q.row1);
  for (int y = 1; y <= 5; ++y)
    for (int x = 1; x <= 5; ++x) EXPECT_EQ(p.At(x, y), x >= 4 && y >= 4 ? 0x40000000u : kGrey) << x << "," << y;
  // Lowest above highest: nothing.
  q.lowest = 50, q.highest = 10;
  core::PixelArray same = pixels;
  ColourBandRows(grid, same, q, 0, 4);
  EXPECT_EQ(same, pixels);
}

TEST_F(ElevationBandTest, TheEffectWritesBackOrRefusesASmallPicture) {
  terrain::TerrainState().ElevationGrid = grid;
  testing::AnnotationStandIn picture(5, 5, 9, 48, 10, 47);
  testing::BoundOverlays ports(&picture);
  core::PixelArray written;
  testing::EffectPixels effectPixels(
      [&](core::PixelArray& out) {
    out = pixels;
    return true;
  },
      [&](const core::PixelArray& p) { written = p; });
  network::NetworkState().CoverageSettings.AreaStyle = 2;  // uniform
  ColourElevationBand(0, 0, 0x0000FF, ProgramJob());
  ASSERT_EQ(written.width(), 5);
  EXPECT_EQ(written.At(1, 5), 0x40FF0000u);  // cell (0, 0) at the bottom left
  EXPECT_EQ(written.At(2, 5), kGrey);
  EXPECT_EQ(ports.asked.size(), 1u);
  EXPECT_EQ(core::JobState(), 0);

  testing::AnnotationStandIn small(4, 5, 9, 48, 10, 47);
  testing::BoundOverlays smallPorts(&small);
  testing::MessageRecorder messages;
  written = core::PixelArray{};
  ColourElevationBand(0, 100, 0, ProgramJob());
  ASSERT_EQ(messages.prompts.size(), 1u);
  EXPECT_TRUE(messages.prompts[0].contains(QStringLiteral("4 x 5 < 5 x 5")));
  EXPECT_TRUE(written.empty());
}

}  // namespace
}  // namespace overlays
