/*
 * Checks the merge against a fake picture window that records warps, write-backs, the legend and
 * the keep question. Which path ran is read from the recorded warps: the grid path makes a single
 * warp of the picture's size, the block path one for each degree that has a tile. MapPicture sets
 * up the shared terrain state and a picture that matches it; tests then change a cell, a flag or
 * the warp itself to steer the merge. The legend layout is also tested alone, with a fixed text
 * measure.
 */
#include "terrain/landcover/landcoverpicture.h"

#include <new>

#include "core/programsettings.h"
#include "terrain/landcover/landcover.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/sampling.h"
#include "terrain/terraintestsupport.h"

namespace terrain {
namespace {

using testing::TerrainTest;
using testing::WriteBytes;

// A picture window as the land-cover picture sees it; records what is done to it.
struct FakePicture : LandCoverPictureHost {
  // The defaults pass the window check in MergeLandCover, so a test changes only the value it
  // wants refused.
  QString formName = QStringLiteral("frmPic");
  int16_t type = 1;
  std::array<float, 4> lon{}, lat{};
  QString source = QStringLiteral("map");
  int32_t width = 0, height = 0;
  // Entries follow the order of the calls, so the size counts the warps and the sequence shows the
  // order of the degrees.
  std::vector<uint32_t> warpedFirstPixels;  // the source's top-left pixel of each warp
  std::vector<std::array<double, 8>> warpedCorners;
  bool written = false, asked = false;
  LandCoverLegend legend;
  bool legendDrawn = false;
  PixelArray result;

  QString FormName() const override { return formName; }
  int16_t Pictype() const override { return type; }
  std::array<float, 4> Lon() const override { return lon; }
  std::array<float, 4> Lat() const override { return lat; }
  QString Source() const override { return source; }
  int32_t PictureWidth() const override { return width; }
  int32_t PictureHeight() const override { return height; }
  bool readable = true, writable = true;  // the pixels can be read, written back
  bool CopyToPixels(PixelArray& pixels) override {
    // The size is set even when reading is to fail, so the returned flag alone decides that case.
    pixels.Resize(width, height);
    return readable;
  }
  void WarpPixels(PixelArray& destination, int32_t, int32_t, int32_t, int32_t, const PixelArray& src,
                  const std::array<double, 8>& corners, int16_t, float, float, bool, bool, bool,
                  core::JobSink&) override {
    warpedFirstPixels.push_back(src.At(1, 1));
    warpedCorners.push_back(corners);
    // Stands in for the real blending: a source of the picture's size replaces it whole, which
    // lets a test read the grid path's colours from result. A 121-cell block on a 100-pixel
    // picture changes nothing.
    if (src.width() == destination.width() && src.height() == destination.height()) destination = src;
  }
  bool WritePixels(const PixelArray& pixels) override {
    if (!writable) return false;
    written = true;
    result = pixels;
    return true;
  }
  int32_t TextWidth(const QString& text) const override { return 6 * static_cast<int32_t>(text.size()); }
  int32_t TextHeight(const QString&) const override { return 12; }
  void DrawLegend(const LandCoverLegend& l) override {
    legend = l;
    legendDrawn = true;
  }
  void AskKeepOverlay(const QString&) override { asked = true; }
};

// Expected value in the pixel layout, with red and blue exchanged against the class colour.
uint32_t Pixel(uint8_t cls) {
  const uint32_t c = GetLandCoverColor(cls);
  return ColorBlue(c) | (ColorGreen(c) << 8) | (ColorRed(c) << 16);
}

class LandCoverPictureTest : public TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    InitLandCoverClasses();
  }
  // The current map: 21 x 11 cells, with its picture at the same size.
  FakePicture MapPicture() {
    TerrainStateRecord& s = TerrainState();
    s.ElevationGrid.Resize(21, 11);
    s.MapRecord.CentreLongitude = 10;
    s.MapRecord.CentreLatitude = 45;
    s.MapRecord.SizeKm = 5;
    // Must follow the record's fields, as the corners are worked out from them; the picture then
    // copies these corners and so matches the map.
    ComputeMapCorners(s.MapRecord);
    // The tests count on these cells being class 0, water. Unless a test sets another class, the
    // merge leaves the grid path.
    s.LandCoverGrid.Resize(21, 11);
    FakePicture p;
    p.lon = {s.MapCorners.Lon[0], s.MapCorners.Lon[1], s.MapCorners.Lon[2], s.MapCorners.Lon[3]};
    p.lat = {s.MapCorners.Lat[0], s.MapCorners.Lat[1], s.MapCorners.Lat[2], s.MapCorners.Lat[3]};
    p.width = 21;
    p.height = 11;
    return p;
  }
};

TEST_F(LandCoverPictureTest, OnlyPictureWindowsWithAFrame) {
  FakePicture p;
  p.type = 3;
  MergeLandCover(0, p, 0, jobs);
  // Back to an accepted type, so that the form name alone is the reason for the second refusal.
  p.type = 1;
  p.formName = QStringLiteral("frmGrid");
  MergeLandCover(0, p, 0, jobs);
  EXPECT_FALSE(p.written);
  EXPECT_TRUE(p.warpedFirstPixels.empty());
}

TEST_F(LandCoverPictureTest, MapPictureTakesTheGridPathNorthUp) {
  FakePicture p = MapPicture();
  // With 11 rows, picture row 1 reads grid row 11 - 1 = 10, so this cell must appear at pixel (1,
  // 1).
  TerrainState().LandCoverGrid.At(0, 10) = 5;  // north-west corner
  TerrainState().LandCoverGrid.At(20, 0) = 14; // south-east corner
  MergeLandCover(0, p, 2, jobs);
  ASSERT_EQ(p.warpedFirstPixels.size(), 1u);
  ASSERT_TRUE(p.written);
  EXPECT_EQ(p.result.At(1, 1), Pixel(5));
  EXPECT_EQ(p.result.At(21, 11), Pixel(14));
  // Pixel (2, 2) reads cell (1, 9), which was left as water.
  EXPECT_EQ(p.result.At(2, 2), Pixel(0));
  EXPECT_EQ(p.warpedCorners[0][2], 20);  // source corners span the whole array
  EXPECT_TRUE(p.asked);
  // The legend at position 2: 2 pixels below the top, 4 from the right.
  ASSERT_TRUE(p.legendDrawn);
  EXPECT_EQ(p.legend.y0, 2);
  // The right edge is 17 however wide the names are; the left edge, x1 less the legend's width,
  // falls outside this small picture.
  EXPECT_EQ(p.legend.x1, 21 - 4);
  EXPECT_EQ(p.legend.rows.size(), 15u);
  EXPECT_EQ(core::JobState(), 0);
}

TEST_F(LandCoverPictureTest, OtherSizesAndEmptyGridsTakeTheBlockPath) {
  const QString folder = Path("lcv/");
  TerrainState().LandCoverFile = folder + QStringLiteral("*.lcv");
  // A tile is named by its south-west corner. Each is filled with one class, so the first pixel of
  // a warp tells which tile it came from.
  const struct {
    const char* name;
    uint8_t cls;
  } tiles[] = {{"N46W076.lcv", 1}, {"N46W075.lcv", 2}, {"N45W076.lcv", 3}, {"N45W075.lcv", 4}};
  for (const auto& t : tiles) {
    const uint8_t cls = t.cls;
    ASSERT_TRUE(WriteBytes(folder + QLatin1String(t.name), QByteArray(121 * 121, static_cast<char>(cls))));
  }
  FakePicture p;
  // A frame of one degree placed across whole-degree lines, so it touches two degrees each way.
  p.lon = {-75.5f, -74.5f, -74.5f, -75.5f};
  p.lat = {46.5f, 46.5f, 45.5f, 45.5f};
  p.width = 100;
  p.height = 100;
  MergeLandCover(0, p, 0, jobs);
  ASSERT_EQ(p.warpedFirstPixels.size(), 4u);
  // North row before south row, and west before east within a row.
  EXPECT_EQ(p.warpedFirstPixels, (std::vector<uint32_t>{Pixel(1), Pixel(2), Pixel(3), Pixel(4)}));
  // Block (46, -76): the picture's top-left corner lies half a degree into it.
  EXPECT_DOUBLE_EQ(p.warpedCorners[0][0], 60);
  // Rows count from the block's north edge: (46 + 1 - 46.5) * 120 = 60.
  EXPECT_DOUBLE_EQ(p.warpedCorners[0][1], 60);
  EXPECT_FALSE(p.legendDrawn);

  // The map's own picture whose grid holds only water: the block path too
  // (of its four degrees only N45E010 has a tile).
  ASSERT_TRUE(WriteBytes(folder + QStringLiteral("N45E010.lcv"), QByteArray(121 * 121, 6)));
  FakePicture map = MapPicture();
  MergeLandCover(0, map, 0, jobs);
  // Class 6 comes only from the tile, so this colour shows that the water grid was passed over;
  // degrees without a tile add no warp.
  EXPECT_EQ(map.warpedFirstPixels, std::vector<uint32_t>{Pixel(6)});
}

TEST_F(LandCoverPictureTest, StopLeavesThePictureUnchanged) {
  struct StopUi : core::JobUi {
    int pumps = 0;
    void PumpEvents() override {
      // Clearing the job state is how a stop reaches the merge. The merge itself pumps once before
      // it begins the job and once before it copies the pixels, so the third call does not come
      // before the job has begun.
      if (++pumps == 3) core::JobState() = 0;
    }
  } ui;
  core::SetJobUi(&ui);
  FakePicture p;
  p.lon = {-75.5f, -74.5f, -74.5f, -75.5f};
  p.lat = {46.5f, 46.5f, 45.5f, 45.5f};
  p.width = 10;
  p.height = 10;
  MergeLandCover(0, p, 1, jobs);
  // The job code holds a pointer to the local ui, so it must be taken back before the test
  // returns.
  core::SetJobUi(nullptr);
  EXPECT_FALSE(p.written);
  EXPECT_FALSE(p.asked);
}

// A merge whose picture's pixels cannot be read or written back, or that
// throws, asks nothing and says on the status line that it failed, where it
// said "completed."; a merge that went through says "completed.".
TEST_F(LandCoverPictureTest, AFailedMergeSaysSoOnTheStatusLine) {
  // The text the merge resolves from kMergeFailed; the two must stay the same.
  const QString failed = QString::fromUtf8("\u062E\u0637\u0627 \u062F\u0631 \u0627\u062F\u063A\u0627\u0645 "
                                           "\u067E\u0648\u0634\u0634 \u0632\u0645\u06CC\u0646");
  struct ThrowingPicture : FakePicture {
    void WarpPixels(PixelArray&, int32_t, int32_t, int32_t, int32_t, const PixelArray&, const std::array<double, 8>&,
                    int16_t, float, float, bool, bool, bool, core::JobSink&) override {
      throw std::bad_alloc();
    }
  };
  const struct {
    const char* what;
    bool readable, writable, throws;
    // Expected both for the write-back and for the keep question: each happens in the first case
    // only.
    bool ok;
  } cases[] = {
      {"merged", true, true, false, true},
      {"pixels not readable", false, true, false, false},
      {"pixels not written back", true, false, false, false},
      {"the warp throws", true, true, true, false},
  };
  for (const auto& c : cases) {
    ThrowingPicture thrower;
    FakePicture plain = MapPicture();
    FakePicture& p = c.throws ? thrower : plain;
    // Assigning through the base reference copies just the FakePicture fields. The object stays a
    // ThrowingPicture, so its own WarpPixels is still the one called.
    if (c.throws) p = MapPicture();
    // Set after MapPicture, which resizes the grid. A class other than water keeps the merge on
    // the grid path, where it is sure to call the warp; the block path warps only for degrees it
    // can read.
    TerrainState().LandCoverGrid.At(3, 3) = 5;
    p.readable = c.readable;
    p.writable = c.writable;
    // Without this, the text left by the round before could satisfy the check.
    core::JobControl().StatusText.clear();
    MergeLandCover(0, p, 0, jobs);
    EXPECT_EQ(p.asked, c.ok) << c.what;
    EXPECT_EQ(p.written, c.ok) << c.what;
    EXPECT_EQ(core::JobControl().StatusText, c.ok ? core::CompletedText() : failed) << c.what;
    EXPECT_EQ(core::JobState(), 0) << c.what;
  }
}

// A merge that throws something other than a standard exception ends as a
// failure too: it went on up out of the merge and left the job running.
TEST_F(LandCoverPictureTest, AMergeThatThrowsNoStandardExceptionFailsToo) {
  // Not derived from std::exception, so it passes the first handler in MergeLandCover and reaches
  // the catch-all.
  struct NotStandard {};
  struct ThrowingPicture : FakePicture {
    void WarpPixels(PixelArray&, int32_t, int32_t, int32_t, int32_t, const PixelArray&, const std::array<double, 8>&,
                    int16_t, float, float, bool, bool, bool, core::JobSink&) override {
      throw NotStandard{};
    }
  } p;
  // Fills the fake's fields and leaves the throwing override in place.
  static_cast<FakePicture&>(p) = MapPicture();
  TerrainState().LandCoverGrid.At(3, 3) = 5;
  core::JobControl().StatusText.clear();
  EXPECT_NO_THROW(MergeLandCover(0, p, 0, jobs));
  EXPECT_FALSE(p.asked);
  EXPECT_FALSE(p.written);
  EXPECT_EQ(core::JobControl().StatusText,
            QString::fromUtf8("\u062E\u0637\u0627 \u062F\u0631 \u0627\u062F\u063A\u0627\u0645 "
                              "\u067E\u0648\u0634\u0634 \u0632\u0645\u06CC\u0646"));
  EXPECT_EQ(core::JobState(), 0);
}

TEST_F(LandCoverPictureTest, LegendCorners) {
  auto width = [](const QString& t) { return 6 * static_cast<int32_t>(t.size()); };
  const LandCoverLegend topLeft = ComputeLandCoverLegend(1, 800, 600, width, 12);
  EXPECT_EQ(topLeft.x0, 2);
  EXPECT_EQ(topLeft.y0, 2);
  const LandCoverLegend bottomRight = ComputeLandCoverLegend(3, 800, 600, width, 12);
  EXPECT_EQ(bottomRight.x1, 800 - 4);
  EXPECT_EQ(bottomRight.y1, 600 - 4);
  // 15 named classes at 12 + 4 pixels each, plus 4 for the frame: 244, so the top is at 600 - 4 -
  // 244 = 352.
  EXPECT_EQ(bottomRight.y1 - bottomRight.y0, 15 * 16 + 4);
  // 7 stands for the positions outside 1 to 3, which go to the bottom left.
  const LandCoverLegend bottomLeft = ComputeLandCoverLegend(7, 800, 600, width, 12);
  EXPECT_EQ(bottomLeft.x0, 2);
  EXPECT_EQ(bottomLeft.y1, 600 - 4);
  // Row and class numbers agree here because the one class without a name comes last.
  EXPECT_TRUE(bottomLeft.rows[0].WhiteText);    // water (0, 30, 70)
  EXPECT_FALSE(bottomLeft.rows[13].WhiteText);  // (0, 255, 255)
  // The second box starts one row height of 16 below the first: 352 + 2 + 16 = 370.
  EXPECT_EQ(bottomLeft.rows[1].BoxTop, bottomLeft.y0 + 2 + 16);
}

}  // namespace
}  // namespace terrain
