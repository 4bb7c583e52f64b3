#include "imagery/pasteframe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "core/jobs.h"
#include "core/programsettings.h"
#include "imagery/fakemergetarget.h"

namespace imagery {
namespace {

using testing::Bgr;
using testing::FakeMergeTarget;
using testing::MergeSink;

class PasteFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetJobControl();
    core::ProgramSettings().MergeContrast = 1.0f;
    core::ProgramSettings().MergeBrightness = 1.0f;
  }
  void TearDown() override { core::ResetJobControl(); }
  MergeSink sink_;
};

// A source over exactly the target's frame: every target pixel samples the
// source pixel at the same place.
struct WarpCase {
  const char* name;
  int16_t mode;
  float contrast, brightness;
  bool white;            // the white-transparent flag of MergePicture
  uint32_t source, target, expected;
};

TEST_F(PasteFrameTest, MergePictureCombinesEveryPixelByTheMode) {
  const WarpCase cases[] = {
      {"copy reproduces the source", 0, 1, 1, false, Bgr(10, 200, 77), Bgr(1, 2, 3), Bgr(10, 200, 77)},
      {"add with brightness 1 averages, halves to even", 1, 1, 1, false, Bgr(10, 201, 0), Bgr(20, 100, 5),
       Bgr(15, 150, 2)},
      {"add with brightness 2 replaces", 1, 1, 2, false, Bgr(10, 201, 0), Bgr(20, 100, 5), Bgr(10, 201, 0)},
      {"add with brightness 0 keeps the target", 1, 1, 0, false, Bgr(10, 201, 0), Bgr(20, 100, 5),
       Bgr(20, 100, 5)},
      {"multiply by white keeps the target", 2, 1, 1, false, Bgr(255, 255, 255), Bgr(20, 100, 5),
       Bgr(20, 100, 5)},
      {"multiply by black gives black", 2, 1, 1, false, Bgr(0, 0, 0), Bgr(20, 100, 5), Bgr(0, 0, 0)},
      {"bitwise and", 3, 1, 1, false, Bgr(0x0F, 0x0F, 0x0F), Bgr(0xF3, 0xF3, 0xF3), Bgr(0x03, 0x03, 0x03)},
      {"contrast 2 around 128 when interpolated", 0, 2, 1, false, Bgr(100, 150, 128), Bgr(0, 0, 0),
       Bgr(72, 172, 128)},
      {"white transparency samples nearest: contrast has no effect", 0, 2, 1, true, Bgr(100, 150, 128),
       Bgr(0, 0, 0), Bgr(100, 150, 128)},
      {"near white (253) leaves the target", 0, 1, 1, true, Bgr(253, 253, 253), Bgr(9, 8, 7), Bgr(9, 8, 7)},
      {"one channel below 253 is pasted", 0, 1, 1, true, Bgr(255, 255, 252), Bgr(9, 8, 7), Bgr(255, 255, 252)},
      {"without the flag white is pasted", 0, 1, 1, false, Bgr(253, 253, 253), Bgr(9, 8, 7),
       Bgr(253, 253, 253)},
  };
  for (const WarpCase& c : cases) {
    SCOPED_TRACE(c.name);
    core::ProgramSettings().MergeContrast = c.contrast;
    core::ProgramSettings().MergeBrightness = c.brightness;
    FakeMergeTarget source(6, 5, 10, 50, 11, 49, c.source);
    FakeMergeTarget target(6, 5, 10, 50, 11, 49, c.target);
    target.job = &sink_;
    MergePicture(source, target, c.mode, true, c.white, sink_);
    ASSERT_EQ(target.asked, QStringList{MergedPictureText()});
    EXPECT_TRUE(target.askedWhileRunning);
    for (int32_t y = 1; y <= 5; ++y)
      for (int32_t x = 1; x <= 6; ++x) ASSERT_EQ(target.box.At(x, y), c.expected) << x << "," << y;
    EXPECT_FALSE(sink_.running);
  }
}

TEST_F(PasteFrameTest, AMergeReportsToTheSinkItIsGivenAlone) {
  FakeMergeTarget source(6, 40, 10, 50, 11, 49, Bgr(1, 2, 3));
  FakeMergeTarget target(6, 40, 10, 50, 11, 49, 0);
  MergePicture(source, target, 0, true, false, sink_);
  // The question came while the sink's job ran, and the program's job
  // control never saw a job.
  ASSERT_EQ(target.asked.size(), 1);
  EXPECT_FALSE(target.askedWhileRunning);
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_EQ(sink_.kind, 10);
  EXPECT_FALSE(sink_.running);
  EXPECT_EQ(sink_.maximum, 40.0f);  // the picture's height
  EXPECT_EQ(sink_.progress, (std::vector<int32_t>{2, 32, 40}));
}

TEST_F(PasteFrameTest, WithoutAdjustmentsContrastAndBrightnessAreOne) {
  core::ProgramSettings().MergeContrast = 3;
  core::ProgramSettings().MergeBrightness = 0;
  FakeMergeTarget source(4, 4, 10, 50, 11, 49, Bgr(100, 150, 200));
  FakeMergeTarget target(4, 4, 10, 50, 11, 49, 0);
  MergePicture(source, target, 0, false, false, sink_);
  EXPECT_EQ(target.box.At(2, 2), Bgr(100, 150, 200));
}

TEST_F(PasteFrameTest, TheSourceLandsWhereTheTargetFrameLiesInIt) {
  // The source covers 10..12 E, 50..48 N in 21 x 21 pixels (0.1 degree a
  // pixel); the target is its north-east quarter, 11..12 E, 50..49 N.
  FakeMergeTarget source(21, 21, 10, 50, 12, 48, 0);
  for (int32_t y = 1; y <= 21; ++y)
    for (int32_t x = 1; x <= 21; ++x) source.committed.At(x, y) = Bgr(uint8_t(x), uint8_t(y), 0);
  FakeMergeTarget target(11, 11, 11, 50, 12, 49, 0);
  const WarpCorners k = TargetCornersIn(source.Frame(), target.Frame());
  EXPECT_FLOAT_EQ(k.x1, 10);
  EXPECT_FLOAT_EQ(k.y1, 0);
  EXPECT_FLOAT_EQ(k.x3, 20);
  EXPECT_FLOAT_EQ(k.y3, 10);
  MergePicture(source, target, 0, true, false, sink_);
  EXPECT_EQ(target.box.At(1, 1), Bgr(11, 1, 0));
  EXPECT_EQ(target.box.At(11, 11), Bgr(21, 11, 0));
}

// A coarse source merged into a finer target whose corners fall between the
// source's pixels: every target pixel takes the source at its own place. The
// source is a ramp (blue 20 a pixel across, green 20 a pixel down), so the
// interpolated value tells the source position sampled.
TEST_F(PasteFrameTest, ACoarseSourceLandsAtItsOwnPlaceInAFinerTarget) {
  // 11 x 11 pixels, 0.1 degree a pixel: 10..11 E, 50..49 N.
  FakeMergeTarget source(11, 11, 10, 50, 11, 49, 0);
  for (int32_t y = 1; y <= 11; ++y)
    for (int32_t x = 1; x <= 11; ++x) source.committed.At(x, y) = Bgr(uint8_t(20 * (x - 1)), uint8_t(20 * (y - 1)), 0);
  // 51 x 51 pixels, 0.01 degree a pixel, from 10.23 E, 49.87 N: source
  // column 2.3 and row 1.3 at the top-left, 7.3 and 6.3 at the bottom-right.
  FakeMergeTarget target(51, 51, 10.23f, 49.87f, 10.73f, 49.37f, 0);
  MergePicture(source, target, 0, true, false, sink_);
  struct Probe { int32_t column, row; uint8_t blue, green; };  // 1-based target pixel
  for (const Probe& p : {Probe{1, 1, 46, 26}, Probe{26, 26, 96, 76}, Probe{51, 51, 146, 126}})
    EXPECT_EQ(target.box.At(p.column, p.row), Bgr(p.blue, p.green, 0)) << p.column << ", " << p.row;
}

// A target whose corner lies on the source's own corner but for the last
// bit of a single (a frame worked out again, as the correction's box is):
// its edge column still takes the source's edge column.
TEST_F(PasteFrameTest, ACornerOnTheSourcesOwnCornerUpToItsLastBitTakesTheEdgePixel) {
  FakeMergeTarget source(11, 11, 10, 50, 11, 49, Bgr(9, 9, 9));
  FakeMergeTarget target(11, 11, std::nextafter(10.0f, 9.0f), std::nextafter(50.0f, 51.0f), 11, 49, 0);
  MergePicture(source, target, 0, true, false, sink_);
  EXPECT_EQ(target.box.At(1, 1), Bgr(9, 9, 9));
  EXPECT_EQ(target.box.At(1, 11), Bgr(9, 9, 9));
  EXPECT_EQ(target.box.At(11, 1), Bgr(9, 9, 9));
}

// A target one pixel high or wide (a picture scaled or fitted down to a
// strip, a 2 x 2 map halved): its frame puts its one row on its top edge and
// its one column on its left edge, so it takes the source's pixels there.
// (It was left white, and the merge said it had completed.)
TEST_F(PasteFrameTest, ATargetOnePixelHighOrWideTakesTheSourceAlongItsEdge) {
  FakeMergeTarget source(11, 11, 10, 50, 11, 49, 0);
  for (int32_t y = 1; y <= 11; ++y)
    for (int32_t x = 1; x <= 11; ++x) source.committed.At(x, y) = Bgr(uint8_t(20 * (x - 1)), uint8_t(20 * (y - 1)), 7);
  struct Case { int32_t w, h; } cases[] = {{11, 1}, {1, 11}, {1, 1}, {6, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.w) + " x " + ::testing::PrintToString(c.h));
    FakeMergeTarget target(c.w, c.h, 10, 50, 11, 49, Bgr(255, 255, 255));
    MergePicture(source, target, 0, true, false, sink_);
    for (int32_t y = 1; y <= c.h; ++y)
      for (int32_t x = 1; x <= c.w; ++x) {
        // Target pixel (x, y) lies at source column (x - 1) * 10 / (w - 1), row likewise, 0 on a one-pixel side.
        const int32_t sx = c.w > 1 ? (x - 1) * 10 / (c.w - 1) : 0, sy = c.h > 1 ? (y - 1) * 10 / (c.h - 1) : 0;
        EXPECT_EQ(target.box.At(x, y), Bgr(uint8_t(20 * sx), uint8_t(20 * sy), 7)) << x << ", " << y;
      }
    EXPECT_EQ(target.writes, 1);
  }
}

TEST_F(PasteFrameTest, AStoppedWarpWritesNothingAndAsksNothing) {
  FakeMergeTarget source(40, 40, 10, 50, 11, 49, Bgr(1, 1, 1));
  FakeMergeTarget target(40, 40, 10, 50, 11, 49, Bgr(9, 9, 9));
  sink_.stopAtPump = 1;  // stops at row 32
  MergePicture(source, target, 0, true, false, sink_);
  EXPECT_EQ(sink_.pumps, 1);
  EXPECT_EQ(target.writes, 0);
  EXPECT_TRUE(target.asked.isEmpty());
  EXPECT_EQ(target.box, target.committed);
  EXPECT_FALSE(sink_.running);
}

TEST_F(PasteFrameTest, UnreadablePicturesPasteNothingAndAskNothing) {
  for (bool sourceFails : {true, false}) {
    SCOPED_TRACE(sourceFails ? "source" : "target");
    FakeMergeTarget source(4, 4, 10, 50, 11, 49, Bgr(1, 1, 1));
    FakeMergeTarget target(4, 4, 10, 50, 11, 49, Bgr(9, 9, 9));
    (sourceFails ? source : target).unreadable = true;
    MergePicture(source, target, 0, true, false, sink_);
    EXPECT_EQ(target.writes, 0);
    EXPECT_TRUE(target.asked.isEmpty());
    EXPECT_FALSE(sink_.running);
  }
}

TEST_F(PasteFrameTest, ATargetWithoutCommittedImageIsCommittedFirst) {
  FakeMergeTarget source(4, 4, 10, 50, 11, 49, Bgr(1, 2, 3));
  FakeMergeTarget target(4, 4, 10, 50, 11, 49, Bgr(9, 9, 9));
  target.hasCommitted = false;
  MergePicture(source, target, 0, true, false, sink_);
  EXPECT_EQ(target.commits, 1);
  EXPECT_EQ(target.box.At(4, 4), Bgr(1, 2, 3));
}

TEST_F(PasteFrameTest, AOnePixelTargetIsResampledAndAsked) {
  FakeMergeTarget source(4, 4, 10, 50, 11, 49, Bgr(1, 2, 3));
  FakeMergeTarget target(1, 4, 10, 50, 11, 49, Bgr(9, 9, 9));
  MergePicture(source, target, 0, true, false, sink_);
  EXPECT_EQ(target.box.At(1, 2), Bgr(1, 2, 3));
  EXPECT_EQ(target.asked.size(), 1);
}

TEST_F(PasteFrameTest, PasteIntoRefusesRectanglesUnderTwoPixels) {
  FakeMergeTarget target(8, 8, 10, 50, 11, 49, Bgr(9, 9, 9));
  PixelArray piece;
  piece.Allocate(4, 4);
  PasteFrame frame(target, sink_);
  frame.Begin();
  ASSERT_TRUE(frame.TakeTargetPixels());
  const WarpCorners whole{0, 0, 3, 0, 3, 3, 0, 3};
  const pictures::WarpOptions copy;
  EXPECT_FALSE(frame.PasteInto(2, 2, 1, 5, piece, whole, copy));
  EXPECT_FALSE(frame.PasteInto(2, 2, 5, 1, piece, whole, copy));
  EXPECT_EQ(frame.Pixels(), target.committed);
  EXPECT_TRUE(frame.PasteInto(2, 2, 2, 2, piece, whole, copy));
  EXPECT_EQ(frame.Pixels().At(3, 3), 0u);
  EXPECT_EQ(frame.Pixels().At(5, 5), Bgr(9, 9, 9));
}

// A merge that fails (a picture whose committed image cannot be read, a box
// that cannot show the pasted pixels, an exception) asks nothing and ends as
// a failure: the status line says that the merge failed, where it said
// "completed.". A merge that went through still says "completed.".
TEST_F(PasteFrameTest, AFailedMergeSaysSoOnTheStatusLine) {
  const QString failed = QString::fromUtf8("\u062E\u0637\u0627 \u062F\u0631 \u0627\u062F\u063A\u0627\u0645 "
                                           "\u062A\u0635\u0627\u0648\u06CC\u0631");
  enum class Fault { None, Source, Target, Write };
  for (const Fault fault : {Fault::None, Fault::Source, Fault::Target, Fault::Write}) {
    SCOPED_TRACE(int(fault));
    FakeMergeTarget source(4, 4, 10, 50, 11, 49, Bgr(1, 1, 1));
    FakeMergeTarget target(4, 4, 10, 50, 11, 49, Bgr(9, 9, 9));
    source.unreadable = fault == Fault::Source;
    target.unreadable = fault == Fault::Target;
    target.unwritable = fault == Fault::Write;
    core::JobControlSink jobs;
    MergePicture(source, target, 0, true, false, jobs);
    EXPECT_EQ(target.asked.size(), fault == Fault::None ? 1 : 0);
    EXPECT_EQ(core::JobControl().StatusText, fault == Fault::None ? core::CompletedText() : failed);
    EXPECT_EQ(core::JobState(), 0);
  }
  // An exception leaving the pieces: the job ends all the same, as a failure.
  FakeMergeTarget target(4, 4, 10, 50, 11, 49, Bgr(9, 9, 9));
  core::JobControlSink jobs;
  EXPECT_THROW(RunPasteFrame(target, QStringLiteral("x"),
                             [](PasteFrame&) -> bool { throw std::runtime_error("no room"); }, jobs),
               std::runtime_error);
  EXPECT_TRUE(target.asked.isEmpty());
  EXPECT_EQ(core::JobControl().StatusText, failed);
  EXPECT_EQ(core::JobState(), 0);
}

TEST_F(PasteFrameTest, RunPasteFrameEndsWithoutQuestionWhenThePiecesSaySo) {
  FakeMergeTarget target(4, 4, 10, 50, 11, 49);
  RunPasteFrame(target, QStringLiteral("x"), [](PasteFrame&) { return false; }, sink_);
  EXPECT_TRUE(target.asked.isEmpty());
  RunPasteFrame(target, QStringLiteral("x"), [](PasteFrame&) { return true; }, sink_);
  EXPECT_EQ(target.asked, QStringList{QStringLiteral("x")});
  target.unreadable = true;
  bool called = false;
  RunPasteFrame(target, QStringLiteral("y"), [&](PasteFrame&) { return called = true; }, sink_);
  EXPECT_FALSE(called);
  EXPECT_EQ(target.asked.size(), 1);
  EXPECT_FALSE(sink_.running);
}

}  // namespace
}  // namespace imagery
