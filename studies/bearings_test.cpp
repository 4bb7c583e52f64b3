#include "studies/bearings.h"

#include <gtest/gtest.h>

#include "studies/studytarget.h"
#include "studies/testpixeltarget.h"

namespace studies {
namespace {

// A picture of 47.0..47.5 N, 9.0..9.7 E, 400 x 300 pixels (about 185 m a pixel).
geodesy::PictureFrame Frame() {
  geodesy::PictureFrame f;
  f.Pictype = 1;
  f.lon1 = 9.0f, f.lat1 = 47.5f, f.lon2 = 9.7f, f.lat2 = 47.5f;
  f.lon3 = 9.7f, f.lat3 = 47.0f, f.lon4 = 9.0f, f.lat4 = 47.0f;
  f.width = 400, f.height = 300;
  return f;
}

BearingRow Row(float lat, float lon, float azimuth, float width, float km) {
  BearingRow r;
  r.active = r.hasUnit = true;
  r.latitude = lat, r.longitude = lon, r.azimuth = azimuth, r.width = width, r.maxDistanceKm = km;
  return r;
}

int32_t Pixel(PixelTarget& t, const geodesy::PictureFrame& f, float lon, float lat) {
  float x = 0, y = 0;
  geodesy::ConvertGeoToPixel(f, lon, lat, x, y);
  return t.ColorAt(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

TEST(BearingsTest, StepIsSixPixelsOfTheHeight) {
  EXPECT_NEAR(BearingStepKm(Frame()), 6 * 6367 * 0.5 * 0.017453292519943278 / 300, 1e-9);
  geodesy::PictureFrame tiny = Frame();
  tiny.lat1 = tiny.lat2 = 47.00001f;
  EXPECT_DOUBLE_EQ(BearingStepKm(tiny), 0.01);
}

// Two wedges over white: each row's colour where it alone lies, the two
// colours ANDed where they overlap; the long edges alternate white and black
// across rows; a wedge ending inside the picture has an inverted far edge.
TEST(BearingsTest, OverlappingWedgesMixTheirColours) {
  const geodesy::PictureFrame f = Frame();
  std::array<BearingRow, 7> rows{};
  rows[1] = Row(47.25f, 9.10f, 90, 10, 40);   // eastward
  rows[2] = Row(47.10f, 9.35f, 0, 10, 30);    // northward, crossing the first
  PixelTarget t(400, 300);
  StudyCanvas canvas(t.Pixels());
  EXPECT_TRUE(DrawBearingWedges(rows, f, canvas));
  EXPECT_EQ(Pixel(t, f, 9.25f, 47.25f), 0xC0FFFF);  // row 1 alone: light yellow
  EXPECT_EQ(Pixel(t, f, 9.35f, 47.17f), 0xFFFFC0);  // row 2 alone: light cyan
  EXPECT_EQ(Pixel(t, f, 9.35f, 47.25f), 0xC0FFC0);  // both: light green
  EXPECT_EQ(Pixel(t, f, 9.20f, 47.40f), 0xFFFFFF);  // neither

  // The far edge inverts the picture: white under it turns black.
  const BearingWedge w = ComputeBearingWedge(rows[1], BearingStepKm(f), f);
  ASSERT_TRUE(w.farEdge);
  EXPECT_EQ(t.ColorAt((w.far1.x + w.far2.x) / 2, (w.far1.y + w.far2.y) / 2), 0x000000);
  PixelTarget again(400, 300);
  StudyCanvas twice(again.Pixels());
  DrawBearingWedges(rows, f, twice);
  DrawBearingWedges(rows, f, twice);  // inverted twice: white again
  EXPECT_EQ(again.ColorAt((w.far1.x + w.far2.x) / 2, (w.far1.y + w.far2.y) / 2), 0xFFFFFF);
}

// The long edges start white and alternate with every painted step.
TEST(BearingsTest, EdgesAlternateWhiteAndBlack) {
  const geodesy::PictureFrame f = Frame();
  std::array<BearingRow, 7> rows{};
  rows[1] = Row(47.25f, 9.10f, 90, 20, 40);
  PixelTarget t(400, 300);
  std::fill(t.pixels.begin(), t.pixels.end(), PixelOf(0x808080));
  StudyCanvas canvas(t.Pixels());
  DrawBearingWedges(rows, f, canvas);
  const BearingWedge w = ComputeBearingWedge(rows[1], BearingStepKm(f), f);
  ASSERT_GT(w.quads.size(), 3u);
  EXPECT_EQ(t.ColorAt(w.quads[0][0].x, w.quads[0][0].y), 0xFFFFFF);
  EXPECT_EQ(t.ColorAt(w.quads[1][0].x, w.quads[1][0].y), 0x000000);
  EXPECT_EQ(t.ColorAt(w.quads[2][0].x, w.quads[2][0].y), 0xFFFFFF);
}

TEST(BearingsTest, RowsThatDrawLittleOrNothing) {
  const geodesy::PictureFrame f = Frame();
  const double step = BearingStepKm(f);
  struct Case {
    const char* what;
    BearingRow row;
    size_t quads;
    bool farEdge;
  } cases[] = {
      {"one step", Row(47.25f, 9.3f, 45, 10, static_cast<float>(step)), 0, false},
      {"up to two steps: the far edge of the first", Row(47.25f, 9.3f, 45, 10, static_cast<float>(1.5 * step)), 0, true},
      {"three steps", Row(47.25f, 9.3f, 45, 10, static_cast<float>(2.5 * step)), 1, true},
      {"leaves the picture: no far edge", Row(47.25f, 9.3f, 0, 10, 200), 0, false},
      {"outside the picture", Row(48.5f, 9.3f, 0, 10, 50), 0, false},
  };
  for (Case& c : cases) {
    const BearingWedge w = ComputeBearingWedge(c.row, step, f);
    if (c.quads == 0 && std::string(c.what).find("leaves") != std::string::npos) {
      EXPECT_GT(w.quads.size(), 5u) << c.what;
    } else {
      EXPECT_EQ(w.quads.size(), c.quads) << c.what;
    }
    EXPECT_EQ(w.farEdge, c.farEdge) << c.what;
  }
  // An inactive row, and an active row whose unit is "none", draw nothing.
  std::array<BearingRow, 7> rows{};
  rows[3] = Row(47.25f, 9.3f, 45, 10, 20);
  rows[3].active = false;
  rows[4] = Row(47.25f, 9.3f, 45, 10, 20);
  rows[4].hasUnit = false;
  PixelTarget t(400, 300);
  StudyCanvas canvas(t.Pixels());
  EXPECT_FALSE(DrawBearingWedges(rows, f, canvas));
  for (uint32_t p : t.pixels) ASSERT_EQ(ColorOfPixel(p), 0xFFFFFF);
}

// On a turned picture and on a general quadrilateral (as a projected chart's
// corners give) the wedge lies along its bearing. The centre-line pixels were
// computed apart from the program: the destination point on a sphere of
// 6371 km, then the corners' bilinear mix inverted by Newton's method
// (python3). A 10 degree wedge is 7 to 23 pixels wide at 8 to 24 km, so
// the earth radius, rounding and the dashed edges do not reach the centre
// line, while a wedge turned by the picture's 30 or 20 degrees would lie
// 3 to 12 km away from it.
TEST(BearingsTest, WedgesFollowTheirBearingOnTurnedPictures) {
  struct Centre {
    float km;
    int x, y;
  };
  struct Case {
    const char* what;
    float corners[8];  // lat, lon of corners 1 to 4
    float lat, lon;    // the unit, at pixel (200, 150)
    float azimuth;
    Centre at[3];
  } cases[] = {
      {"turned 30 degrees, bearing 60",
       {47.6309f, 9.11f, 47.2994f, 9.956f, 46.8691f, 9.59f, 47.2006f, 8.744f},
       47.2489f, 9.3504f, 60, {{8, 222, 113}, {16, 243, 75}, {24, 265, 38}}},
      {"turned 30 degrees, bearing 200",
       {47.6309f, 9.11f, 47.2994f, 9.956f, 46.8691f, 9.59f, 47.2006f, 8.744f},
       47.2489f, 9.3504f, 200, {{8, 208, 193}, {16, 215, 235}, {24, 223, 278}}},
      {"quadrilateral, bearing 60",
       {47.3701f, 8.7588f, 47.5969f, 9.7042f, 47.1299f, 9.9271f, 46.9031f, 9.0367f},
       47.2495f, 9.3583f, 60, {{8, 243, 142}, {16, 285, 135}, {24, 328, 128}}},
      {"quadrilateral, bearing 200",
       {47.3701f, 8.7588f, 47.5969f, 9.7042f, 47.1299f, 9.9271f, 46.9031f, 9.0367f},
       47.2495f, 9.3583f, 200, {{8, 172, 183}, {16, 144, 216}, {24, 115, 249}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    geodesy::PictureFrame f;
    f.Pictype = geodesy::kQuadPicture;
    f.lat1 = c.corners[0], f.lon1 = c.corners[1], f.lat2 = c.corners[2], f.lon2 = c.corners[3];
    f.lat3 = c.corners[4], f.lon3 = c.corners[5], f.lat4 = c.corners[6], f.lon4 = c.corners[7];
    f.width = 400, f.height = 300;
    std::array<BearingRow, 7> rows{};
    rows[1] = Row(c.lat, c.lon, c.azimuth, 10, 26);
    PixelTarget t(400, 300);
    StudyCanvas canvas(t.Pixels());
    ASSERT_TRUE(DrawBearingWedges(rows, f, canvas));
    for (const Centre& p : c.at) EXPECT_EQ(t.ColorAt(p.x, p.y), kBearingRowColors[1]) << p.km << " km";
  }
}

// Over a map the colour is ANDed with its pixels.
TEST(BearingsTest, WedgeTintsTheMap) {
  const geodesy::PictureFrame f = Frame();
  std::array<BearingRow, 7> rows{};
  rows[5] = Row(47.25f, 9.10f, 90, 10, 40);
  PixelTarget t(400, 300);
  std::fill(t.pixels.begin(), t.pixels.end(), PixelOf(0x406080));
  StudyCanvas canvas(t.Pixels());
  DrawBearingWedges(rows, f, canvas);
  EXPECT_EQ(Pixel(t, f, 9.25f, 47.25f), 0x406080 & 0xC0C0FF);
}

}  // namespace
}  // namespace studies

namespace studies {
namespace {

// A picture across the 180 degree meridian keeps its longitudes continuous
// (179..181 E, or -181..-179 E), so a wedge crossing the meridian inside it
// is painted whole. Row: from 65.8 N 179.6 W at 195.46 degrees, 6 degrees
// wide, 100 km; its right edge crosses the meridian about 60 km out, its left
// edge about 88 km out. The centre line's pixels were computed apart from the
// program: the great circle on the 6367 km sphere (vector form), mapped
// linearly onto the 400 x 400 frame 65..66 N: 20 km (256, 149), 70 km
// (199, 322) at 65.19234 N 179.99980 E, 80 km (188, 357) at 65.10544 N
// 179.94413 E.
TEST(BearingsTest, AWedgeAcrossTheMeridianOfAPictureSpanningItIsPaintedWhole) {
  for (const float west : {179.0f, -181.0f}) {
    geodesy::PictureFrame f;
    f.Pictype = 1;
    f.lon1 = f.lon4 = west, f.lon2 = f.lon3 = west + 2;
    f.lat1 = f.lat2 = 66, f.lat3 = f.lat4 = 65;
    f.width = f.height = 400;
    std::array<BearingRow, 7> rows{};
    rows[1] = Row(65.8f, -179.6f, 195.46f, 6, 100);
    PixelTarget t(400, 400);
    StudyCanvas canvas(t.Pixels());
    ASSERT_TRUE(DrawBearingWedges(rows, f, canvas));
    EXPECT_EQ(t.ColorAt(256, 149), 0xC0FFFF) << west << ": 20 km, before the meridian";
    EXPECT_EQ(t.ColorAt(199, 322), 0xC0FFFF) << west << ": 70 km, the edges either side of the meridian";
    EXPECT_EQ(t.ColorAt(188, 357), 0xC0FFFF) << west << ": 80 km";
  }
}

}  // namespace
}  // namespace studies
