#include "editors/pattern3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace editors {
namespace {

TEST(Pattern3D, ProjectionFromAbove) {
  PixelPoint p;
  EXPECT_FLOAT_EQ(ProjectAntennaPattern3D(0, 0, 1, 200, p), 0);
  EXPECT_EQ(p, (PixelPoint{100, 9}));  // north at the top: 100 - 91
  ProjectAntennaPattern3D(90, 0, 1, 200, p);
  EXPECT_EQ(p, (PixelPoint{191, 100}));  // east on the right
  EXPECT_NEAR(ProjectAntennaPattern3D(0, 90, 1, 200, p), 91, 1e-4);  // the zenith toward the viewer
  EXPECT_EQ(p, (PixelPoint{100, 100}));
}

TEST(Pattern3D, SideViewFrame) {
  // The picture's up (north of the top view) becomes the side view's zenith,
  // its right (east) azimuth 0 and the direction toward the viewer (the
  // top view's zenith) azimuth 270.
  float a = 0, e = 0;
  RotateAzEl(0, 0, a, e);
  EXPECT_NEAR(e, 90, 1e-4);
  RotateAzEl(90, 0, a, e);
  EXPECT_NEAR(a, 0, 1e-4);
  EXPECT_NEAR(e, 0, 1e-4);
  RotateAzEl(0, 90, a, e);
  EXPECT_NEAR(a, 270, 1e-4);
  EXPECT_NEAR(e, 0, 1e-4);
  RotateAzEl(0, -90, a, e);
  EXPECT_NEAR(a, 90, 1e-4);
  RotateAzEl(270, 0, a, e);
  EXPECT_NEAR(a, 180, 1e-4);
  EXPECT_NEAR(e, 0, 1e-4);
  EXPECT_EQ(SideViewAzimuth(350, 10), 340 - 360);
  EXPECT_EQ(SideViewAzimuth(5, 350), 15);
  EXPECT_EQ(SideViewAzimuth(-1, 10), 10);
}

TEST(Pattern3D, ShadesAndColours) {
  EXPECT_EQ(PatternShade(0, 200), 128);
  EXPECT_EQ(PatternShade(1000, 200), 255);
  EXPECT_EQ(PatternShade(-1000, 200), 0);
  EXPECT_EQ(PatternFillColor(0xFFFFFF, 128), 0x808080u);  // 128 * 255 / 256 = 127.5: halves to even, 128
  EXPECT_EQ(PatternFillColor(0x0000FF, 200), 199u);       // pure red stays red
}

TEST(Pattern3D, OmnidirectionalSphereMesh) {
  const PatternMesh mesh = BuildPatternMesh({200, 0, 20, 0xFFFFFF}, [](int32_t, int32_t) { return 0.0; });
  ASSERT_EQ(mesh.Quads.size(), 180u * 360u);
  EXPECT_EQ(mesh.GridAfter, 90u * 360u);  // rows -89..0 come before the grid
  // Row 1 at the rim and row 90 at the centre: the shades 130 and 237 of the
  // visible surface (the first quadrilateral of a row has the shade of its corner).
  auto grey = [](uint32_t c) { return int32_t(c & 0xFF); };
  const uint32_t row1 = mesh.Quads[size_t(90) * 360].color;
  const uint32_t row90 = mesh.Quads.back().color;
  EXPECT_EQ(grey(row1), int32_t(std::nearbyint(130 * 255.0 / 256)));
  EXPECT_EQ(grey(row90), int32_t(std::nearbyint(237 * 255.0 / 256)));
  // A pattern far below the span collapses onto the centre.
  const PatternMesh low = BuildPatternMesh({200, 0, 20, 0xFF}, [](int32_t, int32_t) { return -50.0; });
  for (const PixelPoint& p : low.Quads.front().corners) EXPECT_EQ(p, (PixelPoint{100, 100}));
}

}  // namespace
}  // namespace editors
