// The view record's clamps and defaults, the projection's examples, the
// height scale, the eye plane, and the projection into a stored 3-D picture.
#include "view3d/view3dparams.h"

#include <gtest/gtest.h>

#include "pictures/companions.h"
#include "terrain/terrainstate.h"

#include <cmath>
#include <limits>

namespace view3d {
namespace {

TEST(View3DParams, ClampsAndDefaults) {
  const struct {
    float View3DRecord::*field;
    float given, kept;
  } cases[] = {{&View3DRecord::theta, 360, 359}, {&View3DRecord::theta, 400, 359}, {&View3DRecord::theta, -5, 0},
               {&View3DRecord::phi, 90, 89},     {&View3DRecord::amplx, 0, 0.001f}, {&View3DRecord::disto, 100, 200},
               {&View3DRecord::aper, 0, 1},      {&View3DRecord::size, 0, 0.1f},    {&View3DRecord::disto, 5000, 3000}};
  for (const auto& c : cases) {
    View3DRecord v;
    ProjectionTerms t;
    v.*c.field = c.given;
    SetView3DParams(v, t, true, 100, 100, 0, 0);
    EXPECT_EQ(v.*c.field, c.kept) << c.given;
  }
  View3DRecord v;
  v.theta = 200, v.hmoy = 321, v.ofx = 5;
  ProjectionTerms t;
  SetView3DParams(v, t, false, 100, 100, 801, 600);
  EXPECT_EQ(v.theta, 10);
  EXPECT_EQ(v.hmoy, 321);  // the defaults leave it
  EXPECT_EQ(v.PictureWidth, 801);
  EXPECT_EQ(v.ofx, 400.5f);
  EXPECT_EQ(v.ofy, 300);
}

TEST(View3DParams, ProjectionExamples) {
  View3DRecord v;
  v.theta = 0, v.phi = 40, v.aper = 1, v.disto = 850, v.ofx = 500, v.ofy = 400, v.hmoy = 100, v.size = 10, v.amplx = 1;
  ProjectionTerms t;
  SetView3DParams(v, t, true, 500, 500, 0, 0);
  EXPECT_EQ(t.cx, 250);
  EXPECT_FLOAT_EQ(t.q, 0.05f);  // 1 / 10 x 500 / 1000
  int32_t x = 0, y = 0;
  ASSERT_TRUE(ProjectPoint3D(t, 250, 250, 100, x, y));
  EXPECT_EQ(x, 500);
  EXPECT_EQ(y, 400);
  ASSERT_TRUE(ProjectPoint3D(t, 350, 250, 100, x, y));  // 100 columns east
  EXPECT_EQ(x, 500 + 118);
  EXPECT_EQ(y, 400);
  ASSERT_TRUE(ProjectPoint3D(t, 250, 350, 100, x, y));  // 100 rows north
  EXPECT_EQ(x, 500);
  EXPECT_EQ(y, 400 - 84);
  // Grid centres round halves to even: 501 / 2 = 250.5 gives 250, 503 / 2 = 251.5 gives 252.
  SetView3DParams(v, t, true, 501, 503, 0, 0);
  EXPECT_EQ(t.cx, 250);
  EXPECT_EQ(t.cy, 252);
}

TEST(View3DParams, DepthOneIsBehindTheEye) {
  View3DRecord v;
  v.phi = 0, v.disto = 200, v.aper = 1, v.hmoy = 0;
  ProjectionTerms t;
  SetView3DParams(v, t, true, 10, 10, 0, 0);
  t.q = 1;
  int32_t x = 7, y = 7;
  EXPECT_FALSE(ProjectPoint3D(t, 5, 5, 199, x, y));
  EXPECT_EQ(x, 7);
  EXPECT_TRUE(ProjectPoint3D(t, 5, 5, 198, x, y));
}

pictures::PictureRecord Stored3D() {
  pictures::PictureRecord p;
  p.Pictype = pictures::kPerspectivePicture;
  p.lon1 = 9, p.lat1 = 48, p.lon2 = 10, p.lat2 = 48, p.lon3 = 10, p.lat3 = 47, p.lon4 = 9, p.lat4 = 47;
  p.amplx = 1, p.phi = 40, p.theta = 0, p.disto = 850, p.aper = 1, p.size = 111, p.ofx = 500, p.ofy = 400;
  p.w3 = 600, p.h3 = 400, p.q3 = 0.01f, p.hmoy = 500;
  return p;
}

TEST(View3DParams, LoadFromTheStoredViewOfAPicture) {
  View3DState().View3DParams.theta = 123;
  const pictures::PictureRecord p = Stored3D();
  float x = -1, y = -1;
  ASSERT_TRUE(LoadView3DParams(p, 9.5f, 47.5f, 500, x, y));  // the grid centre at the reference elevation
  EXPECT_EQ(x, 500);
  EXPECT_EQ(y, 400);
  EXPECT_TRUE(LoadView3DParams(p, 9, 47.5f, 500, x, y));     // the west edge
  EXPECT_TRUE(LoadView3DParams(p, 9.5f, 48, 500, x, y));     // the north edge
  EXPECT_FALSE(LoadView3DParams(p, 8.9999f, 47.5f, 500, x, y));
  EXPECT_FALSE(LoadView3DParams(p, 9.5f, 48.0001f, 500, x, y));
  EXPECT_EQ(View3DState().View3DParams.theta, 123);  // the view being edited stays

  // A view of a map across 180 keeps its longitudes continuous; a point held
  // within 180 degrees on its far side lies in it as its continuous value
  // does, where the same fraction of the span lies in the view of 9 to 10 E.
  const struct {
    float west, point, reference;
  } across[] = {{179.5f, -179.75f, 9.75f}, {-180.5f, 179.75f, 9.25f}};
  for (const auto& a : across) {
    pictures::PictureRecord q = Stored3D();
    q.lon1 = q.lon4 = a.west, q.lon2 = q.lon3 = a.west + 1;
    float rx = 0, ry = 0, px = -1, py = -1;
    ASSERT_TRUE(LoadView3DParams(p, a.reference, 47.5f, 500, rx, ry));
    EXPECT_TRUE(LoadView3DParams(q, a.point, 47.5f, 500, px, py)) << a.west;
    EXPECT_EQ(px, rx) << a.west;
    EXPECT_EQ(py, ry) << a.west;
  }

  const struct {
    const char* name;
    void (*spoil)(pictures::PictureRecord&);
  } bad[] = {
      {"a map picture", [](pictures::PictureRecord& q) { q.Pictype = pictures::kMapPicture; }},
      {"w3 0", [](pictures::PictureRecord& q) { q.w3 = 0; }},
      {"h3 0", [](pictures::PictureRecord& q) { q.h3 = 0; }},
      {"lon1 = lon2", [](pictures::PictureRecord& q) { q.lon2 = q.lon1; }},
      {"not finite", [](pictures::PictureRecord& q) { q.q3 = std::numeric_limits<float>::quiet_NaN(); }},
      {"behind the eye", [](pictures::PictureRecord& q) { q.phi = 0, q.q3 = 100; }},
  };
  for (const auto& b : bad) {
    pictures::PictureRecord q = Stored3D();
    b.spoil(q);
    EXPECT_FALSE(LoadView3DParams(q, 9.5f, 47.5f, b.name[0] == 'b' ? 600.0f : 500.0f, x, y)) << b.name;
  }
}

// A 3-D picture saved with its description, reopened after another map of
// another size was loaded, still projects with its own view.
TEST(View3DParams, ASavedAndReopenedPictureKeepsItsView) {
  pictures::PictureRecord drawn = Stored3D();
  drawn.theta = 37, drawn.phi = 55, drawn.ofx = 321.5f, drawn.q3 = 0.037f;
  float x0 = 0, y0 = 0;
  ASSERT_TRUE(LoadView3DParams(drawn, 9.3f, 47.8f, 1200, x0, y0));

  terrain::ElevationGrid& grid = terrain::TerrainState().ElevationGrid;
  const terrain::ElevationGrid before = grid;
  grid.Resize(1201, 801);  // another map
  SetView3DParams(false);

  const pictures::PictureDescription d = pictures::DecodeDescriptionFile(pictures::EncodeDescriptionFile(drawn));
  ASSERT_TRUE(d.hasType);
  pictures::PictureRecord reopened;
  reopened.Pictype = d.Pictype;
  reopened.lon1 = d.corners[0], reopened.lat1 = d.corners[1], reopened.lon2 = d.corners[2], reopened.lat2 = d.corners[3];
  reopened.lon3 = d.corners[4], reopened.lat3 = d.corners[5], reopened.lon4 = d.corners[6], reopened.lat4 = d.corners[7];
  pictures::ApplyParameters(reopened, d.parameters, d.objectFolder);
  float x = 0, y = 0;
  ASSERT_TRUE(LoadView3DParams(reopened, 9.3f, 47.8f, 1200, x, y));
  EXPECT_EQ(x, x0);
  EXPECT_EQ(y, y0);
  grid = before;
}

}  // namespace
}  // namespace view3d
