#include "overlays/effectframe.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/rounding.h"
#include "overlays/contours.h"
#include "overlays/elevationband.h"
#include "overlays/flood.h"
#include "overlays/shading.h"
#include "overlays/testpicture.h"
#include "terrain/terrainstate.h"

namespace overlays {
namespace {

// The integer blends against the arithmetic they stand for, over every pair
// of bytes: (p + k) * 0.5 and p * k / 255 as reals, rounded half to even.
TEST(EffectFrameTest, BlendsRoundAsTheRealArithmeticDoes) {
  for (uint32_t p = 0; p < 256; ++p)
    for (uint32_t k = 0; k < 256; ++k) {
      ASSERT_EQ(BlendAdd(p, k), uint32_t(core::RoundHalfEven((p + k) * 0.5))) << p << " " << k;
      ASSERT_EQ(BlendMultiply(p, k), uint32_t(core::RoundHalfEven(double(p) * k / 255))) << p << " " << k;
    }
}

TEST(EffectFrameTest, ColoursAndTintsKeepTheFourthByte) {
  EXPECT_EQ(PixelOfColor(0x0000FF), 0x00FF0000u);  // red in the colour's low byte, the pixel's third
  EXPECT_EQ(PixelOfColor(0xFF0000), 0x000000FFu);
  // White pixel, blue colour: add gives B255 G128 R128, multiply pure blue.
  EXPECT_EQ(TintPixel(0x7FFFFFFFu, PixelOfColor(0xFF0000), true), 0x7F8080FFu);
  EXPECT_EQ(TintPixel(0x7FFFFFFFu, PixelOfColor(0xFF0000), false), 0x7F0000FFu);
}

// How each effect of the shared frame ends on the status line: a normal run
// "completed", a Stop "stopped by user.", and a picture whose pixels cannot
// be read, or whose reading throws, that the correction failed, with nothing
// written back. Those failures ended as a completed job.
TEST(EffectFrameTest, TheStatusLineSaysHowEachEffectEnded) {
  core::ResetJobControl();
  // A flat map large enough that the flood asks whether to go on.
  terrain::Grid<int16_t> grid;
  grid.Resize(600, 300);
  const terrain::Grid<int16_t> kept = terrain::TerrainState().ElevationGrid;
  terrain::TerrainState().ElevationGrid = grid;
  testing::AnnotationStandIn picture(600, 300, 9, 48, 10, 47);
  testing::BoundOverlays ports(&picture);
  enum class Read { Normal, Unreadable, Throws };
  Read read = Read::Normal;
  int writes = 0;
  testing::EffectPixels pixels(
      [&read](core::PixelArray& out) {
        if (read == Read::Throws) throw std::runtime_error("unreadable");
        return read == Read::Normal && out.Allocate(600, 300);
      },
      [&writes](const core::PixelArray&) { ++writes; });
  core::JobControlSink job;
  const struct {
    const char* name;
    std::function<void()> run;
  } effects[] = {
      {"band", [&] { ColourElevationBand(-10, 10, 0xFF, job); }},
      {"flood", [&] { RunFlood(&picture.record, grid, FloodRequest{}, job); }},
      {"contours",
       [&] {
         ContourRequest q;
         q.area = GridEffectArea(&picture.record, grid, false);
         RunContours(&picture.record, grid, q, job);
       }},
      {"shading", [&] { RunShading(&picture.record, grid, ShadeRequest{}, job); }},
  };
  const QString failedText = QStringLiteral(u"خطا در اصلاح تصویر دوبعدی");
  for (const auto& effect : effects) {
    SCOPED_TRACE(effect.name);
    read = Read::Normal, writes = 0;
    effect.run();
    EXPECT_EQ(core::JobControl().StatusText, core::CompletedText());
    EXPECT_EQ(writes, 1);
    {
      testing::StoppingJobUi stop(1);
      effect.run();
    }
    EXPECT_EQ(core::JobControl().StatusText, core::StoppedByUserText());
    for (Read failure : {Read::Unreadable, Read::Throws}) {
      read = failure;
      core::SetStatusText(QString());
      effect.run();
      EXPECT_EQ(core::JobControl().StatusText, failedText) << int(failure);
      EXPECT_EQ(core::JobState(), 0);
    }
    EXPECT_EQ(writes, 1);  // neither the stop nor a failure wrote back
  }
  terrain::TerrainState().ElevationGrid = kept;
  core::ResetJobControl();
}

// Work that answers false: after a Stop it is the user's stop; without one
// it failed (a row of the band or the contours failed on its thread).
TEST(EffectFrameTest, WorkAnsweringFalseWithoutAStopFailed) {
  core::ResetJobControl();
  testing::AnnotationStandIn picture(4, 4, 9, 48, 10, 47);
  testing::BoundOverlays ports(&picture);
  int writes = 0;
  testing::EffectPixels pixels([](core::PixelArray& out) { return out.Allocate(4, 4); },
                               [&writes](const core::PixelArray&) { ++writes; });
  core::JobControlSink job;
  const struct {
    bool stop;
    QString status;
  } cases[] = {
      {true, core::StoppedByUserText()},
      {false, QStringLiteral(u"خطا در اصلاح تصویر دوبعدی")},
  };
  for (const auto& c : cases) {
    const bool written = MapPictureEffectFrame(&picture.record, 18, -1, [&](core::PixelArray&) {
      if (c.stop) job.Stop();
      return false;
    }, QStringLiteral("x"), job);
    EXPECT_FALSE(written);
    EXPECT_EQ(core::JobControl().StatusText, c.status) << c.stop;
  }
  EXPECT_EQ(writes, 0);
  EXPECT_TRUE(ports.asked.empty());
  core::ResetJobControl();
}

}  // namespace
}  // namespace overlays
