#include "overlays/rangerings.h"

#include <algorithm>
#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "geodesy/angles.h"
#include "geodesy/geodesystate.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "overlays/testpicture.h"

namespace overlays {
namespace {

using testing::AnnotationStandIn;

// The demo's map picture: 500 x 500 pixels, 50 km north to south.
constexpr float kWest = 9.167316f, kNorth = 47.67497f, kEast = 9.832684f, kSouth = 47.22503f;
constexpr float kCentreLon = (kWest + kEast) / 2, kCentreLat = (kNorth + kSouth) / 2;

double GreatCircleKm(double lat1, double lon1, double lat2, double lon2) {
  const double k = geodesy::kRadiansPerDegree;
  const double a = std::pow(std::sin((lat2 - lat1) * k / 2), 2) +
                   std::cos(lat1 * k) * std::cos(lat2 * k) * std::pow(std::sin((lon2 - lon1) * k / 2), 2);
  return 2 * geodesy::kEarthRadiusKm * std::asin(std::sqrt(a));
}

class RangeRingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    core::ResetJobControl();
    network::ResetNetworkState();
    network::AllocateNetworkArrays(1, 3, 1);
    geodesy::ResetGeodesyState();
    geodesy::GeodesyState().CursorLongitude = kCentreLon;
    geodesy::GeodesyState().CursorLatitude = kCentreLat;
    network::NetworkState().CurrentUnit = 0;
  }
  void TearDown() override {
    network::ResetNetworkState();
    geodesy::ResetGeodesyState();
    core::ResetJobControl();
  }
  AnnotationStandIn picture{500, 500, kWest, kNorth, kEast, kSouth};
  testing::BoundOverlays ports{&picture};
  core::JobControlSink sink;

  // Ring strokes: those of 361 points (a ring not cut by 180 degrees).
  std::vector<const AnnotationStandIn::StrokeRecord*> Rings() const {
    std::vector<const AnnotationStandIn::StrokeRecord*> out;
    for (const auto& s : picture.strokes)
      if (s.points.size() == 361) out.push_back(&s);
    return out;
  }
};

TEST_F(RangeRingsTest, RingsReachTheFarCornerOrTheMaximum) {
  struct Case {
    float step, maximum;
    std::vector<double> radiiKm;
  } cases[] = {
      {10, 0, {10, 20, 30}},  // the far corner lies 35 km away: nothing at 40
      {5, 12, {5, 10}},       // R = 12,000.01 m
      {5, 2, {5}},            // R raised to one step
  };
  const geodesy::PictureFrame frame = FrameOf(picture);
  float cx = 0, cy = 0;
  geodesy::ConvertGeoToPixel(frame, kCentreLon, kCentreLat, cx, cy);
  const double kmPerPixel = (kNorth - kSouth) * geodesy::kRadiansPerDegree * geodesy::kEarthRadiusKm / 499;
  for (const Case& c : cases) {
    picture.strokes.clear();
    DrawRangeRings(&picture, RingRequest{2, c.step, kRingLines, 0x0000FF, c.maximum}, sink);
    const auto rings = Rings();
    ASSERT_EQ(rings.size(), c.radiiKm.size()) << c.step << " " << c.maximum;
    for (size_t i = 0; i < rings.size(); ++i) {
      // The first vertex lies north of the centre, at the radius.
      EXPECT_NEAR((cy - rings[i]->points.front().second) * kmPerPixel, c.radiiKm[i], kmPerPixel);
      // Every vertex lies at its radius on the sphere within a pixel.
      for (const auto& [x, y] : rings[i]->points) {
        float lon = 0, lat = 0;
        geodesy::ConvertPixelToGeo(frame, float(x), float(y), lon, lat);
        EXPECT_NEAR(GreatCircleKm(kCentreLat, kCentreLon, lat, lon), c.radiiKm[i], kmPerPixel);
      }
      EXPECT_EQ(rings[i]->color, 0x0000FF);
    }
  }
  EXPECT_EQ(ports.asked.size(), 3u);
}

TEST_F(RangeRingsTest, LabelsAtTheFourPointsInsideThePicture) {
  DrawRangeRings(&picture, RingRequest{2, 10, kRingLines | kRingLabels, 0xA0B4C8, 0}, sink);
  // 10 and 20 km lie inside at north, east, south and west; 30 km nowhere.
  const auto texts = picture.Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "10km"), 4);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "20km"), 4);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "30km"), 0);
  // Labels on boxes of the ring colour, written in its contrast colour.
  size_t boxes = 0;
  for (const std::string& p : picture.painted) {
    if (p.rfind("box", 0) == 0) {
      ++boxes;
      EXPECT_NE(p.find("ca0b4c8"), std::string::npos) << p;
    }
    if (p.rfind("text", 0) == 0) {
      EXPECT_NE(p.find("c000000"), std::string::npos) << p;
    }
  }
  EXPECT_EQ(boxes, 8u);
}

TEST_F(RangeRingsTest, ContrastColours) {
  const std::pair<int32_t, int32_t> cases[] = {
      {0xA0B4C8, 0x000000},  // RGB(200, 180, 160): black text
      {0x000000, 0xFFFFFF},  // black rings: white text
      {0x0000FF, 0xFFFF00},  // pure red: cyan
      {0x800000, 0x00FFFF},  // RGB(0, 0, 128): RGB(255, 255, 0)
      {0x7F7F7F, 0xFFFFFF}, {0x808080, 0x000000},
  };
  for (const auto& [ring, text] : cases) EXPECT_EQ(ContrastColor(ring), text) << std::hex << ring;
}

TEST_F(RangeRingsTest, RadialsOnlyGiveSeventeenStrokesToTheFarRadius) {
  DrawRangeRings(&picture, RingRequest{2, 10, kRingRadials, 0xFF, 0}, sink);
  ASSERT_EQ(picture.strokes.size(), 17u);
  // North twice, the others once each.
  EXPECT_EQ(picture.strokes.front().points.back(), picture.strokes.back().points.back());
  EXPECT_EQ(ports.asked.size(), 1u);
}

TEST_F(RangeRingsTest, CentreTicksSetTheCurrentUnit) {
  struct Case {
    std::vector<bool> ticked;
    bool cursor;
    int16_t before, after;
  } cases[] = {
      {{true, false, true}, false, 2, -1},
      {{false, true, false}, false, 1, 2},
      {{false, false, false}, false, 3, 3},  // nothing ticked: kept
      {{true, true, true}, true, 1, 0},      // the cursor is the centre
  };
  for (const Case& c : cases) {
    network::NetworkStateRecord& net = network::NetworkState();
    net.CurrentUnit = c.before;
    net.StudyUnitFlags[2] = 0x0101;
    ApplyRingCentreTicks(c.ticked, c.cursor);
    EXPECT_EQ(net.CurrentUnit, c.after);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(net.StudyUnitFlags[size_t(k)] & 1, c.ticked[size_t(k - 1)] ? 1 : 0);
    // An unticked row's word is masked with 0x00FE; a ticked one keeps its other bits.
    EXPECT_EQ(net.StudyUnitFlags[2] & 0x0100, c.ticked[1] ? 0x0100 : 0);
  }
}

TEST_F(RangeRingsTest, UnitCentresTakeTheirColoursAndOnlyTickedOnesCount) {
  network::NetworkStateRecord& net = network::NetworkState();
  for (int k = 1; k <= 3; ++k) {
    net.Units[size_t(k)].Longitude = kCentreLon;
    net.Units[size_t(k)].Latitude = kCentreLat;
    net.Units[size_t(k)].BackColor = 0x10 * k;
    net.Units[size_t(k)].ForeColor = 0x100 * k;
  }
  net.Units[3].Longitude = 20;  // outside the picture
  net.StudyUnitFlags[1] = 1;
  net.StudyUnitFlags[3] = 1;
  net.CurrentUnit = -1;
  const auto centres = RingCentres(RingRequest{});
  ASSERT_EQ(centres.size(), 2u);
  EXPECT_EQ(centres[0].ringColor, 0x10);
  EXPECT_EQ(centres[0].labelColor, 0x100);
  EXPECT_EQ(RingCentres(RingRequest{2, 10, kRingTransparentLabels, 0, 0})[1].labelColor, 0x30);
  DrawRangeRings(&picture, RingRequest{2, 10, kRingLines, 0, 0}, sink);
  EXPECT_EQ(std::count_if(picture.painted.begin(), picture.painted.end(),
                          [](const std::string& p) { return p.rfind("circle", 0) == 0; }),
            1);
  // A single centre is drawn although it is not ticked.
  net.CurrentUnit = 2;
  EXPECT_EQ(RingCentres(RingRequest{}).size(), 1u);
}

// A picture that ends at 180 degrees places the far side of the meridian
// beyond its west edge: a ring that crosses it is cut there into strokes, with
// no line across the picture.
TEST_F(RangeRingsTest, ARingAcrossTheDateLineIsCutIntoStrokes) {
  AnnotationStandIn east(400, 400, 178, 1, 180, -1);
  testing::BoundOverlays bound(&east);
  geodesy::GeodesyState().CursorLongitude = 179.9f;
  geodesy::GeodesyState().CursorLatitude = 0;
  DrawRangeRings(&east, RingRequest{2, 100, kRingLines, 0xFF, 0}, sink);
  ASSERT_GE(east.strokes.size(), 2u);
  for (const auto& s : east.strokes)
    for (size_t i = 1; i < s.points.size(); ++i)
      EXPECT_LT(std::fabs(s.points[i].first - s.points[i - 1].first), 50) << "a line across the picture";
}

// A picture across 180 degrees keeps its longitudes continuous: its rings
// and radials that cross the meridian are drawn whole, each ring one closed
// stroke of 361 points and each radial one stroke, with no line across the
// picture. (Judged by the plain longitudes, each crossing lifted the pen and
// left out one segment: a 1 degree gap in every ring, a sample's in the
// east radials.)
TEST_F(RangeRingsTest, RingsAndRadialsOverAPictureAcrossTheDateLineAreWhole) {
  AnnotationStandIn wide(400, 400, 179, 1, 181, -1);
  testing::BoundOverlays bound(&wide);
  struct Case {
    float longitude;  // the centre, as the cursor holds it
    int16_t options;
    size_t strokes, pointsEach;
  } cases[] = {
      {179.9f, kRingLines, 3, 361},   // rings at 50, 100 and 150 km, crossing twice each
      {-179.9f, kRingLines, 3, 361},  // the same centre held east of 180
      {179.95f, kRingRadials, 17, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.longitude);
    wide.strokes.clear();
    geodesy::GeodesyState().CursorLongitude = c.longitude;
    geodesy::GeodesyState().CursorLatitude = 0;
    DrawRangeRings(&wide, RingRequest{2, 50, c.options, 0xFF, 0}, sink);
    EXPECT_EQ(wide.strokes.size(), c.strokes);
    for (const auto& s : wide.strokes) {
      if (c.pointsEach) {
        EXPECT_EQ(s.points.size(), c.pointsEach);
      }
      for (size_t i = 1; i < s.points.size(); ++i)
        EXPECT_LT(std::fabs(s.points[i].first - s.points[i - 1].first), 50) << "a line across the picture";
    }
  }
}

TEST_F(RangeRingsTest, ACentreBeyondTheDateLineReachesTheSameCorner) {
  // A picture across 180 keeps its longitudes continuous; the cursor east of
  // 180 is held as -179.9. Its far corner is as far as from 180.1, so the
  // rings are the same, not thousands more (or refused as too many).
  AnnotationStandIn wide(400, 400, 179.8f, 0.2f, 180.2f, -0.2f);
  testing::BoundOverlays bound(&wide);
  std::vector<size_t> points;  // 361 a ring, however its strokes are cut
  for (float longitude : {180.1f, -179.9f}) {
    wide.strokes.clear();
    testing::MessageRecorder messages;
    geodesy::GeodesyState().CursorLongitude = longitude;
    geodesy::GeodesyState().CursorLatitude = 0;
    DrawRangeRings(&wide, RingRequest{2, 0.5f, kRingLines, 0xFF, 0}, sink);
    EXPECT_TRUE(messages.prompts.empty()) << longitude;
    size_t n = 0;
    for (const auto& stroke : wide.strokes) n += stroke.points.size();
    points.push_back(n);
  }
  // The far corner about 40 km away: 80 rings of 361 points (a ring cut at
  // the centre's own meridian may lose one).
  for (size_t n : points) EXPECT_NEAR(double(n), 80 * 361, 80);
  const GeoBox box{179.8f, 180.2f, -0.2f, 0.2f};
  EXPECT_NEAR(RingFarRadius(box, -179.9f, 0, 500, 0), RingFarRadius(box, 180.1f, 0, 500, 0), 1.0);
}

TEST_F(RangeRingsTest, ANegativeStepDrawsTheDotAlone) {
  DrawRangeRings(&picture, RingRequest{2, -5, kRingLines | kRingRadials | kRingLabels, 0xFF, 0}, sink);
  ASSERT_EQ(picture.painted.size(), 1u);
  EXPECT_EQ(picture.painted[0].rfind("circle", 0), 0u);
  EXPECT_EQ(picture.strokes.size(), 0u);
  EXPECT_EQ(ports.asked.size(), 1u);
}

TEST_F(RangeRingsTest, RefusedStepsDrawNothingAndSaySo) {
  struct Case {
    int16_t unit;
    float step;
  } cases[] = {{2, 0}, {2, std::nanf("")}, {1, 1}};  // 1 m on 35 km: over 32,766 rings
  for (const Case& c : cases) {
    testing::MessageRecorder messages;
    core::JobState() = 0;
    DrawRangeRings(&picture, RingRequest{c.unit, c.step, kRingLines, 0xFF, 0}, sink);
    EXPECT_EQ(messages.prompts.size(), 1u) << c.step;
    EXPECT_TRUE(picture.painted.empty());
    EXPECT_EQ(core::JobState(), 0);
  }
  EXPECT_TRUE(ports.asked.empty());
}

TEST_F(RangeRingsTest, StopAfterARadialAsksNothing) {
  testing::StoppingJobUi stop(1);
  DrawRangeRings(&picture, RingRequest{2, 10, kRingRadials | kRingLines, 0xFF, 0}, sink);
  EXPECT_EQ(picture.strokes.size(), 1u);
  EXPECT_TRUE(ports.asked.empty());
  EXPECT_EQ(core::JobState(), 0);
}

TEST_F(RangeRingsTest, PicturesWithoutGeographyGetNothing) {
  for (int16_t type : {0, 3, 4}) {
    picture.record.Pictype = type;
    DrawRangeRings(&picture, RingRequest{}, sink);
    EXPECT_TRUE(picture.painted.empty());
  }
  DrawRangeRings(nullptr, RingRequest{}, sink);
  EXPECT_TRUE(ports.asked.empty());
  EXPECT_EQ(core::JobState(), 0);
}

}  // namespace
}  // namespace overlays
