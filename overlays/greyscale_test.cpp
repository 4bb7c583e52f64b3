#include "overlays/greyscale.h"

#include <gtest/gtest.h>

#include "core/jobs.h"
#include "overlays/testpicture.h"

namespace overlays {
namespace {

// A picture whose committed image is `image`; what is written back and the
// map style set are kept.
class GreyScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetJobControl();
    Ports& p = OverlayPorts();
    p.CommittedPixels = [this](pictures::OverlayWindow*, core::PixelArray& pixels) {
      if (!readable) return false;
      pixels = image;
      return true;
    };
    p.WritePixels = [this](pictures::OverlayWindow*, const core::PixelArray& pixels) {
      written = pixels;
      ++writes;
    };
    p.SetMapmode = [this](pictures::OverlayWindow*, int16_t mode) { mapmode = mode; };
  }
  void TearDown() override { core::ResetJobControl(); }

  void Fill(int32_t width, int32_t height, uint32_t pixel) {
    ASSERT_TRUE(image.Allocate(width, height));
    for (int32_t y = 1; y <= height; ++y)
      for (int32_t x = 1; x <= width; ++x) image.At(x, y) = pixel;
  }

  testing::AnnotationStandIn picture{8, 64, 9, 48, 10, 47};
  testing::BoundOverlays ports{&picture};
  core::PixelArray image, written;
  bool readable = true;
  int writes = 0;
  int16_t mapmode = 5;
};

TEST_F(GreyScaleTest, EachPixelBecomesTheMeanOfItsChannels) {
  // Pixels are blue, green, red and a fourth byte, from the low end.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0x00FF0000u, 0x00555555u},  // pure red: 85
      {0x00FFFFFFu, 0x00FFFFFFu},  // white stays white
      {0x00010102u, 0x00010101u},  // (1, 1, 2): 1
      {0x00020201u, 0x00020202u},  // 5 / 3 rounds up to 2
      {0xAB000000u, 0xAB000000u},  // the fourth byte stays
  };
  for (const auto& [in, out] : cases) {
    core::PixelArray p;
    ASSERT_TRUE(p.Allocate(3, 2));
    p.At(2, 2) = in;
    GreyPixelRows(p, 1, 2);
    EXPECT_EQ(p.At(2, 2), out) << std::hex << in;
    EXPECT_EQ(p.At(1, 1), 0u);
  }
}

TEST_F(GreyScaleTest, AKeptGreyPictureTakesTheGreyMapStyle) {
  for (bool keep : {true, false}) {
    Fill(8, 64, 0x00FF0000u);
    mapmode = 5;
    ports.asked.clear();
    OverlayPorts().AskKeepOverlay = [&](pictures::OverlayWindow*, const QString& what) {
      ports.asked.push_back(what);
      return keep;
    };
    GreyScalePicture();
    ASSERT_EQ(written.width(), 8);
    EXPECT_EQ(written.At(8, 64), 0x00555555u);
    EXPECT_EQ(ports.asked.size(), 1u);
    EXPECT_EQ(mapmode, keep ? 0 : 5);
    EXPECT_EQ(core::JobState(), 0);
  }
}

TEST_F(GreyScaleTest, StopOrAnUnreadableImageWritesNothingBack) {
  Fill(8, 64, 0x00FF0000u);
  {
    testing::StoppingJobUi stop(2);  // the pump at row 32
    GreyScalePicture();
  }
  readable = false;
  GreyScalePicture();
  EXPECT_EQ(writes, 0);
  EXPECT_TRUE(ports.asked.empty());
  EXPECT_EQ(mapmode, 5);
  EXPECT_EQ(core::JobState(), 0);
}

TEST_F(GreyScaleTest, OnlyAPictureWindowIsGreyed) {
  Fill(8, 64, 0x00FF0000u);
  OverlayPorts().ActivePictureWindow = [] { return static_cast<pictures::OverlayWindow*>(nullptr); };
  GreyActivePicture();
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(core::JobState(), 0);
}

}  // namespace
}  // namespace overlays
