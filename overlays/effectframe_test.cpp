#include "overlays/effectframe.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/rounding.h"
#include "overlays/testpicture.h"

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

// How a run of an effect ends on the status line: written back, it is
// completed; stopped, stopped by the user; a run that failed (the picture's
// pixels could not be read, the work threw) says the effect failed, naming
// it, where its end called it completed.
TEST(EffectFrameTest, TheStatusLineSaysHowTheRunEnded) {
  core::ResetJobControl();
  testing::AnnotationStandIn picture(8, 4, 9, 48, 10, 47);
  testing::BoundOverlays ports(&picture);
  bool readable = true;
  testing::EffectPixels pixels([&](core::PixelArray& out) { return readable && out.Allocate(8, 4); },
                               [](const core::PixelArray&) {});
  const QString failed = QStringLiteral(u"خطا در سایه");
  struct Case {
    const char* name;
    bool readable;
    std::function<bool(core::PixelArray&)> work;
    QString status;
    bool written;
  } cases[] = {
      {"written back", true, [](core::PixelArray&) { return true; }, core::CompletedText(), true},
      {"stopped", true,
       [](core::PixelArray&) {
         core::JobState() = 0;
         return false;
       },
       core::StoppedByUserText(), false},
      {"pixels not read", false, [](core::PixelArray&) { return true; }, failed, false},
      {"the work threw", true, [](core::PixelArray&) -> bool { throw std::runtime_error("row"); }, failed, false},
  };
  for (const Case& c : cases) {
    readable = c.readable;
    core::JobControlSink sink;
    EXPECT_EQ(MapPictureEffectFrame(&picture.record, 1, 100, c.work, QStringLiteral(u"سایه"), sink), c.written)
        << c.name;
    EXPECT_EQ(core::JobControl().StatusText, c.status) << c.name << ": " << core::JobControl().StatusText.toStdString();
    EXPECT_EQ(core::JobState(), 0) << c.name;
  }
  core::ResetJobControl();
}

}  // namespace
}  // namespace overlays
