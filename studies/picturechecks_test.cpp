#include "studies/picturechecks.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "core/messages.h"
#include "core/settings.h"
#include "studies/testwindow.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace studies {
namespace {

TEST(SourcePictureTest, TheAcceptanceRule) {
  SourceMapFrame map;
  map.lon0 = 9.0f, map.lat0 = 47.5f, map.lon2 = 9.8f, map.lat2 = 47.0f;
  map.lastColumn = 600, map.lastRow = 556;
  map.worldMapTitle = QStringLiteral("World map");
  auto picture = [] {
    pictures::PictureRecord p;
    p.Pictype = 1;
    // Two corners are off by 0.00005 degree, half the tolerance, so the accepted cases also show
    // that small differences pass. The case that adds 0.0002 goes beyond it.
    p.lon1 = 9.00005f, p.lat1 = 47.5f, p.lon3 = 9.8f, p.lat3 = 47.00005f;
    p.Source = QStringLiteral("map.map");
    return p;
  };
  struct Case {
    const char* what;
    void (*change)(pictures::PictureRecord&);
    int32_t width, height;
    bool accepted;
  };
  const Case cases[] = {
      {"the map picture", [](pictures::PictureRecord&) {}, 600, 556, true},
      {"one pixel larger", [](pictures::PictureRecord&) {}, 601, 557, true},
      {"two pixels wider", [](pictures::PictureRecord&) {}, 602, 556, false},
      {"two pixels lower", [](pictures::PictureRecord&) {}, 600, 554, false},
      {"a quadrilateral", [](pictures::PictureRecord& p) { p.Pictype = 2; }, 600, 556, false},
      {"a stereo picture", [](pictures::PictureRecord& p) { p.Source = QStringLiteral("Stereo - map"); }, 600, 556, false},
      {"the world map", [](pictures::PictureRecord& p) { p.Source = QStringLiteral("World map"); }, 600, 556, false},
      {"a corner off", [](pictures::PictureRecord& p) { p.lon1 += 0.0002f; }, 600, 556, false},
  };
  for (const Case& c : cases) {
    // Each case changes a fresh copy, so no change carries over to the next.
    pictures::PictureRecord p = picture();
    c.change(p);
    EXPECT_EQ(IsSourcePicture2D(p, c.width, c.height, map), c.accepted) << c.what;
  }
}

// The active picture first, then the open ones in order; with none the
// question, and Yes draws a new map picture.
TEST(SourcePictureTest, TheActiveWindowFirstThenTheOpenOnesThenTheQuestion) {
  terrain::ResetTerrainState();
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  t.ElevationGrid.Resize(101, 81);
  t.MapRecord.CentreLatitude = 47, t.MapRecord.CentreLongitude = 9, t.MapRecord.SizeKm = 8;
  terrain::ComputeMapCorners(t.MapRecord);
  pictures::Pictures().CloseAll();
  auto mapPicture = [&t](int32_t width) {
    auto p = std::make_unique<testing::PictureStandIn>(width, 80);
    p->record.Pictype = 1;
    p->record.lon1 = t.MapCorners.Lon[0], p->record.lat1 = t.MapCorners.Lat[0];
    p->record.lon3 = t.MapCorners.Lon[2], p->record.lat3 = t.MapCorners.Lat[2];
    return p;
  };
  // Opened in this order: the set's order.
  pictures::PictureSet& set = pictures::Pictures();
  // The unsuitable picture is opened first, so the search has to pass over it. Both first and
  // second fit, which makes the set's order visible in the result.
  auto wrong = mapPicture(300), first = mapPicture(100), second = mapPicture(101), active = mapPicture(99);
  set.SetActive(&active->record);
  int drawn = 0;
  StudyPorts().DrawNewMapPicture = [&drawn] {
    ++drawn;
    return true;
  };
  std::vector<QString> prompts;
  int32_t reply = core::vbNo;
  // The sink holds reply by reference, so assigning it later changes the answer without installing
  // a new sink.
  const core::MessageSink old = core::SetMessageSink([&](const QString& p, int32_t) {
    prompts.push_back(p);
    return reply;
  });

  // The active picture wins although two fitting ones were opened before it.
  EXPECT_TRUE(CheckSourcePicture2D());
  EXPECT_EQ(set.Current(), &active->record);
  set.SetActive(&wrong->record);
  EXPECT_TRUE(CheckSourcePicture2D());
  EXPECT_EQ(set.Current(), &first->record);
  // With the three fitting pictures gone only the one 300 wide is left, so the search fails and
  // the question is reached.
  first.reset();
  second.reset();
  active.reset();
  EXPECT_FALSE(CheckSourcePicture2D());
  EXPECT_EQ(set.Current(), nullptr);
  EXPECT_EQ(drawn, 0);
  reply = core::vbYes;
  EXPECT_TRUE(CheckSourcePicture2D());
  EXPECT_EQ(drawn, 1);
  // One prompt for each of the two failed searches; the two successful ones asked nothing.
  EXPECT_EQ(prompts.size(), 2u);

  core::SetMessageSink(old);
  set.SetActive(nullptr);
  // The drawing lambda refers to the local counter and must not outlive this test.
  StudyPorts() = Ports{};
  terrain::ResetTerrainState();
}

// The study's picture is the set's active one when it has a map frame; it
// becomes the current picture.
TEST(SourcePictureTest, AStudyTakesTheActivePictureWhenItHasAMapFrame) {
  pictures::PictureSet& set = pictures::Pictures();
  testing::PictureStandIn map(10, 10), plain(10, 10), other(10, 10);
  plain.record.Pictype = geodesy::kPlainPicture;
  // Another picture is made current beforehand, so that the refused plain picture can be seen to
  // leave it in place.
  set.SetCurrent(&other.record);
  set.SetActive(&plain.record);
  EXPECT_EQ(TakeActiveMapPicture(), nullptr);
  EXPECT_EQ(set.Current(), &other.record);
  set.SetActive(&map.record);
  EXPECT_EQ(TakeActiveMapPicture(), &map.record);
  EXPECT_EQ(set.Current(), &map.record);
  set.SetActive(nullptr);
  EXPECT_EQ(TakeActiveMapPicture(), nullptr);
  set.SetCurrent(nullptr);
}

// Sets up a coloured picture (mode 5) and a map whose rendering differs from it: minx is 100 in
// the picture and 1 in the map. A test can thus tell whose values the redraw used and whether the
// map's came back.
class GreyBackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A settings file in a temporary directory keeps the user's own settings out of the test, and
    // a saved "1" out of the next one.
    core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
    previous = core::SetMessageSink([this](const QString& prompt, int32_t) {
      prompts.push_back(prompt);
      // Answers are used up from the front; once they run out the reply is No.
      const int32_t a = answers.empty() ? core::vbNo : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      return a;
    });
    picture.record.Mapmode = 5;
    picture.record.minx = 100, picture.record.maxx = 900, picture.record.bri = 70, picture.record.city = 1;
    terrain::ResetTerrainState();
    terrain::TerrainState().MapRecord.Mapmode = 5;
    terrain::TerrainState().MapRecord.minx = 1;
    StudyPorts().RedrawCurrentPicture = [this] {
      // The values have to be noted during the redraw, because AskGreyBackground restores the map
      // before it returns.
      const terrain::TerrainStateRecord& t = terrain::TerrainState();
      redrawnMode = t.MapRecord.Mapmode;
      redrawnMinx = t.MapRecord.minx;
      redrawnCity = t.MapCorners.city;
      return redrawResult;
    };
  }
  void TearDown() override {
    // The installed sink captures this fixture, so the previous one must be back before the
    // fixture is destroyed.
    core::SetMessageSink(previous);
    core::SetSettingsFilePath(QString());
    terrain::ResetTerrainState();
  }
  QTemporaryDir dir;
  core::MessageSink previous;
  std::vector<QString> prompts;
  std::vector<int32_t> answers;
  testing::PictureStandIn picture{20, 20};
  // Declared after the picture it refers to: members are built in order and destroyed in reverse,
  // so the picture outlives it.
  testing::BoundPicture bound{picture};
  // No redraw in these tests sets -1, so a value still at -1 shows that none ran.
  int16_t redrawnMode = -1, redrawnCity = -1;
  float redrawnMinx = -1;
  bool redrawResult = true;
};

TEST_F(GreyBackgroundTest, YesRedrawsGreyWithThePicturesOwnRenderingAndRestoresTheMap) {
  answers = {core::vbYes};
  AskGreyBackground();
  // A Yes leads straight to the redraw, without the second question.
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(redrawnMode, 0);
  EXPECT_FLOAT_EQ(redrawnMinx, 100.0f);
  EXPECT_EQ(redrawnCity, 1);
  EXPECT_EQ(picture.record.Mapmode, 0);
  EXPECT_EQ(terrain::TerrainState().MapRecord.Mapmode, 5);
  EXPECT_FLOAT_EQ(terrain::TerrainState().MapRecord.minx, 1.0f);
}

// The pending record holds what windows open beside the study show (the
// unit dialog the shown unit's position, the map properties the map being
// typed): the grey redraw leaves it as it was.
TEST_F(GreyBackgroundTest, TheRedrawLeavesThePendingMapRecordAlone) {
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  // Distinctive values, so that any write to the pending record would show.
  t.PendingMapRecord.CentreLongitude = 12.5f;
  t.PendingMapRecord.SizeKm = 77;
  t.PendingMapCorners.Lon[0] = 12.0f;
  answers = {core::vbYes};
  AskGreyBackground();
  EXPECT_EQ(redrawnMode, 0);
  EXPECT_FLOAT_EQ(t.PendingMapRecord.CentreLongitude, 12.5f);
  EXPECT_FLOAT_EQ(t.PendingMapRecord.SizeKm, 77.0f);
  EXPECT_FLOAT_EQ(t.PendingMapCorners.Lon[0], 12.0f);
  EXPECT_EQ(t.MapRecord.Mapmode, 5);
}

TEST_F(GreyBackgroundTest, AFailedRedrawKeepsThePicturesMode) {
  answers = {core::vbYes};
  redrawResult = false;
  AskGreyBackground();
  // Mode 5 stays because the picture is marked grey only after a successful redraw; the map is
  // restored either way.
  EXPECT_EQ(picture.record.Mapmode, 5);
  EXPECT_EQ(terrain::TerrainState().MapRecord.Mapmode, 5);
}

TEST_F(GreyBackgroundTest, NoTwiceStopsTheQuestionForGood) {
  // The No declines the redraw, the Yes agrees not to be asked again.
  answers = {core::vbNo, core::vbYes};
  AskGreyBackground();
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_TRUE(prompts[1].startsWith(prompts[0] + QStringLiteral("...\r\n")));
  EXPECT_EQ(redrawnMode, -1);
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("NotAskGray"), QString()), QStringLiteral("1"));
  // The answers are used up, so a further question would get a No but still be recorded. The count
  // staying at 2 proves that the setting ends the call before any prompt.
  AskGreyBackground();
  EXPECT_EQ(prompts.size(), 2u);
}

TEST_F(GreyBackgroundTest, GreyAndWhitePicturesAreNotAsked) {
  // Overrides the fixture's mode 5, with which the question would be asked.
  for (int16_t mode : {0, 6}) {
    picture.record.Mapmode = mode;
    AskGreyBackground();
  }
  EXPECT_TRUE(prompts.empty());
}

}  // namespace
}  // namespace studies
