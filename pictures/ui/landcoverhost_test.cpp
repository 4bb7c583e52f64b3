#include "pictures/ui/landcoverhost.h"

#include <gtest/gtest.h>

#include "core/jobs.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/sampling.h"
#include "terrain/terraintestsupport.h"

namespace pictures {
namespace {

class LandCoverOnAPicture : public terrain::testing::TerrainTest {
 protected:
  void TearDown() override {
    for (frmPic* w : PictureWindows()) delete w;
    SetKeepQuestionForTests({});
    core::ResetJobControl();
    TerrainTest::TearDown();
  }
};

QRgb ClassColour(uint8_t cls) {
  const uint32_t c = terrain::GetLandCoverColor(cls);
  return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The map picture of the current map, painted with its land-cover grid, a
// legend in the bottom-right corner, and the drawing kept.
TEST_F(LandCoverOnAPicture, MapPictureGetsItsClassesLegendAndTheKeepQuestion) {
  terrain::InitLandCoverClasses();
  terrain::TerrainStateRecord& s = terrain::TerrainState();
  const int W = 300, H = 280;
  s.ElevationGrid.Resize(W, H);
  s.MapRecord.CentreLongitude = 10;
  s.MapRecord.CentreLatitude = 45;
  s.MapRecord.SizeKm = 30;
  terrain::ComputeMapCorners(s.MapRecord);
  s.LandCoverGrid.Resize(W, H);
  s.LandCoverGrid.At(0, H - 1) = 5;  // north-west corner
  s.LandCoverGrid.At(W - 1, 0) = 14;  // south-east corner


  frmPic* window = CreatePictureWindow();
  window->Pic().Pictype = 1;
  window->Pic().Source = QStringLiteral("map");
  window->Pic().lon1 = s.MapCorners.Lon[0], window->Pic().lon2 = s.MapCorners.Lon[1];
  window->Pic().lon3 = s.MapCorners.Lon[2], window->Pic().lon4 = s.MapCorners.Lon[3];
  window->Pic().lat1 = s.MapCorners.Lat[0], window->Pic().lat2 = s.MapCorners.Lat[1];
  window->Pic().lat3 = s.MapCorners.Lat[2], window->Pic().lat4 = s.MapCorners.Lat[3];
  window->Picture1->SetDrawingSize(W, H);
  window->Picture1->Cls();
  window->PicSet();

  QString asked;
  SetKeepQuestionForTests([&](const QString& caption) {
    asked = caption;
    return int16_t(0);  // keep
  });
  core::JobControlSink sink;
  terrain::MergeLandCover(0, *LandCoverHostFor(*window), 3, sink);

  const QImage& shown = window->Picture1->Image();
  EXPECT_EQ(shown.pixel(0, 0), ClassColour(5));
  EXPECT_EQ(shown.pixel(W / 2, H / 4), ClassColour(0));
  // The legend's black outline ends 4 pixels inside the bottom-right corner.
  EXPECT_EQ(shown.pixel(W - 4, H - 4), qRgb(0, 0, 0));
  EXPECT_EQ(shown.pixel(W - 3, H - 3), ClassColour(0));
  EXPECT_EQ(shown.pixel(W - 5, H - 5), qRgb(255, 255, 255));
  EXPECT_EQ(shown.pixel(W - 6, H - 6), ClassColour(14));  // the last row: the last class with a name
  EXPECT_FALSE(asked.isEmpty());
  EXPECT_TRUE(window->Pic().PicIsNew);  // kept: committed
  EXPECT_EQ(PictureWindowFor(Pictures().Current()), window);
  EXPECT_EQ(core::JobState(), 0);
}

}  // namespace
}  // namespace pictures
