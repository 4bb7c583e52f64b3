#include "overlays/reframe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "overlays/effectports.h"
#include "overlays/testpicture.h"
#include "pictures/picturecommands.h"

namespace overlays {
namespace {

geodesy::PictureFrame Rectangle(int32_t w, int32_t h, float west, float north, float east, float south,
                                int16_t type = 1) {
  geodesy::PictureFrame f;
  f.Pictype = type, f.width = w, f.height = h;
  f.lon1 = west, f.lat1 = north, f.lon2 = east, f.lat2 = north;
  f.lon3 = east, f.lat3 = south, f.lon4 = west, f.lat4 = south;
  return f;
}

TEST(ReframeTest, RotatedSizesAndCorners) {
  const geodesy::PictureFrame source = Rectangle(400, 300, 9, 48, 10, 47);
  const geodesy::PictureFrame turned = RotatedFrame(source, 90, 1);
  EXPECT_EQ(turned.Pictype, 2);
  EXPECT_EQ(turned.width, 300);
  EXPECT_EQ(turned.height, 400);
  // Each corner of the turned frame is the source's corner pixel it shows:
  // top-left the bottom-left (0, 299), top-right the top-left, and so on.
  const std::pair<float, float> shown[4] = {{0, 299}, {0, 0}, {399, 0}, {399, 299}};
  const float turnedLon[4] = {turned.lon1, turned.lon2, turned.lon3, turned.lon4};
  const float turnedLat[4] = {turned.lat1, turned.lat2, turned.lat3, turned.lat4};
  for (int k = 0; k < 4; ++k) {
    float lon = 0, lat = 0;
    geodesy::ConvertPixelToGeo(source, shown[k].first, shown[k].second, lon, lat);
    EXPECT_NEAR(turnedLon[k], lon, 1e-5) << k;
    EXPECT_NEAR(turnedLat[k], lat, 1e-5) << k;
  }

  const geodesy::PictureFrame diagonal = RotatedFrame(Rectangle(100, 100, 9, 48, 10, 47), 45, 1);
  EXPECT_EQ(diagonal.width, 141);
  EXPECT_EQ(diagonal.height, 141);

  // Twice the size over the same ground: the source's own corners.
  const geodesy::PictureFrame twice = RotatedFrame(source, 0, 2);
  EXPECT_EQ(twice.width, 800);
  EXPECT_EQ(twice.height, 600);
  EXPECT_NEAR(twice.lon1, 9, 1e-5);
  EXPECT_NEAR(twice.lat1, 48, 1e-5);
  EXPECT_NEAR(twice.lon3, 10, 1e-5);
  EXPECT_NEAR(twice.lat3, 47, 1e-5);

  // Fit to a window of 801 x 601: 2000 x 1000 becomes 800 x 400.
  const double fit = pictures::FitPictureScale(801, 601, 2000, 1000);
  const geodesy::PictureFrame fitted = RotatedFrame(Rectangle(2000, 1000, 9, 48, 10, 47), 0, float(fit));
  EXPECT_EQ(fitted.width, 800);
  EXPECT_EQ(fitted.height, 400);
}

TEST(ReframeTest, TurnedFrameKeepsEveryPointOnItsGround) {
  // A point of the source shows in the turned picture where the turn puts it:
  // at the offset (sx c - sy s, sx s + sy c) from the middle pixel, the new
  // frame's corners spanning the turned box of the source's corner pixels
  // over its pixels 0 .. size - 1.
  const geodesy::PictureFrame source = Rectangle(683, 512, 9.0f, 47.6f, 9.9f, 47.0f);
  const float angle = 30;
  const geodesy::PictureFrame turned = RotatedFrame(source, angle, 1);
  const double c = std::cos(angle * 0.017453292519943278), s = std::sin(angle * 0.017453292519943278);
  const double Wb = std::fabs(s) * 511 + std::fabs(c) * 682, Hb = std::fabs(c) * 511 + std::fabs(s) * 682;
  for (const auto& [px, py] : {std::pair<float, float>{330, 410}, {10, 10}, {600, 100}, {341.5f, 256}}) {
    float lon = 0, lat = 0, nx = 0, ny = 0;
    geodesy::ConvertPixelToGeo(source, px, py, lon, lat);
    geodesy::ConvertGeoToPixel(turned, lon, lat, nx, ny);
    const double sx = px - 682 / 2.0, sy = py - 511 / 2.0;
    const double dx = sx * c - sy * s, dy = sx * s + sy * c;
    // Within the rounding of the pixel position (0.5) and single precision.
    EXPECT_NEAR(nx, (dx + Wb / 2) * (turned.width - 1) / Wb, 0.6) << px << "," << py;
    EXPECT_NEAR(ny, (dy + Hb / 2) * (turned.height - 1) / Hb, 0.6) << px << "," << py;
  }
}

TEST(ReframeTest, PlainImagesAndTypes) {
  geodesy::PictureFrame plain;
  plain.width = 40, plain.height = 30;
  ASSERT_TRUE(RotationSourceFrame(plain));
  EXPECT_EQ(plain.Pictype, 2);
  EXPECT_EQ(plain.lon2, 1);
  EXPECT_EQ(plain.lon3, 1);
  EXPECT_EQ(plain.lat1, 1);
  EXPECT_EQ(plain.lat2, 1);
  EXPECT_EQ(plain.lon1, 0);
  for (const int16_t type : {3, 4}) {
    geodesy::PictureFrame f = Rectangle(40, 30, 9, 48, 10, 47, type);
    EXPECT_FALSE(RotationSourceFrame(f));
  }
  geodesy::PictureFrame out;
  EXPECT_FALSE(RectifiedFrame(Rectangle(40, 30, 9, 48, 10, 47, 3), out));
  EXPECT_FALSE(CorrectedFrame(Rectangle(40, 30, 9, 48, 10, 47, 1), out));
  EXPECT_FALSE(CorrectedFrame(Rectangle(40, 30, 0, 48, 0, 47, 2), out));      // no geography
  EXPECT_FALSE(RectifiedFrame(Rectangle(40, 30, -100, 48, 90, 47, 2), out));  // 190 degrees wide
}

TEST(ReframeTest, RectifiedAndCorrectedFrames) {
  geodesy::PictureFrame r;
  ASSERT_TRUE(RectifiedFrame(Rectangle(400, 300, 10, 52, 14, 50), r));
  EXPECT_EQ(r.Pictype, 2);
  EXPECT_NEAR(r.lon1, 9.94575, 1e-4);
  EXPECT_NEAR(r.lon2, 14.05425, 1e-4);
  EXPECT_EQ(r.lon3, 14);
  EXPECT_EQ(r.lon4, 10);
  EXPECT_EQ(r.lat1, 52);
  EXPECT_EQ(r.lat4, 50);
  EXPECT_EQ(r.width, 405);
  EXPECT_EQ(r.height, 300);
  // The south widens its bottom edge.
  ASSERT_TRUE(RectifiedFrame(Rectangle(400, 300, 10, -50, 14, -52), r));
  EXPECT_EQ(r.lon1, 10);
  EXPECT_NEAR(r.lon3, 14.05425, 1e-4);
  EXPECT_NEAR(r.lon4, 9.94575, 1e-4);

  geodesy::PictureFrame c;
  geodesy::PictureFrame quad = Rectangle(1000, 800, 10, 60.5f, 12, 59.5f, 2);
  quad.lon1 = 10.2f;  // a quadrilateral: the box is what counts
  ASSERT_TRUE(CorrectedFrame(quad, c));
  EXPECT_EQ(c.Pictype, 1);
  EXPECT_EQ(c.width, 1000);
  EXPECT_EQ(c.height, 1000);
  EXPECT_EQ(c.lon1, 10);
  EXPECT_EQ(c.lon2, 12);
  EXPECT_EQ(c.lat1, 60.5f);
  EXPECT_EQ(c.lat3, 59.5f);
  EXPECT_TRUE(CorrectedDescription(QStringLiteral("Map")).startsWith(QStringLiteral("Map \u00a0(")));
}

TEST(ReframeTest, CommandsOpenANewPictureOrRefuseItsSize) {
  testing::AnnotationStandIn plain(400, 300, 0, 0, 0, 0, 0);
  testing::BoundOverlays ports(&plain);
  std::vector<geodesy::PictureFrame> opened;
  std::vector<QString> descriptions;
  EffectPorts().OpenMergedPicture = [&](pictures::Picture&, const geodesy::PictureFrame& f, const QString& d) {
    opened.push_back(f);
    descriptions.push_back(d);
  };
  RotatePicture(90, 1);
  EXPECT_EQ(plain.record.Pictype, 2);  // the plain image is framed and keeps it
  EXPECT_EQ(plain.record.lon2, 1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].width, 300);

  testing::MessageRecorder messages;
  RotatePicture(0, 40);  // 16000 x 12000: refused before a window opens
  EXPECT_EQ(opened.size(), 1u);
  ASSERT_EQ(messages.prompts.size(), 1u);
  EXPECT_TRUE(messages.prompts[0].contains(QStringLiteral("16000 x 12000")));

  plain.record.Pictype = 2;
  plain.record.lon1 = plain.record.lon4 = 10, plain.record.lon2 = plain.record.lon3 = 12;
  plain.record.lat1 = plain.record.lat2 = 60.5f, plain.record.lat3 = plain.record.lat4 = 59.5f;
  plain.record.Source = QStringLiteral("Map");
  CorrectPicture();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].Pictype, 1);
  EXPECT_TRUE(descriptions[1].startsWith(QStringLiteral("Map ")));
  RectifyPicture();
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_TRUE(descriptions[2].isNull());
  EffectPorts() = EffectPortSet{};
}

// Turning down a picture wider than a pixel array holds (12000 pixels a
// side), opened from a file: the new picture would fit, but the picture
// cannot be read into one. The user is told why, with its size, before a
// new window opens; before, a white picture opened and stayed white.
TEST(ReframeTest, APictureBeyondThePixelArraysSizeIsToldBeforeAWindowOpens) {
  int opened = 0;
  EffectPorts().OpenMergedPicture = [&](pictures::Picture&, const geodesy::PictureFrame&, const QString&) {
    ++opened;
  };
  testing::MessageRecorder messages;
  QImage image(core::PixelArray::kMaxSide + 1, 2, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 200));
  pictures::PictureSet& set = pictures::Pictures();
  pictures::Picture& picture = set.New(Rectangle(image.width(), 2, 9, 48, 10, 47), image, QString());
  set.SetActive(&picture);
  for (const float angle : {0.0f, 90.0f}) RotatePicture(angle, 0.5);
  EXPECT_EQ(opened, 0);
  ASSERT_EQ(messages.prompts.size(), 2u);
  EXPECT_TRUE(messages.prompts[0].contains(QStringLiteral("12001 x 2"))) << messages.prompts[0].toStdString();
  set.CloseAll();
  EffectPorts() = EffectPortSet{};
}

}  // namespace
}  // namespace overlays
