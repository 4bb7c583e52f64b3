// A view from one unit toward another with no window: the request made from
// the network's units, the terrain and the set's current picture, drawn
// into a new picture of a set of the test's own on a quiet sink.
#include "view3d/unitviewdraw.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include "core/paths.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "terrain/profilestate.h"
#include "terrain/terrainstate.h"
#include "view3d/player.h"
#include "view3d/unitview.h"

namespace view3d {
namespace {

struct UnitViewDrawTest : ::testing::Test {
  pictures::PictureSet set;
  pictures::Picture* source = nullptr;
  std::vector<pictures::Picture*> added;
  core::QuietJobSink sink;
  UnitViewOrder order;

  void SetUp() override {
    network::ResetNetworkState();
    network::NetworkStateRecord& s = network::NetworkState();
    network::AllocateNetworkArrays(s, 1, 2, 1);
    s.Units[1].Name = QStringLiteral("Valley"), s.Units[1].Longitude = 9.03f, s.Units[1].Latitude = 47.52f;
    s.Units[2].Name = QStringLiteral("Summit"), s.Units[2].Longitude = 9.15f, s.Units[2].Latitude = 47.58f;
    s.Units[2].Elevation = 900;
    terrain::ResetTerrainState();
    terrain::TerrainStateRecord& t = terrain::TerrainState();
    t.ElevationGrid = terrain::ElevationGrid(60, 60);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x)
        t.ElevationGrid.At(x, y) = int16_t(400 + 500 * std::exp(-((x - 45) * (x - 45) + (y - 12) * (y - 12)) / 80.0));
    t.MapRecord.SizeKm = 11;
    // The map picture: the grid's area in bands of colour.
    source = &set.New(geodesy::PictureFrame{1, 9.0f, 47.6f, 9.2f, 47.6f, 9.2f, 47.5f, 9.0f, 47.5f, 60, 60},
                      QImage(60, 60, QImage::Format_RGB32), QStringLiteral("map"));
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) source->image.setPixel(x, y, 0xFF000000u | uint32_t(0x203040u * ((x + y) % 5)));
    ASSERT_TRUE(source->Commit());
    set.AddAddedListener([this](pictures::Picture& p) { added.push_back(&p); });
    order.unitA = 1, order.unitB = 2, order.viewAngle = 40;
    order.newWidth = 96, order.newHeight = 48;
    order.drawpic3D = &drawpic3Dp;
  }
};

TEST_F(UnitViewDrawTest, IntoANewPictureOfTheSetCommittedWithItsUnits) {
  const int32_t count = UnitViewCount();
  EXPECT_EQ(DrawUnitView(order, nullptr, set, sink), UnitViewOutcome::kDrawn);
  ASSERT_EQ(added.size(), 1u);
  const pictures::Picture& view = *added[0];
  EXPECT_EQ(view.Pictype, pictures::kGeneratedView);
  EXPECT_EQ(view.image.size(), QSize(96, 48));
  EXPECT_EQ(UnitViewCount(), count + 1);
  EXPECT_EQ(view.caption, view.filename);
  EXPECT_TRUE(view.filename.startsWith(UnitViewName(count + 1, QString()).chopped(1))) << view.filename.toStdString();
  EXPECT_EQ(view.Source, UnitViewSource(QStringLiteral("Valley"), QStringLiteral("Summit")));
  EXPECT_FLOAT_EQ(view.lon2, 9.15f);
  ASSERT_TRUE(view.dib) << "a drawn view is committed";
  int notWhite = 0;
  for (int y = 0; y < view.Height(); ++y)
    for (int x = 0; x < view.Width(); ++x) notWhite += (view.image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
  EXPECT_GT(notWhite, 96 * 48 / 4) << "the terrain is drawn";
  EXPECT_EQ(sink.kind, 9);
  EXPECT_FALSE(sink.running);
}

TEST_F(UnitViewDrawTest, IntoTheCallersBoxNoPictureIsMade) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::red);
  int refreshed = 0;
  UnitViewTarget box;
  box.image = &image;
  box.refresh = [&refreshed] { ++refreshed; };
  EXPECT_EQ(DrawUnitView(order, &box, set, sink), UnitViewOutcome::kDrawn);
  EXPECT_TRUE(added.empty());
  EXPECT_GT(refreshed, 0);
  EXPECT_NE(image.pixel(0, 0), QColor(Qt::red).rgb());
}

TEST_F(UnitViewDrawTest, NothingRunsWithoutTwoUnitsOrASourceBothUnitsLieIn) {
  const struct {
    const char* name;
    int16_t a, b;
    bool sourceFound;
    float bLongitude;
    float bLatitude = 47.58f;
    bool stereo = false;
  } cases[] = {
      {"the same unit", 1, 1, true, 9.15f},
      {"an unknown unit", 1, 3, true, 9.15f},
      {"no unit 0", 0, 2, true, 9.15f},
      {"no source picture", 1, 2, false, 9.15f},
      {"B outside the picture", 1, 2, true, 9.5f},
      // Two units at one place give no direction to look in: the view was
      // a black picture, committed as drawn.
      {"B at A's place", 1, 2, true, 9.03f, 47.52f},
      {"B at A's place, stereo", 1, 2, true, 9.03f, 47.52f, true},
  };
  for (const auto& c : cases) {
    network::NetworkState().Units[2].Longitude = c.bLongitude;
    network::NetworkState().Units[2].Latitude = c.bLatitude;
    order.stereo = c.stereo;
    order.unitA = c.a, order.unitB = c.b;
    order.checkSource = [&c] { return c.sourceFound; };
    sink = core::QuietJobSink();
    EXPECT_EQ(DrawUnitView(order, nullptr, set, sink), UnitViewOutcome::kFailed) << c.name;
    EXPECT_TRUE(added.empty()) << c.name;
    EXPECT_EQ(sink.kind, 0) << c.name << ": no job began";
  }
}

// A flight whose frames folder cannot be made (a file of that name stands
// in the program folder) says so, naming where its first frame would go,
// instead of ending without a word; nothing is drawn.
TEST_F(UnitViewDrawTest, AFlightWhoseFramesFolderCannotBeMadeSaysSo) {
  QTemporaryDir program;
  ASSERT_TRUE(program.isValid());
  QFile blocker(QDir(program.path()).filePath(QStringLiteral("frames")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  core::SetProgramFolderForTests(program.path());
  terrain::ResetProfileState();
  terrain::ProfileState().ElevationProfile[1] = 100;  // 100 intervals of 100 m: 60 frames at the defaults
  terrain::ProfileState().ElevationProfile[2] = 100;
  ResetUnitViewOptions();
  QImage image(32, 20, QImage::Format_RGB32);
  image.fill(Qt::red);
  UnitViewTarget box;
  box.image = &image;
  order.frames = 100;
  EXPECT_EQ(DrawUnitView(order, &box, set, sink), UnitViewOutcome::kFailed);
  core::SetProgramFolderForTests(QString());
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_TRUE(sink.messages[0].endsWith(QDir::toNativeSeparators(QDir(program.path()).filePath(
      QStringLiteral("frames/flig0001.bmp")))))
      << sink.messages[0].toStdString();
  EXPECT_EQ(sink.kind, 0) << "no job began";
  EXPECT_EQ(image.pixel(0, 0), QColor(Qt::red).rgb());
}

// Old flight frames go before a new flight. One that cannot be deleted (a
// folder that takes no deletion, its files writable) went unsaid: the new
// frames were followed by the old flight's rest, which the player played
// as one flight. It is said with its reason and the flight ends undrawn;
// the frames are deleted in order, so the first refusal keeps the rest.
TEST_F(UnitViewDrawTest, AnOldFrameThatCannotBeDeletedIsSaidAndEndsTheFlight) {
  QTemporaryDir program;
  ASSERT_TRUE(program.isValid());
  const QDir frames(QDir(program.path()).filePath(QStringLiteral("frames")));
  ASSERT_TRUE(QDir().mkpath(frames.path()));
  const auto writeOld = [&](std::initializer_list<int32_t> numbers) {
    for (int32_t n : numbers) {
      QFile f(frames.filePath(FlightFrameName(n)));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("old");
    }
  };
  const auto names = [&] { return frames.entryList({QStringLiteral("flig*.bmp")}, QDir::Files, QDir::Name); };
  core::SetProgramFolderForTests(program.path());
  const std::shared_ptr<void> restore(nullptr, [](void*) { core::SetProgramFolderForTests(QString()); });
  terrain::ResetProfileState();
  terrain::ProfileState().ElevationProfile[1] = 100;  // 100 intervals of 100 m: 60 frames at the defaults
  terrain::ProfileState().ElevationProfile[2] = 100;
  ResetUnitViewOptions();
  QImage image(32, 20, QImage::Format_RGB32);
  UnitViewTarget box;
  box.image = &image;
  order.frames = 100;

  const struct {
    const char* name;
    int32_t refused;  // the old frame whose deletion fails
    int kept;  // old frames left
  } cases[] = {{"the first", 1, 8}, {"one further on", 5, 4}};
  for (const auto& c : cases) {
    writeOld({1, 2, 3, 4, 5, 6, 7, 8});
    const QString refusedPath = frames.filePath(FlightFrameName(c.refused));
    order.removeFrame = [&](const QString& path, QString* reason) {
      if (path != refusedPath) return QFile::remove(path);
      *reason = QStringLiteral("Permission denied");
      return false;
    };
    image.fill(Qt::red);
    sink = core::QuietJobSink();
    EXPECT_EQ(DrawUnitView(order, &box, set, sink), UnitViewOutcome::kFailed) << c.name;
    ASSERT_EQ(sink.messages.size(), 2u) << c.name << ": the overwrite question, then the refusal";
    EXPECT_TRUE(sink.messages[1].endsWith(QDir::toNativeSeparators(refusedPath) + QStringLiteral(" (Permission denied)")))
        << sink.messages[1].toStdString();
    EXPECT_EQ(names().size(), c.kept) << c.name;
    EXPECT_EQ(names().front(), FlightFrameName(c.refused)) << c.name;
    EXPECT_EQ(sink.kind, 0) << c.name << ": no job began";
    EXPECT_EQ(image.pixel(0, 0), QColor(Qt::red).rgb()) << c.name << ": nothing drawn";
  }

  // An old frame another program removed between the listing and its
  // deletion is gone as the user asked: no refusal, and the flight is drawn.
  writeOld({1, 2, 3, 4});
  const QString goneMeanwhile = frames.filePath(FlightFrameName(3));
  order.removeFrame = [&](const QString& path, QString* reason) {
    if (path == goneMeanwhile) QFile::remove(path);  // the other program
    QFile file(path);
    if (file.remove()) return true;
    *reason = file.errorString();
    return false;
  };
  sink = core::QuietJobSink();
  EXPECT_EQ(DrawUnitView(order, &box, set, sink), UnitViewOutcome::kDrawn);
  EXPECT_EQ(sink.messages.size(), 1u) << "the overwrite question only";
  EXPECT_EQ(names().size(), 60);

  // Deleted, the old frames beyond the new flight's end go with the rest.
  writeOld({1, 2, 61, 62});
  order.removeFrame = nullptr;
  sink = core::QuietJobSink();
  EXPECT_EQ(DrawUnitView(order, &box, set, sink), UnitViewOutcome::kDrawn);
  EXPECT_EQ(sink.messages.size(), 1u) << "the overwrite question only";
  const QStringList left = names();
  ASSERT_EQ(left.size(), 60);
  EXPECT_EQ(left.back(), FlightFrameName(60));
}

}  // namespace
}  // namespace view3d
