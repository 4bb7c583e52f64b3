#include "view3d/stereo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The stereo picture's source names it a stereo picture, so picture windows
// show the stereo cursor over it.
TEST(StereoPicture, ItsSourceMakesItAStereoPicture) {
  pictures::PictureRecord stereo;
  stereo.Source = view3d::StereoPictureSource();
  EXPECT_TRUE(pictures::IsStereoPicture(stereo));
}

TEST(StereoPicture, RatioFromTheMapsColourScale) {
  terrain::MapRecord map;
  map.minx = 0, map.maxx = 2000;
  EXPECT_FLOAT_EQ(view3d::AnaglyphRatio(map), 0.005f);
  map.maxx = 0;
  EXPECT_FLOAT_EQ(view3d::AnaglyphRatio(map), 10.0f);
  map.minx = 300, map.maxx = 300.5f;
  EXPECT_FLOAT_EQ(view3d::AnaglyphRatio(map), 10.0f);
}

}  // namespace
