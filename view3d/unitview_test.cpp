// Unit views and flights: the frame count, the stereo eye base, the eyes of
// a flight, the window names, and one picture rendered through a stand-in
// of the library's renderer (plain and stereo).
#include "view3d/unitview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace view3d {
namespace {

TEST(FlightFrames, CountFromPathSpeedAndRate) {
  const struct {
    double length;
    float speed, rate;
    bool fits;
    int32_t frames;
  } cases[] = {
      {10000, 500, 3, true, 60},     // 10 km at the defaults
      {83.3, 500, 3, true, 0},       // shorter than half a frame's flight
      {83.4, 500, 3, true, 1},
      {5000, 0.5f, 3, true, 15000},  // a speed below 1 m/s counts as 1
      {10922, 1, 3, true, 32766},
      {10923, 1, 3, false, 0},       // 32769 frames do not fit 16 bits
      {250, 100, 1, true, 2},        // 2.5 frames: halves to even
  };
  for (const auto& c : cases) {
    int32_t frames = -7;
    EXPECT_EQ(FlightFrameCount(c.length, c.speed, c.rate, frames), c.fits) << c.length;
    if (c.fits) { EXPECT_EQ(frames, c.frames) << c.length; }
  }
}

TEST(FlightFrames, EyeBaseAndEyesAlongThePath) {
  EXPECT_FLOAT_EQ(StereoEyeOffset(20, 1000, 10), 2.0f);
  EXPECT_FLOAT_EQ(StereoEyeOffset(20, 1000, 0), 20000.0f) << "a map size under 1 m counts as 1 m";
  UnitViewGeometry g;
  g.xA = 10, g.yA = 20, g.hA = 500, g.xB = 70, g.yB = 80, g.hB = 1100;
  const std::vector<EyePosition> eyes = FlightEyes(g, 60, 60);
  ASSERT_EQ(eyes.size(), 60u);
  EXPECT_FLOAT_EQ(eyes[0].x, 10);
  EXPECT_NEAR(eyes[59].x, 10 + 59.0f, 1e-3f) << "the last frame is drawn from 59/60 of the way";
  EXPECT_NEAR(eyes[59].h, 500 + 590.0f, 1e-2f);
  // Above 9999 frames: the steps of the full count, only the first 9999 pictures.
  const std::vector<EyePosition> many = FlightEyes(g, 20000, 9999);
  ASSERT_EQ(many.size(), 9999u);
  EXPECT_NEAR(many.back().x, 10 + 60.0f * 9998 / 20000, 1e-2f);
}

TEST(UnitViewNames, NameAndSource) {
  EXPECT_TRUE(UnitViewName(3, QStringLiteral("bmp")).endsWith(QStringLiteral("3.bmp")));
  const QString source = UnitViewSource(QStringLiteral("  Pfaender "), QStringLiteral("Saentis "));
  EXPECT_TRUE(source.contains(QStringLiteral("Pfaender ") + QChar(0x00A0)));
  EXPECT_TRUE(source.endsWith(QStringLiteral("Saentis")));
}

// A stand-in renderer: records each call and fills the picture with its
// third colour's channels (or 0x0000FF for a plain view); returns 10 + call.
struct Call {
  float eyeX, eyeY;
  int32_t colour3;
};
std::vector<Call> g_calls;
int32_t FakeRenderer(const ZvGrid*, const ZvPixels*, ZvPixels* dst, float, float, float, float eyeX, float eyeY, float,
                     float, float, float, int32_t, int32_t, int32_t colour3, ZvProgressCallback) {
  g_calls.push_back({eyeX, eyeY, colour3});
  const uint32_t c = colour3 == 0 ? 0x0000FFu : ((uint32_t(colour3) & 0xFF) << 16) | (uint32_t(colour3) & 0xFF00) |
                                                   ((uint32_t(colour3) >> 16) & 0xFF);
  for (int32_t i = 0; i < dst->width * dst->height; ++i) dst->pixels[i] = c;
  return int32_t(10 + g_calls.size());
}

TEST(RenderUnitView, StereoEyesSitEitherSideAndTheirPicturesAreORed) {
  UnitViewGeometry g;
  g.xB = 100, g.yB = 0, g.azimuth = float(M_PI / 2), g.eyeOffset = 2, g.stereo = true;
  const EyePosition eye{50, 40, 800};
  core::PixelArray out, scratch;
  ASSERT_TRUE(out.Allocate(8, 4));
  std::vector<int16_t> cells(4, 0);
  const ZvGrid grid{cells.data(), 1, 1};
  uint32_t px = 0;
  const ZvPixels source{&px, 1, 1};
  g_calls.clear();
  EXPECT_EQ(RenderUnitView(&FakeRenderer, g, eye, grid, source, out, scratch, nullptr), 11) << "the smaller row";
  ASSERT_EQ(g_calls.size(), 2u);
  // Left eye at A + (e sin az, -e cos az), right at A - (e sin az, -e cos az).
  EXPECT_FLOAT_EQ(g_calls[0].eyeX, 52);
  EXPECT_NEAR(g_calls[0].eyeY, 40, 1e-5);
  EXPECT_FLOAT_EQ(g_calls[1].eyeX, 48);
  EXPECT_EQ(g_calls[0].colour3, 0x0000FF);  // RGB(255, 0, 0)
  EXPECT_EQ(g_calls[1].colour3, 0xFFFF00);  // RGB(0, 255, 255)
  EXPECT_EQ(out.At(1, 1), 0xFFFFFFu) << "red ORed with cyan";

  // A stop between the eyes draws the second eye not at all.
  g_calls.clear();
  EXPECT_EQ(RenderUnitView(&FakeRenderer, g, eye, grid, source, out, scratch, nullptr, [] { return false; }), -1);
  EXPECT_EQ(g_calls.size(), 1u);

  // A plain view: one call from the eye itself, in the map's colours.
  g.stereo = false;
  g_calls.clear();
  EXPECT_EQ(RenderUnitView(&FakeRenderer, g, eye, grid, source, out, scratch, nullptr), 11);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_FLOAT_EQ(g_calls[0].eyeX, 50);
  EXPECT_EQ(g_calls[0].colour3, 0);
  EXPECT_EQ(RenderUnitView(nullptr, g, eye, grid, source, out, scratch, nullptr), -1) << "no library";
}

}  // namespace
}  // namespace view3d

namespace view3d {
namespace {

// A unit one pixel inside the map's west edge looking north: its left eye
// stands two pixels west, beyond the edge, and must still see the ground.
TEST(RenderUnitView, AStereoViewFromAUnitAtTheMapsEdgeShowsBothEyesGround) {
  std::vector<int16_t> cells(60 * 60, 100);
  const ZvGrid grid{cells.data(), 59, 59};
  std::vector<uint32_t> white(60 * 60, 0xFFFFFFu);
  const ZvPixels source{white.data(), 60, 60};
  UnitViewGeometry g;
  g.xA = 1, g.yA = 55, g.hA = 300, g.xB = 1, g.yB = 5, g.hB = 100, g.sizeKm = 6, g.stereo = true;
  g.azimuth = std::atan2(g.yB - g.yA, g.xB - g.xA), g.eyeOffset = 2, g.viewAngle = 0.7f;
  core::PixelArray out, scratch;
  ASSERT_TRUE(out.Allocate(64, 40));
  ASSERT_GE(RenderUnitView(&drawpic3Dp, g, EyePosition{g.xA, g.yA, g.hA}, grid, source, out, scratch, nullptr), 0);
  // The ground before the eyes, right of the centre (east, over the map):
  // white ground in red from the left eye ORed with cyan from the right.
  EXPECT_EQ(out.At(48, 40), 0xFFFFFFu);
}

TEST(RenderFlight, FramesAreTheSameForAnyThreadCountAndAStopEndsThem) {
  // A 60 x 60 grid over 6 km with a hill, the map picture in bands of colour.
  std::vector<int16_t> cells(60 * 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x)
      cells[size_t(y) * 60 + x] = int16_t(400 + 600 * std::exp(-((x - 35) * (x - 35) + (y - 40) * (y - 40)) / 60.0));
  const ZvGrid grid{cells.data(), 59, 59};
  std::vector<uint32_t> colours(60 * 60);
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = uint32_t(0x102030u * (i % 7));
  const ZvPixels source{colours.data(), 60, 60};
  UnitViewGeometry g;
  g.xA = 10, g.yA = 50, g.hA = 900, g.xB = 40, g.yB = 15, g.hB = 1100, g.sizeKm = 6, g.stereo = true;
  g.azimuth = std::atan2(g.yB - g.yA, g.xB - g.xA), g.eyeOffset = 1, g.viewAngle = 0.7f;
  const std::vector<EyePosition> eyes = FlightEyes(g, 12, 12);
  auto run = [&](int threads, int stopAfter) {
    std::vector<core::PixelArray> frames;
    std::vector<int32_t> feet;
    RenderFlight(&drawpic3Dp, g, eyes, grid, source, 64, 40, threads,
                 [&](int32_t i, const core::PixelArray& p, int32_t foot) {
                   EXPECT_EQ(i, int32_t(frames.size()));
                   frames.push_back(p);
                   feet.push_back(foot);
                   return int32_t(frames.size()) < stopAfter;
                 });
    return std::make_pair(frames, feet);
  };
  const auto one = run(1, 100), eight = run(8, 100);
  ASSERT_EQ(one.first.size(), 12u);
  EXPECT_TRUE(one.first == eight.first);
  EXPECT_EQ(one.second, eight.second);
  EXPECT_FALSE(one.first[0] == one.first[11]) << "the eye moves";
  EXPECT_EQ(run(4, 3).first.size(), 3u);
}

}  // namespace
}  // namespace view3d
