// The perspective picture drawn into pictures of a set, with no window, and
// the dialog's preview box and captions.
#include "view3d/perspective.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/jobsink.h"
#include "pictures/pictureset.h"
#include "core/texts.h"
#include "terrain/terrainstate.h"
#include "view3d/preview.h"

namespace view3d {
namespace {

// The pictures of a set of the test's own, with no window.
struct PerspectiveTest : ::testing::Test {
  pictures::PictureSet set;
  pictures::Picture* source = nullptr;
  // Filled in by the listener that SetUp adds, so a target still null after a drawing means that
  // no picture was added.
  pictures::Picture* target = nullptr;
  core::QuietJobSink sink;

  void SetUp() override {
    terrain::ResetTerrainState();
    terrain::TerrainStateRecord& t = terrain::TerrainState();
    // With 21 points a side the last index is 20, and that index, not the count, is what the
    // picture later carries as w3 and h3.
    t.ElevationGrid = terrain::ElevationGrid(21, 21);  // flat at 0 m
    t.MapRecord.SizeKm = 10;
    t.MapCorners.Lon = {9.0f, 9.2f, 9.2f, 9.0f};
    t.MapCorners.Lat = {47.6f, 47.6f, 47.5f, 47.5f};
    source = &set.Add();
    source->image = QImage(21, 21, QImage::Format_RGB32);
    source->image.fill(QColor(0x33, 0x66, 0x99));
    // Draw3DPicture takes its colours from the committed dib, not from image, so filling the image
    // alone would leave it without a source.
    ASSERT_TRUE(source->Commit());
    set.SetCurrent(source);
    // The new picture is the one the set hears of after the source.
    set.AddAddedListener([this](pictures::Picture& added) { target = &added; });
    View3DRecord& v = View3DState().View3DParams;
    // The view is program-wide and outlives a test; a fresh record brings back the values expected
    // below, such as theta 10, phi 40 and disto 850.
    v = View3DRecord{};
    v.PictureWidth = 200, v.PictureHeight = 150, v.ofx = 100, v.ofy = 75;
    New3DPicture() = true;
    // The counter is a static as well: without this reset, the number in the expected name would
    // depend on the tests run before.
    New3DPictureCount() = 0;
  }
};

TEST_F(PerspectiveTest, ANewPictureCarriesItsViewAndIsCommittedWhenComplete) {
  Draw3DPicture(sink, set);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Pictype, pictures::kPerspectivePicture);
  EXPECT_EQ(target->filename, New3DPictureName(1, QStringLiteral("bmp")));
  EXPECT_EQ(target->caption, target->filename);
  EXPECT_EQ(New3DPictureCount(), 1);
  EXPECT_FLOAT_EQ(target->theta, 10);
  EXPECT_FLOAT_EQ(target->w3, 20);
  EXPECT_FLOAT_EQ(target->h3, 20);
  EXPECT_FLOAT_EQ(target->size, 10);
  // Corners count from 1 on the picture and from 0 in the map: lon2 is Lon[1] and lat4 is Lat[3].
  EXPECT_FLOAT_EQ(target->lon2, 9.2f);
  EXPECT_FLOAT_EQ(target->lat4, 47.5f);
  EXPECT_EQ(sink.kind, 7);
  EXPECT_FALSE(sink.running);
  // Terrain in the map's colour over the grey background, committed.
  ASSERT_TRUE(target->dib);
  // Reverting first makes the counts below read the committed picture, not what the drawing left
  // in the image.
  ASSERT_TRUE(target->Revert());
  size_t terrain = 0, grey = 0;
  for (int y = 0; y < target->Height(); ++y)
    for (int x = 0; x < target->Width(); ++x) {
      // The mask drops the alpha byte, leaving RRGGBB to compare with the fill colour from SetUp.
      const QRgb p = target->image.pixel(x, y) & 0xFFFFFFu;
      terrain += p == 0x336699u;
      grey += p == 0x808080u;
    }
  // Loose bounds on 200 x 150 = 30000 pixels: both colours must be present, however the view
  // frames the terrain.
  EXPECT_GT(terrain, 100u);
  EXPECT_GT(grey, 100u);
}

TEST_F(PerspectiveTest, AStopKeepsTheViewAndCommitsNothing) {
  sink.stopAt = 0;  // Stop at the first progress
  Draw3DPicture(sink, set);
  ASSERT_NE(target, nullptr);
  // The view is stored before the sweep starts, so it survives a stop during the sweep.
  EXPECT_FLOAT_EQ(target->phi, 40);
  EXPECT_FALSE(target->dib);
  EXPECT_FALSE(sink.running);
}

TEST_F(PerspectiveTest, WithoutASourcePictureOnlyTheBackgroundIsDrawn) {
  // The source stays the current picture and keeps its image; the missing dib alone sends the
  // drawing down its early return.
  source->dib.reset();
  Draw3DPicture(sink, set);
  ASSERT_NE(target, nullptr);
  EXPECT_FALSE(target->dib);
  for (int y = 0; y < target->Height(); ++y)
    for (int x = 0; x < target->Width(); ++x) ASSERT_EQ(target->image.pixel(x, y) & 0xFFFFFFu, 0x808080u);
  EXPECT_FLOAT_EQ(target->disto, 850) << "the view is stored before the source is read";
  EXPECT_FALSE(sink.running);
  ASSERT_FALSE(sink.statusTexts.empty());
}

TEST_F(PerspectiveTest, OverTheActive3DPictureNoWindowOpens) {
  pictures::Picture& active = set.Add();
  active.image = QImage(120, 90, QImage::Format_RGB32);
  set.SetActive(&active);
  // Adding `active` called the listener too, so target is cleared here; otherwise the null check
  // below would fail without any new window.
  target = nullptr;
  New3DPicture() = false;
  Draw3DPicture(sink, set);
  EXPECT_EQ(target, nullptr);
  EXPECT_EQ(active.Pictype, pictures::kPerspectivePicture);
  EXPECT_EQ(active.Width(), 200) << "the view's size";
  EXPECT_TRUE(active.dib);
}

// Redrawing over the active picture when it is the map picture itself: the
// map's colours are read before its image is cleared, so the view is drawn
// from them and committed, not lost with them.
TEST_F(PerspectiveTest, OverTheMapPictureItselfTheMapsColoursAreDrawn) {
  set.SetActive(source);
  target = nullptr;
  New3DPicture() = false;
  Draw3DPicture(sink, set);
  EXPECT_EQ(target, nullptr);
  EXPECT_TRUE(sink.statusTexts.empty()) << "no 'no source' status";
  // The drawing resets this dib before it starts, so one found here comes from the new commit, not
  // from SetUp.
  ASSERT_TRUE(source->dib);
  ASSERT_TRUE(source->Revert());
  size_t terrain = 0;
  for (int y = 0; y < source->Height(); ++y)
    for (int x = 0; x < source->Width(); ++x) terrain += (source->image.pixel(x, y) & 0xFFFFFFu) == 0x336699u;
  EXPECT_GT(terrain, 100u);
}

TEST(PreviewBox, KeepsThePicturesProportions) {
  // The expected sizes fit the picture into 207 x 143, add 2 to each side and centre the result in
  // 209 x 145 at offset 8. For 400 x 100 the height is 207 / 4 + 2 = 53.75 and the top (145 -
  // 53.75) / 2 + 8 = 53.625.
  const struct {
    int32_t w, h;
    float left, top, width, height;
  } cases[] = {
      {400, 100, 8, (145 - 53.75f) / 2 + 8, 209, 53.75f},
      {100, 400, (209 - 37.75f) / 2 + 8, 8, 37.75f, 145},
      {207, 143, 8, 8, 209, 145},
  };
  for (const auto& c : cases) {
    const PreviewBox b = FitPreviewBox(c.w, c.h);
    EXPECT_FLOAT_EQ(b.left, c.left) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(b.top, c.top) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(b.width, c.width) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(b.height, c.height) << c.w << "x" << c.h;
  }
}

TEST(PreviewCaptions, ValuesInTheirFormats) {
  View3DRecord v;
  v.theta = 10, v.phi = 40, v.disto = 850, v.amplx = 0.001f, v.aper = 2.5f;
  // Only the ending is compared, which leaves the label text free; the leading space makes the
  // match cover the whole number, padding zeros included.
  EXPECT_TRUE(PreviewCaption(0, v, QStringLiteral("°")).endsWith(QStringLiteral(" 010°")));
  EXPECT_TRUE(PreviewCaption(1, v, QStringLiteral("°")).endsWith(QStringLiteral(" 40°")));
  EXPECT_TRUE(PreviewCaption(2, v, QString()).endsWith(QStringLiteral(" 850")));
  EXPECT_TRUE(PreviewCaption(3, v, QString()).endsWith(QStringLiteral(" 0")));
  EXPECT_TRUE(PreviewCaption(4, v, QString()).endsWith(QStringLiteral(" 2"))) << "halves to even";
  EXPECT_TRUE(NetHeightCaption(2000).endsWith(QStringLiteral(" 2000m")));
  EXPECT_TRUE(NetHeightCaption(-5).endsWith(QStringLiteral("-5m")));
}

}  // namespace
}  // namespace view3d
