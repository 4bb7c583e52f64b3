#include "view3d/stereo.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/jobsink.h"
#include "core/makerlib.h"
#include "core/texts.h"
#include "pictures/pictureset.h"
#include "studies/runfailure.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"
#include "testsupport/testsupport.h"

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

// The stereo picture of a small map, drawn by the maker's library into a new
// picture of the program's set from its 2-D map picture.
struct StereoDrawTest : ::testing::Test {
  core::QuietJobSink sink;
  pictures::Picture* source = nullptr;
  pictures::Picture* target = nullptr;
  int listener = -1;

  void SetUp() override {
    core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
    terrain::ResetTerrainState();
    terrain::TerrainStateRecord& t = terrain::TerrainState();
    t.ElevationGrid.Resize(41, 31);
    for (int32_t y = 0; y <= t.ElevationGrid.LastY(); ++y)
      for (int32_t x = 0; x <= t.ElevationGrid.LastX(); ++x) t.ElevationGrid.At(x, y) = int16_t(20 * x + 10 * y);
    t.MapRecord.CentreLatitude = 47, t.MapRecord.CentreLongitude = 9, t.MapRecord.SizeKm = 8;
    t.MapRecord.minx = 0, t.MapRecord.maxx = 1000;
    terrain::ComputeMapCorners(t.MapRecord);
    pictures::PictureSet& set = pictures::Pictures();
    set.CloseAll();
    source = &set.Add();
    source->Pictype = pictures::kMapPicture;
    source->lon1 = t.MapCorners.Lon[0], source->lon2 = t.MapCorners.Lon[1];
    source->lon3 = t.MapCorners.Lon[2], source->lon4 = t.MapCorners.Lon[3];
    source->lat1 = t.MapCorners.Lat[0], source->lat2 = t.MapCorners.Lat[1];
    source->lat3 = t.MapCorners.Lat[2], source->lat4 = t.MapCorners.Lat[3];
    source->image = QImage(t.ElevationGrid.LastX(), t.ElevationGrid.LastY(), QImage::Format_RGB32);
    source->image.fill(QColor(0x80, 0x80, 0x80));
    ASSERT_TRUE(source->Commit());
    set.SetActive(source);
    listener = set.AddAddedListener([this](pictures::Picture& added) { target = &added; });
  }
  void TearDown() override {
    view3d::SetStereoPixelsAllocatorForTests(nullptr);
    pictures::Pictures().RemoveListener(listener);
    pictures::Pictures().CloseAll();
    core::MakerLibrary::Instance().SetLibraryPathForTests(QString());
  }
};

// Drawn whole, the new picture is committed; pixels for it that cannot be had
// leave it blank and uncommitted and end the job as a failure said on the
// status line, where it read "completed." over the blank picture.
TEST_F(StereoDrawTest, APictureWhosePixelsCannotBeHadIsAFailure) {
  view3d::DrawAnaglyph(sink);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(sink.kind, 12);
  EXPECT_FALSE(sink.running);
  EXPECT_FALSE(sink.stopped) << "ends as completed";
  EXPECT_TRUE(sink.statusTexts.empty());
  EXPECT_TRUE(pictures::IsStereoPicture(*target));
  EXPECT_TRUE(target->dib) << "committed";
  size_t grey = 0;
  for (int y = 0; y < target->Height(); ++y)
    for (int x = 0; x < target->Width(); ++x) grey += (target->image.pixel(x, y) & 0xFFFFFFu) == 0x808080u;
  EXPECT_LT(grey, size_t(target->Width() * target->Height())) << "the red and cyan views are drawn";

  target = nullptr;
  pictures::Pictures().SetActive(source);
  view3d::SetStereoPixelsAllocatorForTests([](core::PixelArray&, int32_t, int32_t) { return false; });
  view3d::DrawAnaglyph(sink);
  ASSERT_NE(target, nullptr);
  EXPECT_FALSE(sink.running);
  EXPECT_TRUE(sink.stopped) << "the end reads \"completed.\"";
  ASSERT_EQ(sink.statusTexts.size(), 1u);
  const QString said = sink.statusTexts.back();
  EXPECT_TRUE(said.contains(studies::StudyRunFailure::NotEnoughMemoryText())) << said.toStdString();
  EXPECT_FALSE(target->dib) << "a blank picture committed";
}

}  // namespace
