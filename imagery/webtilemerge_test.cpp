#include "imagery/webtilemerge.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "imagery/fakemergetarget.h"
#include "imagery/tilefixtures.h"
#include "imagery/tileimage.h"
#include "platform/internet_testserver.h"
#include "terrain/internet/download.h"
#include "testsupport/folderfiles.h"
#include "testsupport/testsupport.h"

namespace imagery {
namespace {

using testing::FakeMergeTarget;
using testing::MakeTilePicture;
using testing::WriteFileMakingFolders;

// The demo project's picture: 500 x 500 pixels over 9.17..9.83 E, 47.67..47.23 N.
constexpr float kWest = 9.167316f, kNorth = 47.67497f, kEast = 9.832684f, kSouth = 47.22503f;
constexpr int16_t kZoom = 11;  // 4 x 5 cells: columns 1076..1079, rows 714..718

uint32_t TileColour(int32_t x, int32_t y) { return uint32_t((x * 37) & 0xFF) << 16 | uint32_t((y * 53) & 0xFF) << 8 | 0x40; }

class WebTileMergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    platform::testing::ClearProxyEnvironment();
    core::SetSettingsFilePath(dir_.path() + QStringLiteral("/zvw.ini"));
    core::ResetJobControl();
    root_ = dir_.path() + QStringLiteral("/served");
    cache_ = dir_.path() + QStringLiteral("/cache");
    temp_ = dir_.path() + QStringLiteral("/temp");
    QDir().mkpath(root_);
    QDir().mkpath(cache_);
    QDir().mkpath(temp_);
    // OpenStreetMap tiles z/x/y.png over the picture, each its own colour.
    for (int32_t x = 1076; x <= 1079; ++x)
      for (int32_t y = 714; y <= 718; ++y)
        WriteFileMakingFolders(QStringLiteral("%1/11/%2/%3.png").arg(root_).arg(x).arg(y),
                               MakeTilePicture(TileColour(x, y)));
    QString error;
    ASSERT_TRUE(server_.Start(QStringLiteral("http"), root_, dir_.path() + QStringLiteral("/requests.log"), {}, &error))
        << error.toStdString();
  }
  void TearDown() override { core::ResetJobControl(); }
  // Status lines of the merge holding the text.
  int StatusesWith(const QString& text) const {
    return int(std::count_if(sink_.statusTexts.begin(), sink_.statusTexts.end(),
                             [&](const QString& s) { return s.contains(text); }));
  }

  WebMergeRequest Request(int16_t kind, int16_t cacheMode, int fetchers = 6) {
    WebMergeRequest r;
    r.kind = kind;
    r.zoom = kZoom;
    r.cacheFolder = cache_;
    r.cacheMode = cacheMode;
    r.fetchers = fetchers;
    r.tempParent = temp_;
    const QString host = QStringLiteral("localhost:%1").arg(server_.Port());
    r.servers.OpenStreetMapHost = QStringLiteral("osm.") + host;
    r.servers.VirtualEarthHost = QStringLiteral("ve.") + host;
    r.servers.GoogleMapHost = QStringLiteral("gm.") + host;
    r.servers.WmsHost = host;
    r.servers.NationalMapHost = host;
    return r;
  }

  // Runs a merge onto a fresh black demo picture.
  FakeMergeTarget Merge(const WebMergeRequest& r, int16_t pictype = 1) {
    FakeMergeTarget target(500, 500, kWest, kNorth, kEast, kSouth, 0);
    target.frame.Pictype = pictype;
    std::unique_ptr<TileFetcher> fetcher = NewInternetTileFetcher(r.fetchers);
    MergeWebTiles(r, target, *fetcher, sink_);
    return target;
  }

  QStringList Requests() const {
    QStringList paths;
    for (const QString& line : server_.Log().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      paths << line.section(QLatin1Char(' '), 1, 1);
    return paths;
  }

  QStringList CacheFiles() const { return testsupport::FilesUnder(cache_); }

  QTemporaryDir dir_;
  QString root_, cache_, temp_;
  testing::MergeSink sink_;
  platform::testing::LoopbackServer server_;
};

// The pixel at each cell's centre has the tile's colour (copy mode); the
// number of cells checked.
int CheckCellCentres(const FakeMergeTarget& target) {
  const TileServersConfig none;
  int checked = 0;
  for (int32_t y = 714; y <= 718; ++y)
    for (int32_t x = 1076; x <= 1079; ++x) {
      const WebTile t = ComputeWebTile(kOpenStreetMap, kZoom, y, x, none);
      const double px = (t.West + t.LonSpan / 2 - kWest) / (kEast - kWest) * 499;
      const double py = (kNorth - (t.South + t.LatSpan / 2)) / (kNorth - kSouth) * 499;
      if (px < 0 || px > 499 || py < 0 || py > 499) continue;
      ++checked;
      EXPECT_EQ(target.box.At(int32_t(std::lround(px)) + 1, int32_t(std::lround(py)) + 1), TileColour(x, y))
          << x << "," << y;
    }
  return checked;
}

TEST_F(WebTileMergeTest, OpenStreetMapTilesArePastedInTheirCellsAndCached) {
  FakeMergeTarget target = Merge(Request(kOpenStreetMap, 1));
  ASSERT_EQ(target.asked, QStringList{QStringLiteral("OpenStreetMap")});
  QStringList expected;
  for (int32_t y = 714; y <= 718; ++y)
    for (int32_t x = 1076; x <= 1079; ++x) expected << QStringLiteral("/11/%1/%2.png").arg(x).arg(y);
  QStringList requests = Requests();
  requests.sort();
  expected.sort();
  EXPECT_EQ(requests, expected);
  QStringList cached;
  for (const QString& path : expected) cached << path.mid(1);
  EXPECT_EQ(CacheFiles(), cached);

  EXPECT_GE(CheckCellCentres(target), 6);

  // From the cache: no request, the same picture.
  QFile::remove(dir_.path() + QStringLiteral("/requests.log"));
  const FakeMergeTarget again = Merge(Request(kOpenStreetMap, 1));
  EXPECT_TRUE(Requests().isEmpty());
  EXPECT_EQ(again.box, target.box);
}

TEST_F(WebTileMergeTest, GoogleRoadTilesComeFromTheMt0Host) {
  // The road map's requests: "mt0." before the host, x, y and z in the path.
  for (int32_t x = 1076; x <= 1079; ++x)
    for (int32_t y = 714; y <= 718; ++y)
      WriteFileMakingFolders(QStringLiteral("%1/vt/lyrs=r&x=%2&y=%3&z=11").arg(root_).arg(x).arg(y),
                             MakeTilePicture(TileColour(x, y)));
  const FakeMergeTarget target = Merge(Request(kGoogleRoads, 1));
  EXPECT_TRUE(Requests().contains(QStringLiteral("/vt/lyrs=r&x=1077&y=716&z=11")));
  EXPECT_EQ(Requests().size(), 20);
  EXPECT_GE(CheckCellCentres(target), 6);
  const WebTile t = ComputeWebTile(kGoogleRoads, kZoom, 716, 1077, TileServersConfig{});
  EXPECT_TRUE(CacheFiles().contains(QStringLiteral("11/1077/") + t.FileName));
}

TEST_F(WebTileMergeTest, AQuadrilateralPictureTakesEachTileOverItsWholeArea) {
  const FakeMergeTarget target = Merge(Request(kOpenStreetMap, 2), 2);  // empty cache: nothing
  EXPECT_EQ(target.box.At(250, 250), 0u);
  const FakeMergeTarget quad = Merge(Request(kOpenStreetMap, 0), 2);
  EXPECT_GE(CheckCellCentres(quad), 6);
}

// A server whose tiles are not 256 pixels a side (512 x 512 "retina" tiles,
// a 300 x 200 picture): the whole tile covers its cell, each quarter of it
// the cell's quarter, on a rectangle and a quadrilateral picture alike.
TEST_F(WebTileMergeTest, ATileOfAnotherSizeCoversItsWholeCell) {
  const uint32_t quarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};  // NW, NE, SW, SE
  const TileServersConfig none;
  const WebTile t = ComputeWebTile(kOpenStreetMap, kZoom, 716, 1077, none);
  for (const auto& [w, h] : {std::pair{512, 512}, std::pair{300, 200}}) {
    WriteFileMakingFolders(QStringLiteral("%1/11/1077/716.png").arg(root_),
                           testing::MakePicture(w, h, [&](int x, int y) {
                             return quarters[(y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0)];
                           }));
    for (int16_t pictype : {int16_t(1), int16_t(2)}) {
      SCOPED_TRACE(QStringLiteral("%1 x %2, Pictype %3").arg(w).arg(h).arg(pictype).toStdString());
      const FakeMergeTarget target = Merge(Request(kOpenStreetMap, 0), pictype);
      for (int q = 0; q < 4; ++q) {
        const double lon = t.West + t.LonSpan * ((q % 2) ? 0.75 : 0.25);
        const double lat = t.South + t.LatSpan * ((q / 2) ? 0.25 : 0.75);
        const double px = (lon - kWest) / (kEast - kWest) * 499, py = (kNorth - lat) / (kNorth - kSouth) * 499;
        EXPECT_EQ(target.box.At(int32_t(std::lround(px)) + 1, int32_t(std::lround(py)) + 1), quarters[q])
            << "quarter " << q;
      }
    }
  }
  // A tile of one pixel stays in its cell: the cells pasted before it keep
  // their tiles on a quadrilateral picture too.
  WriteFileMakingFolders(QStringLiteral("%1/11/1077/716.png").arg(root_), MakeTilePicture(0xFF0000, FIF_PNG, 1, 1));
  const FakeMergeTarget one = Merge(Request(kOpenStreetMap, 0), 2);
  const WebTile before = ComputeWebTile(kOpenStreetMap, kZoom, 715, 1077, none);
  const double px = (before.West + before.LonSpan / 2 - kWest) / (kEast - kWest) * 499;
  const double py = (kNorth - (before.South + before.LatSpan / 2)) / (kNorth - kSouth) * 499;
  EXPECT_EQ(one.box.At(int32_t(std::lround(px)) + 1, int32_t(std::lround(py)) + 1), TileColour(1077, 715));
}

TEST_F(WebTileMergeTest, CacheModesZeroAndTwo) {
  // Mode 0 fetches and stores nothing.
  const FakeMergeTarget fetched = Merge(Request(kOpenStreetMap, 0));
  EXPECT_EQ(Requests().size(), 20);
  EXPECT_TRUE(CacheFiles().filter(QStringLiteral(".png")).isEmpty());
  // Mode 2 with an empty cache asks the server nothing, pastes nothing, and
  // says so ("0 of 20") instead of asking whether to keep.
  QFile::remove(dir_.path() + QStringLiteral("/requests.log"));
  EXPECT_TRUE(sink_.messages.empty());
  const FakeMergeTarget none = Merge(Request(kOpenStreetMap, 2));
  EXPECT_TRUE(Requests().isEmpty());
  EXPECT_EQ(none.box.At(250, 250), 0u);
  EXPECT_TRUE(none.asked.isEmpty());
  EXPECT_EQ(sink_.messages.size(), 1u);
  EXPECT_NE(fetched.box.At(250, 250), 0u);
}

TEST_F(WebTileMergeTest, OneAndSixFetchersGiveTheSamePixelsAndCache) {
  const FakeMergeTarget six = Merge(Request(kOpenStreetMap, 1, 6));
  const QStringList cacheSix = CacheFiles();
  QDir(cache_).removeRecursively();
  QDir().mkpath(cache_);
  const FakeMergeTarget one = Merge(Request(kOpenStreetMap, 1, 1));
  EXPECT_EQ(one.box, six.box);
  EXPECT_EQ(CacheFiles(), cacheSix);
}

// Slow motion, the sink's: each tile fetched is named with "[S]" in front
// after a half-second wait; the pixels are those of a normal run.
TEST_F(WebTileMergeTest, SlowMotionNamesEachFetchAfterAWait) {
  const FakeMergeTarget normal = Merge(Request(kOpenStreetMap, 1, 6));
  EXPECT_TRUE(sink_.slept.empty());
  EXPECT_EQ(StatusesWith(QStringLiteral("[S]")), 0);
  QDir(cache_).removeRecursively();
  QDir().mkpath(cache_);
  sink_ = testing::MergeSink();
  sink_.slow = true;
  const FakeMergeTarget slow = Merge(Request(kOpenStreetMap, 1, 6));
  EXPECT_EQ(slow.box, normal.box);
  EXPECT_EQ(sink_.slept, std::vector<int32_t>(20, 500));  // 4 x 5 cells, none cached
  EXPECT_EQ(StatusesWith(QStringLiteral("[S]")), 20);
}

TEST_F(WebTileMergeTest, FlatCacheFilesMoveOnlyWhenTheirNameIsTheWholeKey) {
  // A flat aerial tile (quadkey name) moves into the tree and is not fetched;
  // a flat OpenStreetMap tile (row name only) is left alone and the cell fetched.
  const WebTile t = ComputeWebTile(kVirtualEarthAerial, kZoom, 716, 1077, TileServersConfig{});
  const QByteArray jpeg = MakeTilePicture(0x123456, FIF_JPEG);
  ASSERT_TRUE(WriteFileMakingFolders(cache_ + QLatin1Char('/') + t.FileName, jpeg));
  ASSERT_TRUE(WriteFileMakingFolders(cache_ + QStringLiteral("/716.png"), MakeTilePicture(0xFF0000)));
  Merge(Request(kVirtualEarthAerial, 0));
  EXPECT_FALSE(QFile::exists(cache_ + QLatin1Char('/') + t.FileName));
  EXPECT_TRUE(QFile::exists(cache_ + QStringLiteral("/11/1077/") + t.FileName));
  EXPECT_FALSE(Requests().contains(QStringLiteral("/tiles/") + t.FileName + QStringLiteral("?g=1")));
  EXPECT_EQ(Requests().size(), 19);
  QFile::remove(dir_.path() + QStringLiteral("/requests.log"));
  const FakeMergeTarget osm = Merge(Request(kOpenStreetMap, 0));
  EXPECT_TRUE(QFile::exists(cache_ + QStringLiteral("/716.png")));
  EXPECT_TRUE(Requests().contains(QStringLiteral("/11/1077/716.png")));
}

TEST_F(WebTileMergeTest, MissingAndRefusedTilesAreSkippedAndNotStored) {
  QFile::remove(QStringLiteral("%1/11/1077/716.png").arg(root_));   // 404
  WriteFileMakingFolders(QStringLiteral("%1/11/1078/716.png").arg(root_), "<html>error</html>");
  // A header claiming 60000 x 60000 pixels.
  QByteArray huge = MakeTilePicture(0x00FF00);
  huge[16] = 0, huge[17] = 0, huge[18] = char(0xEA), huge[19] = 0x60;
  huge[20] = 0, huge[21] = 0, huge[22] = char(0xEA), huge[23] = 0x60;
  WriteFileMakingFolders(QStringLiteral("%1/11/1079/716.png").arg(root_), huge);
  const FakeMergeTarget target = Merge(Request(kOpenStreetMap, 1));
  const QStringList files = CacheFiles();
  EXPECT_EQ(files.size(), 17);
  for (int x : {1077, 1078, 1079}) EXPECT_FALSE(files.contains(QStringLiteral("11/%1/716.png").arg(x)));
  EXPECT_EQ(target.asked.size(), 1);
  EXPECT_EQ(StatusesWith(QStringLiteral("11/1079/716.png: ") + TileImageStatusText(TileImageStatus::TooLarge)), 1);
}

// A tile whose answer runs past the tile bound is stopped there and skipped,
// and the status line says why, as it does for a header that claims too
// many pixels.
TEST_F(WebTileMergeTest, AnAnswerPastTheTileBoundIsSkippedWithItsReason) {
  QByteArray long_ = MakeTilePicture(0x00FF00);
  long_.append(QByteArray(int(kMaxTileBytes), '\0'));
  WriteFileMakingFolders(QStringLiteral("%1/11/1079/716.png").arg(root_), long_);
  const FakeMergeTarget target = Merge(Request(kOpenStreetMap, 1));
  EXPECT_FALSE(CacheFiles().contains(QStringLiteral("11/1079/716.png")));
  EXPECT_EQ(target.asked.size(), 1);
  EXPECT_EQ(StatusesWith(QStringLiteral("11/1079/716.png: ") + TileImageStatusText(TileImageStatus::TooManyBytes)), 1);
}

TEST_F(WebTileMergeTest, WmsRequestsCarryTheCellBoxAndRefuseExceptions) {
  // Every GetMap answer is an XML exception: each cell gives up and nothing is stored.
  WriteFileMakingFolders(root_ + QStringLiteral("/wms-bin/wms.cgi"),
                         "<?xml version=\"1.0\"?><ServiceExceptionReport/>");
  const FakeMergeTarget target = Merge(Request(kCanImage, 1));
  const QStringList requests = Requests();
  ASSERT_EQ(requests.size(), 20);
  const WebTile t = ComputeWebTile(kCanImage, kZoom, 714, 1076, TileServersConfig{});
  EXPECT_TRUE(requests.contains(
      QStringLiteral("/wms-bin/wms.cgi?VERSION=1.1.2&REQUEST=GetMap&SRS=EPSG:4326&WIDTH=256&HEIGHT=256"
                     "&FORMAT=image/jpeg&LAYERS=CANIMAGE:CANIMAGE/CANIMAGE&BBOX=9.140625,47.63578,9.316406,47.7541"
                     "&BGCOLOR=0xFFFFFF&TRANSPARENT=FALSE&QUALITY=HIGH")))
      << requests.first().toStdString() << " " << WmsNumber(t.South).toStdString();
  EXPECT_EQ(target.box.At(250, 250), 0u);
  EXPECT_TRUE(CacheFiles().isEmpty());
}

// No tile could be used (every answer an error page): the merge says
// "0 of 20" in one line and asks nothing over the unchanged picture.
TEST_F(WebTileMergeTest, AMergeWithNoUsableTileSaysSoInsteadOfAskingToKeep) {
  for (int32_t x = 1076; x <= 1079; ++x)
    for (int32_t y = 714; y <= 718; ++y)
      WriteFileMakingFolders(QStringLiteral("%1/11/%2/%3.png").arg(root_).arg(x).arg(y), "<html>500</html>");
  const FakeMergeTarget target = Merge(Request(kOpenStreetMap, 1));
  EXPECT_TRUE(target.asked.isEmpty());
  ASSERT_EQ(sink_.messages.size(), 1u);
  const QString& told = sink_.messages[0];
  EXPECT_TRUE(told.startsWith(QStringLiteral("0 "))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral(" 20 "))) << told.toStdString();
  EXPECT_FALSE(sink_.running);
  // Ended as a failure, not as completed: its first line on the status line.
  EXPECT_TRUE(sink_.stopped);
  ASSERT_FALSE(sink_.statusTexts.empty());
  EXPECT_EQ(sink_.statusTexts.back(), told.section(QStringLiteral("\r\n"), 0, 0));
}

// A server that answers no tile (a wrong address gives 404 for each, a
// wrong server an error page): the "0 of 20" line also names the first
// tile's address and what came back, where it said nothing of the server.
TEST_F(WebTileMergeTest, AMergeWithNoUsableTileNamesTheFirstTilesAddressAndWhy) {
  const QString address = QStringLiteral("localhost:%1/11/1076/714.png: ").arg(server_.Port());
  struct Case {
    const char* answer;  // null: no tile on the server
    QString says;
  } cases[] = {{nullptr, QStringLiteral("404")}, {"<html>500</html>", terrain::UnexpectedAnswerText()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says.toStdString());
    QDir(root_ + QStringLiteral("/11")).removeRecursively();
    for (int32_t x = 1076; x <= 1079 && c.answer; ++x)
      for (int32_t y = 714; y <= 718; ++y)
        WriteFileMakingFolders(QStringLiteral("%1/11/%2/%3.png").arg(root_).arg(x).arg(y), c.answer);
    sink_.messages.clear();
    const FakeMergeTarget target = Merge(Request(kOpenStreetMap, 0));
    EXPECT_TRUE(target.asked.isEmpty());
    ASSERT_EQ(sink_.messages.size(), 1u);
    const QString& told = sink_.messages[0];
    EXPECT_TRUE(told.startsWith(QStringLiteral("0 "))) << told.toStdString();
    EXPECT_TRUE(told.contains(address) && told.contains(c.says)) << told.toStdString();
  }
}

// A tile server reached with a login ("user:password@host" on the first
// line of Map_Link.txt): the tile named in the message has no password.
TEST_F(WebTileMergeTest, TheTileNamedInAMessageHasNoPassword) {
  WebMergeRequest r = Request(kOpenStreetMap, 0);
  r.servers.OpenStreetMapHost = QStringLiteral("planner:secret@localhost:%1/nothere").arg(server_.Port());
  Merge(r);
  ASSERT_EQ(sink_.messages.size(), 1u);
  const QString& told = sink_.messages[0];
  EXPECT_TRUE(told.contains(QStringLiteral("http://planner@localhost:%1/nothere/11/1076/714.png: ").arg(server_.Port())))
      << told.toStdString();
  EXPECT_FALSE(told.contains(QStringLiteral("secret"))) << told.toStdString();
}

// A server that redirects each tile to itself without end answers: each
// tile is passed over, and the merge says "0 of 20" naming the first,
// where the first tile ended the merge as a lost connection.
TEST_F(WebTileMergeTest, TilesRedirectedWithoutEndArePassedOverAndNamed) {
  // Redirected for ever, or to a local file (an address no request may
  // follow), which ended the merge at the first tile as a lost connection.
  const struct {
    const char* path;
    const char* named;
  } cases[] = {{"loop", ""}, {"to/file%3A%2F%2F%2Ftiles", "file:///tiles/"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    sink_.messages.clear();
    WebMergeRequest r = Request(kOpenStreetMap, 0);
    r.servers.OpenStreetMapHost = QStringLiteral("localhost:%1/%2").arg(server_.Port()).arg(QLatin1String(c.path));
    const FakeMergeTarget target = Merge(r);
    EXPECT_TRUE(target.asked.isEmpty());
    ASSERT_EQ(sink_.messages.size(), 1u);
    const QString& told = sink_.messages[0];
    EXPECT_TRUE(told.startsWith(QStringLiteral("0 ")) && told.contains(QStringLiteral(" 20 "))) << told.toStdString();
    EXPECT_FALSE(told.contains(terrain::DownloadFailureText())) << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1String(c.named))) << told.toStdString();
  }
  QStringList tiles = Requests();
  tiles.removeDuplicates();
  EXPECT_EQ(tiles.size(), 40);
}

// Tiles that could not be written here (a full disk) end no merge as a
// failed connection: each is passed over naming the local file and why, and
// the "0 of 20" line says so.
TEST_F(WebTileMergeTest, ATileThatCannotBeWrittenHereIsNoFailedConnection) {
  auto full = std::make_unique<testsupport::FileSizeLimit>(0);
  const FakeMergeTarget target = Merge(Request(kOpenStreetMap, 0));
  full.reset();
  EXPECT_EQ(StatusesWith(terrain::DownloadFailureText()), 0);
  EXPECT_TRUE(target.asked.isEmpty());
  ASSERT_EQ(sink_.messages.size(), 1u);
  const QString& told = sink_.messages[0];
  EXPECT_TRUE(told.startsWith(QStringLiteral("0 "))) << told.toStdString();
  EXPECT_TRUE(told.contains(temp_) && told.contains(testsupport::FileTooLargeText())) << told.toStdString();
}

TEST_F(WebTileMergeTest, TilesOfALocalArchiveAreCopied) {
  const QString archive = dir_.path() + QStringLiteral("/archive");
  const WebTile t = ComputeWebTile(kVirtualEarthRoads, kZoom, 715, 1078, TileServersConfig{});
  WriteFileMakingFolders(QStringLiteral("%1/11/1078/%2").arg(archive, t.FileName), MakeTilePicture(0xABCDEF));
  WebMergeRequest r = Request(kVirtualEarthRoads, 1);
  r.servers.VirtualEarthHost = archive;
  Merge(r);
  EXPECT_EQ(CacheFiles(), QStringList{QStringLiteral("11/1078/") + t.FileName});
  EXPECT_TRUE(Requests().isEmpty());
}

// No temporary folder can be made for the tiles (its parent is a file): the
// merge fetches nothing, asks nothing and ends as a failure, its last status
// saying that the merge failed, where it ended as completed.
TEST_F(WebTileMergeTest, AMergeWithoutItsTemporaryFolderFails) {
  WebMergeRequest r = Request(kOpenStreetMap, 1);
  r.tempParent = dir_.path() + QStringLiteral("/not-a-folder");
  ASSERT_TRUE(WriteFileMakingFolders(r.tempParent, QByteArray("x")));
  const FakeMergeTarget target = Merge(r);
  EXPECT_TRUE(target.asked.isEmpty());
  EXPECT_TRUE(Requests().isEmpty());
  EXPECT_FALSE(sink_.running);
  EXPECT_TRUE(sink_.stopped);
  ASSERT_FALSE(sink_.statusTexts.empty());
  EXPECT_EQ(sink_.statusTexts.back(), QString::fromUtf8("\u062E\u0637\u0627 \u062F\u0631 \u0627\u062F\u063A\u0627\u0645 "
                                                        "\u062A\u0635\u0627\u0648\u06CC\u0631"));
}

TEST_F(WebTileMergeTest, StopEndsWithoutQuestionAndLeavesNoTemporaryFile) {
  sink_.stopAtPart = 3;  // some cells in
  const FakeMergeTarget target = Merge(Request(kOpenStreetMap, 1));
  EXPECT_TRUE(target.asked.isEmpty());
  EXPECT_FALSE(sink_.running);
  EXPECT_EQ(sink_.partsDone, 3);
  EXPECT_TRUE(QDir(temp_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// A picture reaching past the poles at zoom 1: its rows beyond the world's
// first and last are no cells, and the bar, counted over the cells merged,
// runs forward and is full before the job hides it.
TEST_F(WebTileMergeTest, TheBarIsFullAtTheEndOfAMergePastThePoles) {
  for (int32_t x = 0; x <= 1; ++x)
    for (int32_t y = 0; y <= 1; ++y)
      WriteFileMakingFolders(QStringLiteral("%1/1/%2/%3.png").arg(root_).arg(x).arg(y),
                             MakeTilePicture(TileColour(x, y)));
  WebMergeRequest r = Request(kOpenStreetMap, 1);
  r.zoom = 1;
  FakeMergeTarget target(200, 100, -179.5f, 89.5f, 179.5f, -89.5f, 0);
  testing::BarRecorder bar;
  core::JobControlSink sink;
  std::unique_ptr<TileFetcher> fetcher = NewInternetTileFetcher(r.fetchers);
  MergeWebTiles(r, target, *fetcher, sink);
  ASSERT_EQ(target.asked, QStringList{QStringLiteral("OpenStreetMap")});
  EXPECT_EQ(Requests().size(), 4);
  ASSERT_GE(bar.shown.size(), 2u);
  EXPECT_EQ(bar.shown.back(), 0);  // hidden at the end
  const std::vector<int> drawn(bar.shown.begin(), bar.shown.end() - 1);
  EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end())) << ::testing::PrintToString(drawn);
  EXPECT_EQ(drawn.back(), 100) << ::testing::PrintToString(drawn);
}

// No connection: the merge ends without the question and says so with the
// tile's address, where the job's end then called it completed.
// A server that breaks a tile's transfer off part way (it announced more
// than it sent) answered: that tile is passed over, named with why, and the
// merge goes on with the others; the broken transfer was taken for a lost
// connection, which ended the merge with "connection failed" and dropped the
// tiles already at hand. Here the cached half of the cells is pasted and
// asked about, the broken half neither pasted nor stored.
TEST_F(WebTileMergeTest, ATileWhoseTransferBreaksOffIsPassedOverAndTheMergeGoesOn) {
  for (int32_t x = 1076; x <= 1079; ++x)
    for (int32_t y = 714; y <= 715; ++y)
      WriteFileMakingFolders(QStringLiteral("%1/11/%2/%3.png").arg(cache_).arg(x).arg(y),
                             MakeTilePicture(TileColour(x, y)));
  const QStringList cached = CacheFiles();
  WebMergeRequest r = Request(kOpenStreetMap, 1);
  r.servers.OpenStreetMapHost += QStringLiteral("/cut");
  const FakeMergeTarget target = Merge(r);
  for (const QString& m : sink_.messages) ADD_FAILURE() << m.toStdString();
  EXPECT_EQ(target.asked, QStringList{QStringLiteral("OpenStreetMap")});
  EXPECT_EQ(Requests().size(), 12);
  EXPECT_EQ(CacheFiles(), cached);
  EXPECT_EQ(StatusesWith(QStringLiteral("11/1077/716.png: ")), 1);
  const TileServersConfig none;
  for (int32_t x = 1076; x <= 1079; ++x) {
    const WebTile t = ComputeWebTile(kOpenStreetMap, kZoom, 715, x, none);
    const double px = (t.West + t.LonSpan / 2 - kWest) / (kEast - kWest) * 499;
    const double py = (kNorth - (t.South + t.LatSpan / 2)) / (kNorth - kSouth) * 499;
    if (px < 0 || px > 499 || py < 0 || py > 499) continue;
    EXPECT_EQ(target.box.At(int32_t(std::lround(px)) + 1, int32_t(std::lround(py)) + 1), TileColour(x, 715)) << x;
  }
}

TEST_F(WebTileMergeTest, NoConnectionEndsTheMergeWithoutQuestion) {
  WebMergeRequest r = Request(kOpenStreetMap, 1);
  server_.Stop();
  const FakeMergeTarget target = Merge(r);
  EXPECT_TRUE(target.asked.isEmpty());
  EXPECT_EQ(target.box, target.committed);
  EXPECT_TRUE(CacheFiles().isEmpty());
  ASSERT_EQ(sink_.messages.size(), 1u);
  const QString& told = sink_.messages[0];
  EXPECT_TRUE(told.startsWith(terrain::DownloadFailureText())) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("http://osm.localhost:%1/11/1076/714.png").arg(server_.Port())))
      << told.toStdString();
  EXPECT_FALSE(sink_.running);
  // Ended as a failure, not as completed: its first line on the status line.
  EXPECT_TRUE(sink_.stopped);
  ASSERT_FALSE(sink_.statusTexts.empty());
  EXPECT_EQ(sink_.statusTexts.back(), terrain::DownloadFailureText());
}


// A tile server that takes the connection and never answers: each tile's
// request meets its deadline and the merge ends as without a connection,
// within seconds rather than after minutes of waiting.
TEST_F(WebTileMergeTest, AHangingServerMeetsTheTilesDeadline) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 16), 0);  // connections wait in the backlog, unanswered
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  WebMergeRequest r = Request(kOpenStreetMap, 1, 1);
  r.servers.OpenStreetMapHost = QStringLiteral("127.0.0.1:%1").arg(ntohs(address.sin_port));
  FakeMergeTarget target(500, 500, kWest, kNorth, kEast, kSouth, 0);
  std::unique_ptr<TileFetcher> fetcher = NewInternetTileFetcher(1, 1);
  const auto start = std::chrono::steady_clock::now();
  MergeWebTiles(r, target, *fetcher, sink_);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  ::close(listener);
  EXPECT_LT(seconds.count(), 20);
  EXPECT_TRUE(target.asked.isEmpty());
  EXPECT_EQ(target.box, target.committed);
  EXPECT_FALSE(sink_.running);
}

// A fetcher without a network: each request's tile (made beforehand, one
// colour a cell) written whole to the local path, as the internet fetcher
// writes what it receives. Workers call it at once, each with its own index.
class MadeTileFetcher : public TileFetcher {
 public:
  explicit MadeTileFetcher(const QString& host) : host_(host) {
    for (int32_t x = 1076; x <= 1079; ++x)
      for (int32_t y = 714; y <= 718; ++y)
        tiles_[QStringLiteral("http://%1/11/%2/%3.png").arg(host).arg(x).arg(y)] = MakeTilePicture(TileColour(x, y));
  }
  Result Fetch(int, const QString& request, const QString& localPath, const std::atomic<bool>& stop) override {
    Result r;
    r.result = 2;
    const auto found = tiles_.find(request);
    if (stop.load() || found == tiles_.end()) return r;
    QFile f(localPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(found->second) != found->second.size()) return r;
    r.result = 1;
    r.isPng = true;
    return r;
  }

 private:
  QString host_;
  std::map<QString, QByteArray> tiles_;  // read-only while the workers run
};

// The pool of fetchers against the merge on the window thread, without a
// server (so it runs under the thread checker as well): the same pixels and
// cache for one and six fetchers, and a stop leaves no temporary file.
TEST(WebTileMergeWorkers, SixFetchersGiveTheTilesOfOne) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  core::ResetJobControl();
  const QString host = QStringLiteral("osm.localhost:1");
  const auto merge = [&](int fetchers, const QString& cache) {
    WebMergeRequest r;
    r.kind = kOpenStreetMap;
    r.zoom = kZoom;
    r.cacheFolder = cache;
    r.cacheMode = 1;
    r.fetchers = fetchers;
    r.tempParent = dir.path();
    r.servers.OpenStreetMapHost = host;
    QDir().mkpath(cache);
    FakeMergeTarget target(500, 500, kWest, kNorth, kEast, kSouth, 0);
    MadeTileFetcher fetcher(host);
    testing::MergeSink sink;
    MergeWebTiles(r, target, fetcher, sink);
    EXPECT_EQ(target.asked.size(), 1);
    return target.committed;
  };
  const PixelArray one = merge(1, dir.path() + QStringLiteral("/one"));
  const PixelArray six = merge(6, dir.path() + QStringLiteral("/six"));
  EXPECT_TRUE(one == six);
  EXPECT_EQ(one.At(250, 250) & 0xFFFFFF, TileColour(1078, 716));  // the tile over the middle
  const auto files = testsupport::FilesUnder;
  EXPECT_EQ(files(dir.path() + QStringLiteral("/one")).size(), 20);
  EXPECT_EQ(files(dir.path() + QStringLiteral("/one")), files(dir.path() + QStringLiteral("/six")));

  // Stopped at the third cell's pump: no question, nothing committed, no
  // temporary folder left behind.
  {
    WebMergeRequest r;
    r.kind = kOpenStreetMap;
    r.zoom = kZoom;
    r.fetchers = 6;
    r.tempParent = dir.path() + QStringLiteral("/temp");
    r.servers.OpenStreetMapHost = host;
    QDir().mkpath(r.tempParent);
    FakeMergeTarget target(500, 500, kWest, kNorth, kEast, kSouth, 0);
    MadeTileFetcher fetcher(host);
    testing::MergeSink stopper;
    stopper.stopAtPart = 3;
    MergeWebTiles(r, target, fetcher, stopper);
    EXPECT_TRUE(target.asked.isEmpty());
    EXPECT_EQ(target.committed.At(250, 250), 0u);
    EXPECT_TRUE(QDir(r.tempParent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
  }
  core::ResetJobControl();
}


// Slow motion: a tile whose server is slow to answer is waited for while the
// window's events run, as in a normal merge, so a stop during that wait ends
// the merge. The fetch is never made on the window thread itself, where no
// event runs until the server answers (up to a tile's deadline of 30 s). The
// first tiles answer at once, so the slow one comes after the cells the
// workers may have taken ahead before slow motion was seen.
TEST(WebTileMergeWorkers, InSlowMotionTheWindowAnswersAndStopsWhileATileIsAwaited) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  core::ResetJobControl();
  // A server that answers the first 14 tiles (of 20) at once, and the next
  // only once the merge is stopped (20 s at most).
  class SilentFetcher final : public TileFetcher {
   public:
    Result Fetch(int, const QString&, const QString&, const std::atomic<bool>& stop) override {
      Result missing;
      missing.result = 2;
      if (std::this_thread::get_id() == windowThread) {
        onWindowThread = true;  // it would hold the window until the server answered
        return missing;
      }
      if (++fetches <= 14) return missing;
      awaited = true;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!stop.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      releasedByStop = stop.load();
      return missing;
    }
    std::thread::id windowThread = std::this_thread::get_id();
    std::atomic<int> fetches{0};
    std::atomic<bool> onWindowThread{false}, awaited{false}, releasedByStop{false};
  } fetcher;
  // The pumps of the merge while the slow tile is awaited, counted where the
  // fetch can see them; the tenth is the user's Stop.
  class SlowSink final : public testing::MergeSink {
   public:
    explicit SlowSink(const std::atomic<bool>& awaited) : awaited_(awaited) {}
    void Pump() override {
      if (awaited_.load() && ++pumpsSeen == 10) stopped = true;
    }
    std::atomic<int> pumpsSeen{0};

   private:
    const std::atomic<bool>& awaited_;
  } sink(fetcher.awaited);
  sink.slow = true;
  WebMergeRequest r;
  r.kind = kOpenStreetMap;
  r.zoom = kZoom;
  r.fetchers = 6;
  r.tempParent = dir.path();
  r.servers.OpenStreetMapHost = QStringLiteral("osm.localhost:1");
  FakeMergeTarget target(500, 500, kWest, kNorth, kEast, kSouth, 0);
  MergeWebTiles(r, target, fetcher, sink);
  EXPECT_FALSE(fetcher.onWindowThread.load());
  EXPECT_TRUE(fetcher.releasedByStop.load());
  EXPECT_GE(sink.pumpsSeen.load(), 10);
  EXPECT_TRUE(target.asked.isEmpty());
  EXPECT_EQ(target.committed.At(250, 250), 0u);
  core::ResetJobControl();
}


// Slow motion turned on before the merge: every tile, the first ones too, is
// fetched only after its own half-second wait, one at a time. The workers
// once started on the first dozen cells before the flag was read, and those
// tiles arrived at once.
TEST(WebTileMergeWorkers, InSlowMotionFromTheStartEachFetchFollowsItsWait) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  core::ResetJobControl();
  const QString host = QStringLiteral("osm.localhost:1");
  // The waits made so far, as the workers see them.
  class WatchedSink final : public testing::MergeSink {
   public:
    bool SlowMotion() const override {
      // The first reading gives workers already running the time to start a
      // fetch, as a busy window thread would.
      if (!asked.exchange(true))
        for (int k = 0; k < 100 && fetchesStarted.load() == 0; ++k)
          std::this_thread::sleep_for(std::chrono::milliseconds(3));
      return true;
    }
    void Sleep(int32_t) override { ++waits; }
    mutable std::atomic<bool> asked{false};
    std::atomic<int> waits{0}, fetchesStarted{0};
  } sink;
  class WatchingFetcher final : public MadeTileFetcher {
   public:
    WatchingFetcher(const QString& host, WatchedSink& sink) : MadeTileFetcher(host), sink_(sink) {}
    Result Fetch(int worker, const QString& request, const QString& localPath, const std::atomic<bool>& stop) override {
      const int ordinal = ++sink_.fetchesStarted;
      {
        std::lock_guard<std::mutex> lock(mutex);
        waitsBefore.push_back({ordinal, sink_.waits.load()});
      }
      return MadeTileFetcher::Fetch(worker, request, localPath, stop);
    }
    std::mutex mutex;
    std::vector<std::pair<int, int>> waitsBefore;  // the fetch's ordinal, the waits made before it started

   private:
    WatchedSink& sink_;
  } fetcher(host, sink);
  WebMergeRequest r;
  r.kind = kOpenStreetMap;
  r.zoom = kZoom;
  r.fetchers = 6;
  r.tempParent = dir.path();
  r.servers.OpenStreetMapHost = host;
  FakeMergeTarget target(500, 500, kWest, kNorth, kEast, kSouth, 0);
  MergeWebTiles(r, target, fetcher, sink);
  EXPECT_EQ(sink.waits.load(), 20);  // 4 x 5 cells, none cached
  ASSERT_EQ(fetcher.waitsBefore.size(), 20u);
  for (const auto& [ordinal, waits] : fetcher.waitsBefore)
    EXPECT_GE(waits, ordinal) << "fetch " << ordinal << " started after " << waits << " waits";
  EXPECT_EQ(target.committed.At(250, 250) & 0xFFFFFF, TileColour(1078, 716));
  core::ResetJobControl();
}

// A zoom far finer than the picture makes a grid of many thousand cells,
// which the merge lays out before it fetches: a stop pressed meanwhile ends
// the merge there, before any tile is fetched, instead of after the whole
// grid has been laid out (tens of seconds and gigabytes at the finest zooms).
TEST(WebTileMergeWorkers, AStopWhileTheGridIsLaidOutEndsTheMergeBeforeAnyFetch) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  core::ResetJobControl();
  class CountingFetcher final : public TileFetcher {
   public:
    Result Fetch(int, const QString&, const QString&, const std::atomic<bool>&) override {
      ++fetches;
      return Result{};
    }
    std::atomic<int> fetches{0};
  } fetcher;
  WebMergeRequest r;
  r.kind = kOpenStreetMap;
  r.zoom = 16;  // 122 x 122 cells over the demo picture
  r.fetchers = 2;
  r.tempParent = dir.path();
  r.servers.OpenStreetMapHost = QStringLiteral("osm.localhost:1");
  FakeMergeTarget target(500, 500, kWest, kNorth, kEast, kSouth, 0);
  testing::MergeSink sink;
  sink.stopAtPump = 2;  // the first pump after the merge's own first one
  MergeWebTiles(r, target, fetcher, sink);
  EXPECT_EQ(fetcher.fetches.load(), 0);
  EXPECT_TRUE(target.asked.isEmpty());
  EXPECT_TRUE(sink.messages.empty());
  core::ResetJobControl();
}

// The internet fetcher's workers against a port where nothing listens: the
// first cell's failed connection ends the merge there (no question, nothing
// stored), while the other workers were fetching too; their sessions and
// limits come from the window thread, which alone reads the settings.
// The cells are planned as the merge comes to them, not the whole grid
// first: at zoom 16 over the demo picture (122 x 122 cells) the first
// fetch finds only the cache folders of the columns the workers have in
// hand, where laying out the grid had made all 122 (and held some 500 bytes
// a cell, gigabytes at zoom 18 over a few degrees, until the end or Stop).
TEST(WebTileMergeWorkers, CellsArePlannedAsTheMergeComesToThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  core::ResetJobControl();
  const QString cache = dir.path() + QStringLiteral("/cache");
  QDir().mkpath(cache);
  class FolderCountingFetcher final : public TileFetcher {
   public:
    explicit FolderCountingFetcher(QString zoomFolder) : zoomFolder_(std::move(zoomFolder)) {}
    Result Fetch(int, const QString&, const QString&, const std::atomic<bool>&) override {
      std::lock_guard<std::mutex> lock(mutex_);
      if (foldersAtFirstFetch < 0)
        foldersAtFirstFetch = int(QDir(zoomFolder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
      return Result{};  // no connection: the merge ends
    }
    std::mutex mutex_;
    QString zoomFolder_;
    int foldersAtFirstFetch = -1;
  } fetcher(cache + QStringLiteral("/16"));
  WebMergeRequest r;
  r.kind = kOpenStreetMap;
  r.zoom = 16;
  r.fetchers = 2;
  r.cacheFolder = cache;
  r.cacheMode = 1;
  r.tempParent = dir.path();
  r.servers.OpenStreetMapHost = QStringLiteral("osm.localhost:1");
  FakeMergeTarget target(500, 500, kWest, kNorth, kEast, kSouth, 0);
  testing::MergeSink sink;
  MergeWebTiles(r, target, fetcher, sink);
  EXPECT_GE(fetcher.foldersAtFirstFetch, 1);
  EXPECT_LE(fetcher.foldersAtFirstFetch, 2 * r.fetchers + 1);
  core::ResetJobControl();
}

TEST(WebTileMergeWorkers, NoConnectionOnSixWorkersEndsTheMerge) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  core::SetSettingsFilePath(dir.path() + QStringLiteral("/zvw.ini"));
  core::SaveSettingValue(QStringLiteral("DownloadTimeLimit"), QStringLiteral("20"));
  core::ResetJobControl();
  platform::testing::ClearProxyEnvironment();
  testing::MergeSink sink;
  WebMergeRequest r;
  r.kind = kOpenStreetMap;
  r.zoom = kZoom;
  r.cacheFolder = dir.path() + QStringLiteral("/cache");
  r.cacheMode = 1;
  r.fetchers = 6;
  r.tempParent = dir.path();
  r.servers.OpenStreetMapHost = QStringLiteral("127.0.0.1:9");  // the discard port: nothing answers
  QDir().mkpath(r.cacheFolder);
  FakeMergeTarget target(500, 500, kWest, kNorth, kEast, kSouth, 0);
  const std::unique_ptr<TileFetcher> fetcher = NewInternetTileFetcher(r.fetchers);
  MergeWebTiles(r, target, *fetcher, sink);
  EXPECT_TRUE(target.asked.isEmpty());
  EXPECT_EQ(target.committed.At(250, 250), 0u);
  QDirIterator it(r.cacheFolder, QDir::Files, QDirIterator::Subdirectories);
  EXPECT_FALSE(it.hasNext());
  core::ResetJobControl();
}

}  // namespace
}  // namespace imagery
