// The perspective picture's window side over stand-in windows, and the
// dialog's preview box and captions.
#include "view3d/perspective.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/jobs.h"
#include "core/texts.h"
#include "terrain/terrainstate.h"
#include "view3d/ports.h"
#include "view3d/preview.h"

namespace view3d {
namespace {

// One stand-in picture window: a record, its drawing area and its image.
struct FakeWindow {
  pictures::PictureRecord record;
  std::vector<uint32_t> pixels;
  int32_t width = 0, height = 0;
  bool committed = false;
  std::vector<uint32_t> atCommit;
};

struct PerspectiveTest : ::testing::Test {
  FakeWindow source, target;
  core::PixelArray colours;
  int sourceReads = 0;

  void SetUp() override {
    terrain::ResetTerrainState();
    terrain::TerrainStateRecord& t = terrain::TerrainState();
    t.ElevationGrid = terrain::ElevationGrid(21, 21);  // flat at 0 m
    t.MapRecord.SizeKm = 10;
    t.MapCorners.Lon = {9.0f, 9.2f, 9.2f, 9.0f};
    t.MapCorners.Lat = {47.6f, 47.6f, 47.5f, 47.5f};
    ASSERT_TRUE(colours.Allocate(21, 21));
    for (int32_t j = 1; j <= 21; ++j)
      for (int32_t i = 1; i <= 21; ++i) colours.At(i, j) = 0x00336699u;
    Ports& p = View3DPorts();
    p.CurrentPicture = [this] { return &source.record; };
    p.NewPictureWindow = [this](int16_t type, int32_t w, int32_t h) {
      target.record.Pictype = type;
      target.width = w, target.height = h;
      return &target.record;
    };
    p.SetPictureSize = [this](pictures::PictureRecord*, int32_t w, int32_t h) {
      target.width = w, target.height = h;
      target.pixels.assign(size_t(w) * size_t(h), 0xFFFFFFFFu);
    };
    p.DrawingImage = [this](pictures::PictureRecord*) {
      return studies::StudyImage{target.pixels.data(), target.width, target.height, target.width};
    };
    p.CommittedPixels = [this](pictures::PictureRecord*, core::PixelArray& out, bool bottomUp) {
      ++sourceReads;
      if (colours.empty() || bottomUp) return false;
      out = colours;
      return true;
    };
    p.CommitPicture = [this](pictures::PictureRecord*) {
      target.committed = true;
      target.atCommit = target.pixels;
    };
    View3DRecord& v = View3DState().View3DParams;
    v = View3DRecord{};
    v.PictureWidth = 200, v.PictureHeight = 150, v.ofx = 100, v.ofy = 75;
    New3DPicture() = true;
    New3DPictureCount() = 0;
  }
  void TearDown() override {
    View3DPorts() = Ports{};
    core::JobState() = 0;
  }
};

TEST_F(PerspectiveTest, ANewPictureCarriesItsViewAndIsCommittedWhenComplete) {
  Draw3DPicture();
  EXPECT_EQ(target.record.Pictype, pictures::kPerspectivePicture);
  EXPECT_EQ(target.record.filename, New3DPictureName(1, QStringLiteral("bmp")));
  EXPECT_EQ(New3DPictureCount(), 1);
  EXPECT_FLOAT_EQ(target.record.theta, 10);
  EXPECT_FLOAT_EQ(target.record.w3, 20);
  EXPECT_FLOAT_EQ(target.record.h3, 20);
  EXPECT_FLOAT_EQ(target.record.size, 10);
  EXPECT_FLOAT_EQ(target.record.lon2, 9.2f);
  EXPECT_FLOAT_EQ(target.record.lat4, 47.5f);
  EXPECT_TRUE(target.committed);
  // Terrain in the map's colour over the grey background.
  size_t terrain = 0, grey = 0;
  for (uint32_t p : target.atCommit) {
    terrain += (p & 0xFFFFFFu) == 0x336699u;
    grey += (p & 0xFFFFFFu) == 0x808080u;
  }
  EXPECT_GT(terrain, 100u);
  EXPECT_GT(grey, 100u);
}

TEST_F(PerspectiveTest, AStopKeepsTheViewAndCommitsNothing) {
  View3DPorts().RefreshPicture = [](pictures::PictureRecord*) { core::JobState() = 0; };  // Stop at the first refresh
  Draw3DPicture();
  EXPECT_FLOAT_EQ(target.record.phi, 40);
  EXPECT_FALSE(target.committed);
}

TEST_F(PerspectiveTest, WithoutASourcePictureOnlyTheBackgroundIsDrawn) {
  colours.Clear();
  Draw3DPicture();
  EXPECT_FALSE(target.committed);
  for (uint32_t p : target.pixels) ASSERT_EQ(p & 0xFFFFFFu, 0x808080u);
  EXPECT_FLOAT_EQ(target.record.disto, 850) << "the view is stored before the source is read";
  EXPECT_EQ(core::JobState(), 0);
}

TEST(PreviewBox, KeepsThePicturesProportions) {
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
