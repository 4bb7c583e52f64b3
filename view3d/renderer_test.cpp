// The perspective sweep: the painter's order of each azimuth, a marked map
// pixel landing where the projection puts its cell, a near cell covering a
// far one, a stopped sweep, and a grid without cells.
#include "view3d/renderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace view3d {
namespace {

TEST(PainterOrder, EachAzimuthTakesTheRowItStarts) {
  const struct {
    float theta;
    bool rowsOuter, northToSouth, eastToWest;
  } cases[] = {{0, true, true, true},       {44.9f, true, true, true},    {45, false, true, true},
               {89.9f, false, true, true},  {90, false, false, true},     {135, true, false, true},
               {180, true, false, false},   {225, false, false, false},   {270, false, true, false},
               {315, true, true, false},    {359, true, true, false}};
  for (const auto& c : cases) {
    const CellOrder o = PainterOrder(c.theta);
    EXPECT_EQ(o.RowsOuter, c.rowsOuter) << c.theta;
    EXPECT_EQ(o.NorthToSouth, c.northToSouth) << c.theta;
    EXPECT_EQ(o.EastToWest, c.eastToWest) << c.theta;
  }
}

struct Picture {
  std::vector<uint32_t> pixels;
  studies::StudyCanvas canvas;
  Picture(int w, int h) : pixels(size_t(w) * size_t(h), 0xFF808080u) {
    canvas.Retarget(studies::StudyImage{pixels.data(), w, h, w});
  }
};

ProjectionTerms Camera(float theta, int32_t ub1, int32_t ub2, float phi = 30, float disto = 300) {
  View3DRecord v;
  v.theta = theta, v.phi = phi, v.disto = disto, v.aper = 1, v.ofx = 200, v.ofy = 150, v.hmoy = 0, v.size = 10, v.amplx = 1;
  ProjectionTerms t;
  SetView3DParams(v, t, true, ub1, ub2, 0, 0);
  t.q = 0.01f;
  return t;
}

TEST(Draw3DCells, AMarkedMapPixelLandsWhereItsCellProjects) {
  terrain::ElevationGrid grid(21, 21);  // flat at 0 m
  core::PixelArray source;
  ASSERT_TRUE(source.Allocate(21, 21));
  for (int32_t j = 1; j <= 21; ++j)
    for (int32_t i = 1; i <= 21; ++i) source.At(i, j) = 0x00336699u;
  // Cell (12, 5) takes the source pixel (13, 20 - 5 + 1): pure red.
  source.At(13, 16) = 0x00FF0000u;
  Picture picture(400, 300);
  const ProjectionTerms t = Camera(0, 20, 20);
  ASSERT_TRUE(Draw3DCells(grid, source, t, 0, picture.canvas, {}));
  int32_t x0 = 0, y0 = 0, x2 = 0, y2 = 0;
  ASSERT_TRUE(ProjectPoint3D(t, 12, 5, 0, x0, y0));
  ASSERT_TRUE(ProjectPoint3D(t, 13, 6, 0, x2, y2));
  EXPECT_EQ(picture.canvas.ColorAt((x0 + x2) / 2, (y0 + y2) / 2), studies::ColorOfPixel(0xFFFF0000u));
  // Another cell has the map's colour; outside the grid the grey stays.
  ASSERT_TRUE(ProjectPoint3D(t, 3.5f, 3.5f, 0, x0, y0));
  EXPECT_EQ(picture.canvas.ColorAt(x0, y0), studies::ColorOfPixel(0xFF336699u));
  EXPECT_EQ(picture.canvas.ColorAt(1, 1), studies::ColorOfPixel(0xFF808080u));
}

TEST(Draw3DCells, ANearBlockHidesTheCellsBehindIt) {
  // A wall 3000 m high (30 cells) on rows 6 to 8. Looking north it stands
  // between the eye and row 10, which it hides; looking south row 10 lies in
  // front of it.
  terrain::ElevationGrid grid(21, 21);
  for (int32_t x = 0; x <= 20; ++x) grid.At(x, 6) = grid.At(x, 7) = grid.At(x, 8) = 3000;
  core::PixelArray source;
  ASSERT_TRUE(source.Allocate(21, 21));
  for (int32_t j = 1; j <= 21; ++j)
    for (int32_t i = 1; i <= 21; ++i) source.At(i, j) = 0x00404040u;
  // Cell row Y takes source row 20 - Y + 1.
  for (int32_t i = 1; i <= 21; ++i) {
    source.At(i, 15) = source.At(i, 14) = 0x0000FF00u;  // rows 6 and 7: the wall's top, green
    source.At(i, 11) = 0x00FF0000u;                      // row 10: the ground behind it, red
  }
  const int32_t green = studies::ColorOfPixel(0xFF00FF00u), red = studies::ColorOfPixel(0xFFFF0000u);
  for (float theta : {0.0f, 180.0f}) {
    Picture picture(400, 300);
    const ProjectionTerms t = Camera(theta, 20, 20, 30, 200);
    ASSERT_TRUE(Draw3DCells(grid, source, t, theta, picture.canvas, {}));
    int32_t x = 0, y = 0;
    ASSERT_TRUE(ProjectPoint3D(t, 10.5f, 7, 3000, x, y));
    EXPECT_EQ(picture.canvas.ColorAt(x, y), green) << theta;  // the top is seen from either side
    ASSERT_TRUE(ProjectPoint3D(t, 10.5f, 10.5f, 0, x, y));
    if (theta == 0) {
      EXPECT_NE(picture.canvas.ColorAt(x, y), red) << "row 10 hidden looking north";
    } else {
      EXPECT_EQ(picture.canvas.ColorAt(x, y), red) << "row 10 in front looking south";
    }
  }
}

TEST(Draw3DCells, AStoppedSweepAndAGridWithoutCells) {
  terrain::ElevationGrid grid(11, 11);
  core::PixelArray source;
  ASSERT_TRUE(source.Allocate(11, 11));
  Picture picture(400, 300);
  std::vector<int32_t> outer;
  EXPECT_FALSE(Draw3DCells(grid, source, Camera(0, 10, 10), 0, picture.canvas, [&outer](int32_t o) {
    outer.push_back(o);
    return outer.size() < 3;
  }));
  EXPECT_EQ(outer, (std::vector<int32_t>{9, 8, 7}));  // rows from the north
  terrain::ElevationGrid line(11, 1);
  Picture untouched(50, 50);
  EXPECT_TRUE(Draw3DCells(line, source, Camera(0, 10, 0), 0, untouched.canvas, {}));
  EXPECT_EQ(untouched.canvas.ColorAt(25, 25), studies::ColorOfPixel(0xFF808080u));
}

}  // namespace
}  // namespace view3d
