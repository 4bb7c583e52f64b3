#include "pictures/ui/landcoverhost.h"

#include <gtest/gtest.h>

#include "core/jobs.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "terrain/landcover/landcover.h"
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

// A picture over a boundary of land-cover cells, painted block by block from
// a tile: each pixel shows the class the program reads at its place (a cell
// covering its own width east and south of its position), not one half a
// cell west or north of it.
TEST_F(LandCoverOnAPicture, TheBlocksShowTheClassReadAtEachPixel) {
  terrain::InitLandCoverClasses();
  terrain::TerrainState().UseLandCover = 0;
  terrain::TerrainState().LandCoverFile = Path(QStringLiteral("lcv/*.lcv"));
  // N45E010: 121 x 121 cells, 120 a degree; class 1 west of column 60 and
  // north of row 60, else 2.
  QByteArray tile(121 * 121, 0);
  for (int r = 0; r < 121; ++r)
    for (int c = 0; c < 121; ++c) tile[r * 121 + c] = char(c < 60 && r < 60 ? 1 : 2);
  ASSERT_TRUE(terrain::testing::WriteBytes(Path(QStringLiteral("lcv/N45E010.lcv")), tile));
  // 241 x 241 pixels over 10.49 .. 10.51 E, 45.51 .. 45.49 N: a cell is 100
  // pixels, the cells' corner at 10.5 E, 45.5 N in the middle.
  const int W = 241;
  frmPic* window = CreatePictureWindow();
  window->Pic().Pictype = 1;
  window->Pic().Source = QStringLiteral("picture");
  window->Pic().lon1 = window->Pic().lon4 = 10.49f, window->Pic().lon2 = window->Pic().lon3 = 10.51f;
  window->Pic().lat1 = window->Pic().lat2 = 45.51f, window->Pic().lat3 = window->Pic().lat4 = 45.49f;
  window->Picture1->SetDrawingSize(W, W);
  window->Picture1->Cls();
  window->PicSet();
  SetKeepQuestionForTests([](const QString&) { return int16_t(0); });
  core::JobControlSink sink;
  terrain::MergeLandCover(0, *LandCoverHostFor(*window), 0, sink);
  const QImage& shown = window->Picture1->Image();
  for (int i : {0, 60, 80, 100, 118, 122, 140, 240}) {
    const float lon = 10.49f + 0.02f * i / (W - 1), lat = 45.51f - 0.02f * i / (W - 1);
    // Along the diagonal, then along the middle row and column.
    EXPECT_EQ(shown.pixel(i, i), ClassColour(terrain::GetLandCoverClass(lat, lon))) << i;
    EXPECT_EQ(shown.pixel(i, 60), ClassColour(terrain::GetLandCoverClass(45.505f, lon))) << i;
    EXPECT_EQ(shown.pixel(60, i), ClassColour(terrain::GetLandCoverClass(lat, 10.495f))) << i;
  }
  EXPECT_EQ(shown.pixel(100, 100), ClassColour(1));
  EXPECT_EQ(shown.pixel(140, 140), ClassColour(2));
}

}  // namespace
}  // namespace pictures
