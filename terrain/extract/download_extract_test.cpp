// The download branches of map extraction end to end: zipped tiles fetched
// from servers on 127.0.0.1 (HTTP and FTP), unpacked, read into the grids,
// and kept or dropped as the cache mode says.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

#include <utility>
#include <vector>

#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/programsettings.h"
#include "platform/archive.h"
#include "platform/internet_testserver.h"
#include "terrain/internet/download.h"
#include "terrain/extract/extract.h"
#include "terrain/internet/internetservers.h"
#include "terrain/landcover/landcover.h"
#include "terrain/terraintestsupport.h"
#include "testsupport/testsupport.h"

namespace terrain {
namespace {

using platform::testing::LoopbackServer;

bool ZipFile(const QString& zipPath, const QString& memberName, const QString& source) {
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return false;
  zip_source_t* src = zip_source_file(z, QFile::encodeName(source).constData(), 0, -1);
  if (!src || zip_file_add(z, memberName.toUtf8().constData(), src, 0) < 0) {
    zip_source_free(src);
    zip_discard(z);
    return false;
  }
  return zip_close(z) == 0;
}

// The progress bar as the program's job control draws it: each percentage
// shown with the job kind it was shown for (0: hidden). Its clock moves a
// second a call, so no redraw is held back.
class BarRecorder : public core::JobUi {
 public:
  BarRecorder() { core::SetJobUi(this); }
  ~BarRecorder() override { core::SetJobUi(nullptr); }
  void ShowProgress(float value, float /*maximum*/) override { shown.push_back({core::JobState(), int(value)}); }
  double Now() override { return clock += 1; }
  int32_t ElevationGridLastRow() override { return TerrainState().ElevationGrid.height() - 1; }
  int32_t ElevationGridLastColumn() override { return TerrainState().ElevationGrid.width() - 1; }
  // The last percentage drawn for a job of this kind, -1 for none.
  int LastFor(int16_t kind) const {
    int last = -1;
    for (const auto& [k, percent] : shown)
      if (k == kind && percent > 0) last = percent;
    return last;
  }
  std::vector<std::pair<int16_t, int>> shown;
  double clock = 0;
};

// An archive of the given members, each stored from its bytes.
bool ZipMembers(const QString& zipPath, const std::vector<std::pair<const char*, QByteArray>>& members) {
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return false;
  for (const auto& [name, bytes] : members) {
    zip_source_t* src = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    if (!src || zip_file_add(z, name, src, 0) < 0) {
      zip_source_free(src);
      zip_discard(z);
      return false;
    }
  }
  return zip_close(z) == 0;
}

class DownloadExtractTest : public testing::TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    platform::testing::ClearProxyEnvironment();
    // Temporary files of the run go to a folder of this test, so leftovers show.
    oldTmp_ = qgetenv("TMPDIR");
    temp_ = Path(QStringLiteral("tmp"));
    QDir().mkpath(temp_);
    qputenv("TMPDIR", QFile::encodeName(temp_));
    core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
    core::ProgramSettings().ConnectionFlags = 3;
    core::ProgramSettings().UserAgent = QStringLiteral("Zavrel-Test");
    server_ = Path(QStringLiteral("server"));
    local_ = Path(QStringLiteral("local")) + QLatin1Char('/');
    QDir().mkpath(server_ + QStringLiteral("/srtm3"));
    QDir().mkpath(local_);
    CloseInternetSession();
  }
  void TearDown() override {
    CloseInternetSession();
    CloseFtpConnection();
    core::SetJobUi(nullptr);
    if (oldTmp_.isNull())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", oldTmp_);
    core::ResetProgramSettings();
    TerrainTest::TearDown();
  }

  void Start(LoopbackServer& server, const QString& kind) {
    QString error;
    ASSERT_TRUE(server.Start(kind, server_, Path(kind + QStringLiteral(".log")), {}, &error)) << error.toStdString();
  }

  // The server's archive of N47E009 holds a member that is no tile (not a
  // tile's length); the server is started and the settings fetch from it
  // into the local folder. url: the archive's address.
  void ServeArchiveOfACutTile(LoopbackServer& http, QString& url) {
    const QString cut = Path(QStringLiteral("cut.hgt"));
    ASSERT_TRUE(testsupport::WriteWholeFile(cut, QByteArray(1000, '\1')));
    ASSERT_TRUE(ZipFile(server_ + QStringLiteral("/srtm3/N47E009.hgt.zip"), QStringLiteral("N47E009.hgt"), cut));
    Start(http, QStringLiteral("http"));
    url = QStringLiteral("http://127.0.0.1:%1/srtm3/N47E009.hgt.zip").arg(http.Port());
    InternetSettings().SRTMinternetPath = QStringLiteral("http://127.0.0.1:%1/srtm3/").arg(http.Port());
    InternetSettings().SRTMlocalPath = local_;
  }

  ExtractionRequest Request(const QString& folder) {
    TerrainState().PendingMapRecord.CentreLongitude = 9.5f;
    TerrainState().PendingMapRecord.CentreLatitude = 47.5f;
    TerrainState().PendingMapRecord.SizeKm = 20;
    ExtractionRequest r;
    r.nx = r.ny = 80;
    r.layerTypes[0] = kLayerSrtm;
    r.layerFolders[0] = folder;
    return r;
  }

  // The grid of the map read straight from the real tile's folder.
  ElevationGrid Reference(const QString& tile) {
    InternetSettings().SRTMinternet = kLocalOnly;
    EXPECT_EQ(RunMapExtraction(Request(QFileInfo(tile).absolutePath()), jobs), ExtractionOutcome::kDone);
    return TerrainState().ElevationGrid;
  }

  static bool SameGrid(const ElevationGrid& a, const ElevationGrid& b) {
    return a.width() == b.width() && a.height() == b.height() && std::equal(a.data(), a.data() + a.size(), b.data());
  }

  // What the run left in the temporary folder: archives, tiles, partial
  // downloads, reserved temporary names.
  QStringList Leftovers() const {
    QStringList left;
    for (const QFileInfo& f :
         QDir(temp_).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
      left << f.fileName();
    return left;
  }

  QString server_, local_, temp_;
  QByteArray oldTmp_;
};

TEST_F(DownloadExtractTest, SrtmTileFetchedOverHttpIsKeptInModeOneAndDroppedInModeZero) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  ASSERT_TRUE(ZipFile(server_ + QStringLiteral("/srtm3/N47E009.hgt.zip"), QStringLiteral("N47E009.hgt"), tile));
  const ElevationGrid expected = Reference(tile);
  LoopbackServer http;
  Start(http, QStringLiteral("http"));
  InternetSettings().SRTMinternetPath = QStringLiteral("http://127.0.0.1:%1/srtm3").arg(http.Port());

  // Mode 1: the layer's folder is the local SRTM folder; the tile stays there.
  InternetSettings().SRTMinternet = kFetchAndKeep;
  InternetSettings().SRTMlocalPath = local_;
  {
    // After the fetch the bar counts the tile's rows to the end again (it
    // stopped at 80 %, 80 rows against the download's 100).
    BarRecorder bar;
    EXPECT_EQ(RunMapExtraction(Request(local_), jobs), ExtractionOutcome::kDone);
    EXPECT_EQ(bar.LastFor(14), 100) << ::testing::PrintToString(bar.shown);
    EXPECT_EQ(bar.shown.back().second, 0);
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(SameGrid(TerrainState().ElevationGrid, expected));
  EXPECT_EQ(testsupport::ReadWholeFile(local_ + QStringLiteral("N47E009.hgt")), testsupport::ReadWholeFile(tile));
  EXPECT_TRUE(http.Log().contains(QStringLiteral("GET /srtm3/N47E009.hgt.zip UA=Zavrel-Test")));
  EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(QLatin1Char(' ')).toStdString();

  // A second run finds the kept tile and fetches nothing.
  const int fetches = http.Log().count(QStringLiteral("GET "));
  EXPECT_EQ(RunMapExtraction(Request(local_), jobs), ExtractionOutcome::kDone);
  EXPECT_EQ(http.Log().count(QStringLiteral("GET ")), fetches);

  // Mode 0: fetched into the temporary folder, read, and nothing is left behind.
  InternetSettings().SRTMinternet = kFetchNoKeep;
  InternetSettings().SRTMlocalPath.clear();
  const QString empty = Path(QStringLiteral("emptylayer"));
  QDir().mkpath(empty);
  EXPECT_EQ(RunMapExtraction(Request(empty), jobs), ExtractionOutcome::kDone);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(SameGrid(TerrainState().ElevationGrid, expected));
  EXPECT_EQ(http.Log().count(QStringLiteral("GET ")), fetches + 1);
  EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(QDir(empty).isEmpty());
}

TEST_F(DownloadExtractTest, SrtmTileMissingOnTheServerIsAMissingTileAndLeavesNothing) {
  LoopbackServer http;
  Start(http, QStringLiteral("http"));
  InternetSettings().SRTMinternetPath = QStringLiteral("http://127.0.0.1:%1/srtm3/").arg(http.Port());
  InternetSettings().SRTMinternet = kFetchAndKeep;
  InternetSettings().SRTMlocalPath = local_;
  EXPECT_EQ(RunMapExtraction(Request(local_), jobs), ExtractionOutcome::kDone);
  ASSERT_EQ(messages.size(), 1) << "the missing-tile question";
  EXPECT_TRUE(messages[0].contains(QStringLiteral("n47e009")));
  EXPECT_TRUE(QDir(local_).isEmpty());
  EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(QLatin1Char(' ')).toStdString();
}

// A server that answers with an error, an error page under the archive's
// name, or nothing, or a server that cannot be reached: the missing-tile
// question names the address asked and what came back, where it named only
// the local file, as if the server had no such tile.
TEST_F(DownloadExtractTest, TheMissingTileQuestionSaysWhatTheServerAnswered) {
  LoopbackServer http;
  Start(http, QStringLiteral("http"));
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const QString closed = QStringLiteral("http://127.0.0.1:%1/srtm3/").arg(probe.serverPort());
  probe.close();
  const QString served = QStringLiteral("http://127.0.0.1:%1/srtm3/").arg(http.Port());
  const QString archive = server_ + QStringLiteral("/srtm3/N47E009.hgt.zip");
  struct Case {
    const char* name;
    const char* answer;  // null: no file on the server
    QString folder;
    QString says;  // besides the address
  } cases[] = {
      {"not there", nullptr, served, QStringLiteral("404")},
      {"error page", "<html><body>Service unavailable</body></html>", served,
       QString::fromUtf8("پاسخ سرور از نوع فایل مورد انتظار نیست")},
      {"empty", "", served, QString::fromUtf8("پاسخ خالی است")},
      {"no server", nullptr, closed, QString()},
  };
  InternetSettings().SRTMinternet = kFetchAndKeep;
  InternetSettings().SRTMlocalPath = local_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(archive);
    if (c.answer) {
      ASSERT_TRUE(testsupport::WriteWholeFile(archive, QByteArray(c.answer)));
    }
    InternetSettings().SRTMinternetPath = c.folder;
    messages.clear();
    EXPECT_EQ(RunMapExtraction(Request(local_), jobs), ExtractionOutcome::kDone);
    ASSERT_EQ(messages.size(), 1) << "the missing-tile question";
    EXPECT_TRUE(messages[0].contains(QStringLiteral("n47e009")));
    EXPECT_TRUE(messages[0].contains(c.folder + QStringLiteral("N47E009.hgt.zip: ")) && messages[0].contains(c.says))
        << messages[0].toStdString();
    EXPECT_TRUE(QDir(local_).isEmpty());
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(QLatin1Char(' ')).toStdString();
  }
}

// The server's archive of the tile is cut short: the missing-tile question
// says why, naming what was fetched by its address, not the temporary file
// it was kept in meanwhile, which is gone by the time the question shows.
TEST_F(DownloadExtractTest, SrtmArchiveFromTheServerThatCannotBeUnpackedIsNamedByItsAddress) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  const QString zip = server_ + QStringLiteral("/srtm3/N47E009.hgt.zip");
  ASSERT_TRUE(ZipFile(zip, QStringLiteral("N47E009.hgt"), tile));
  ASSERT_TRUE(QFile::resize(zip, QFileInfo(zip).size() / 2));
  LoopbackServer http;
  Start(http, QStringLiteral("http"));
  InternetSettings().SRTMinternetPath = QStringLiteral("http://127.0.0.1:%1/srtm3/").arg(http.Port());
  InternetSettings().SRTMinternet = kFetchAndKeep;
  InternetSettings().SRTMlocalPath = local_;
  EXPECT_EQ(RunMapExtraction(Request(local_), jobs), ExtractionOutcome::kDone);
  ASSERT_EQ(messages.size(), 1) << "the missing-tile question";
  const QString url = QStringLiteral("http://127.0.0.1:%1/srtm3/N47E009.hgt.zip").arg(http.Port());
  EXPECT_TRUE(messages[0].contains(url)) << messages[0].toStdString();
  EXPECT_FALSE(messages[0].contains(temp_)) << messages[0].toStdString();
  EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(QLatin1Char(' ')).toStdString();
}

// The server's archive holds a member that is no tile (not a tile's length):
// the missing-tile question names the archive by its address and the member
// and says why, kept or not, where the tile was left a hole without a word.
TEST_F(DownloadExtractTest, AFetchedArchiveWhoseMemberIsNoTileIsAskedAboutByItsAddress) {
  LoopbackServer http;
  QString url;
  ServeArchiveOfACutTile(http, url);
  if (HasFatalFailure()) return;
  for (const int16_t mode : {kFetchAndKeep, kFetchNoKeep}) {
    SCOPED_TRACE(mode);
    InternetSettings().SRTMinternet = mode;
    messages.clear();
    EXPECT_EQ(RunMapExtraction(Request(local_), jobs), ExtractionOutcome::kDone);
    ASSERT_EQ(messages.size(), 1) << "the missing-tile question";
    EXPECT_TRUE(messages[0].contains(url + QStringLiteral(": N47E009.hgt: ") +
                                     QString::fromUtf8("فایل هست ولی خوانده نشد")))
        << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(temp_)) << messages[0].toStdString();
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(QLatin1Char(' ')).toStdString();
    QDir(local_).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(local_));
  }
}

// A server folder typed with a login ("user:password@host"): the missing-tile
// question names the archive by its address without the password, the user
// name kept, whether the server had no such archive, sent one cut short or
// one whose member is no tile.
TEST_F(DownloadExtractTest, TheMissingTileQuestionNamesTheServerWithoutItsPassword) {
  LoopbackServer http;
  Start(http, QStringLiteral("http"));
  const QString zip = server_ + QStringLiteral("/srtm3/N47E009.hgt.zip");
  const QString cut = Path(QStringLiteral("cut.hgt"));
  ASSERT_TRUE(testsupport::WriteWholeFile(cut, QByteArray(1000, '\1')));
  const struct {
    const char* name;
    bool served, cutShort;
  } cases[] = {{"not there", false, false}, {"cut short", true, true}, {"member no tile", true, false}};
  InternetSettings().SRTMinternetPath = QStringLiteral("http://planner:secret@127.0.0.1:%1/srtm3/").arg(http.Port());
  InternetSettings().SRTMinternet = kFetchAndKeep;
  InternetSettings().SRTMlocalPath = local_;
  const QString shown = QStringLiteral("http://planner@127.0.0.1:%1/srtm3/N47E009.hgt.zip").arg(http.Port());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(zip);
    if (c.served) ASSERT_TRUE(ZipFile(zip, QStringLiteral("N47E009.hgt"), cut));
    if (c.cutShort) ASSERT_TRUE(QFile::resize(zip, QFileInfo(zip).size() / 2));
    messages.clear();
    EXPECT_EQ(RunMapExtraction(Request(local_), jobs), ExtractionOutcome::kDone);
    ASSERT_EQ(messages.size(), 1) << "the missing-tile question";
    EXPECT_TRUE(messages[0].contains(shown)) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(QStringLiteral("secret"))) << messages[0].toStdString();
  }
}

// Kept mode: a fetched tile that could not be read is not kept in the local
// folder, so Retry fetches it again and the question again names the
// address; the kept copy had been read on every later run (and named on
// Retry) in place of the server's tile.
TEST_F(DownloadExtractTest, AFetchedTileThatCannotBeReadIsNotKeptSoRetryFetchesItAgain) {
  LoopbackServer http;
  QString url;
  ServeArchiveOfACutTile(http, url);
  if (HasFatalFailure()) return;
  InternetSettings().SRTMinternet = kFetchAndKeep;
  // Retry at the first question, Ignore at the second.
  core::SetMessageSink([this](const QString& prompt, int32_t) {
    messages << prompt;
    return static_cast<int32_t>(messages.size() == 1 ? core::vbRetry : core::vbIgnore);
  });
  EXPECT_EQ(RunMapExtraction(Request(local_), jobs), ExtractionOutcome::kDone);
  ASSERT_EQ(messages.size(), 2);
  for (const QString& m : messages) EXPECT_TRUE(m.contains(url + QStringLiteral(": N47E009.hgt: "))) << m.toStdString();
  EXPECT_TRUE(QDir(local_).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(QLatin1Char(' ')).toStdString();
}

TEST_F(DownloadExtractTest, SrtmTileFetchedOverFtpThroughTheSharedConnection) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  ASSERT_TRUE(ZipFile(server_ + QStringLiteral("/srtm3/N47E009.hgt.zip"), QStringLiteral("srtm3/N47E009.hgt"), tile));
  const ElevationGrid expected = Reference(tile);
  LoopbackServer ftp;
  Start(ftp, QStringLiteral("ftp"));
  InternetSettings().SRTMinternetPath = QStringLiteral("ftp://127.0.0.1:%1/srtm3/").arg(ftp.Port());
  InternetSettings().SRTMinternet = kFetchAndKeep;
  InternetSettings().SRTMlocalPath = local_;
  for (const int16_t flags : {int16_t(kPassiveFtp), int16_t(kPassiveFtp | kDirectFtp)}) {
    SCOPED_TRACE(flags);
    QFile::remove(local_ + QStringLiteral("N47E009.hgt"));
    core::ProgramSettings().ConnectionFlags = flags;
    EXPECT_EQ(RunMapExtraction(Request(local_), jobs), ExtractionOutcome::kDone);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(SameGrid(TerrainState().ElevationGrid, expected));
    EXPECT_TRUE(QFile::exists(local_ + QStringLiteral("N47E009.hgt")));
    EXPECT_FALSE(FtpConnectionOpen()) << "the end of the extraction job closes the FTP connection";
  }
  EXPECT_EQ(ftp.Log().count(QStringLiteral("RETR N47E009.hgt.zip")), 2);
}

TEST_F(DownloadExtractTest, LandCoverTileFetchedOverHttpFillsTheGrid) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  const ElevationGrid expected = Reference(tile);
  ASSERT_FALSE(expected.empty());
  // A 121 x 121 tile of class 7.
  const QString lcv = Path(QStringLiteral("N47E009.lcv"));
  ASSERT_TRUE(testsupport::WriteWholeFile(lcv, QByteArray(121 * 121, char(7))));
  ASSERT_TRUE(ZipFile(server_ + QStringLiteral("/N47E009.lcv.zip"), QStringLiteral("N47E009.lcv"), lcv));
  QFile::remove(lcv);
  LoopbackServer http;
  Start(http, QStringLiteral("http"));
  BindDownloadServices();
  TerrainState().UseLandCover = -1;
  TerrainState().LandCoverFile = Path(QStringLiteral("tiles")) + QStringLiteral("/*.lcv");
  QDir().mkpath(Path(QStringLiteral("tiles")));
  InternetSettings().LCVinternetPath = QStringLiteral("http://127.0.0.1:%1").arg(http.Port());
  InternetSettings().LCVinternet = kFetchAndKeep;
  InternetSettings().LCVlocalPath = local_;
  {
    // After the fetch the bar counts tiles again: 1 of 1 is full (it was 1 %,
    // one tile against the download's 100).
    BarRecorder bar;
    EXPECT_TRUE(LoadLandCover(jobs));
    EXPECT_EQ(bar.LastFor(5), 100) << ::testing::PrintToString(bar.shown);
    EXPECT_EQ(bar.shown.back().second, 0);
  }
  const LandCoverGrid& grid = TerrainState().LandCoverGrid;
  ASSERT_EQ(grid.width(), expected.width());
  EXPECT_TRUE(std::all_of(grid.data(), grid.data() + grid.size(), [](uint8_t c) { return c == 7; }));
  EXPECT_TRUE(QFile::exists(local_ + QStringLiteral("N47E009.lcv")));
  EXPECT_TRUE(http.Log().contains(QStringLiteral("GET /N47E009.lcv.zip")));
  EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(QLatin1Char(' ')).toStdString();
}

// A land-cover tile's archive may hold more than the tile: a member under
// another tile's name (here one of class 3 over the held tile of class 5),
// other files. Only the tile itself is unpacked, kept in the local folder or
// read from the run's temporary folder; the held tile and the folders stay
// as they were.
TEST_F(DownloadExtractTest, LandCoverArchiveUnpacksOnlyTheTileItWasFetchedFor) {
  ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
  ASSERT_FALSE(Reference(tile).empty());  // the map over the tile
  ASSERT_TRUE(ZipMembers(server_ + QStringLiteral("/N47E009.lcv.zip"),
                         {{"N47E009.lcv", QByteArray(121 * 121, char(7))},
                          {"more/N47E010.lcv", QByteArray(121 * 121, char(3))},
                          {"readme.txt", "not a tile"}}));
  LoopbackServer http;
  Start(http, QStringLiteral("http"));
  BindDownloadServices();
  TerrainState().UseLandCover = -1;
  TerrainState().LandCoverFile = Path(QStringLiteral("tiles")) + QStringLiteral("/*.lcv");
  QDir().mkpath(Path(QStringLiteral("tiles")));
  InternetSettings().LCVinternetPath = QStringLiteral("http://127.0.0.1:%1").arg(http.Port());
  InternetSettings().LCVlocalPath = local_;
  const QByteArray held(121 * 121, char(5));
  for (const int16_t mode : {kFetchAndKeep, kFetchNoKeep}) {
    SCOPED_TRACE(mode);
    InternetSettings().LCVinternet = mode;
    const QString into = mode == kFetchAndKeep ? local_ : temp_ + QLatin1Char('/');
    QDir(local_).removeRecursively();
    QDir().mkpath(local_);
    ASSERT_TRUE(testsupport::WriteWholeFile(local_ + QStringLiteral("N47E010.lcv"), held));
    ASSERT_TRUE(testsupport::WriteWholeFile(temp_ + QStringLiteral("/N47E010.lcv"), held));
    EXPECT_TRUE(LoadLandCover(jobs));
    const LandCoverGrid& grid = TerrainState().LandCoverGrid;
    ASSERT_GT(grid.size(), 0u);
    EXPECT_TRUE(std::all_of(grid.data(), grid.data() + grid.size(), [](uint8_t c) { return c == 7; }));
    EXPECT_TRUE(testsupport::ReadWholeFile(local_ + QStringLiteral("N47E010.lcv")) == held) << "replaced";
    EXPECT_TRUE(testsupport::ReadWholeFile(temp_ + QStringLiteral("/N47E010.lcv")) == held) << "replaced";
    EXPECT_FALSE(QFile::exists(into + QStringLiteral("readme.txt")));
    EXPECT_TRUE(QFile::exists(into + QStringLiteral("N47E009.lcv")));
    QFile::remove(into + QStringLiteral("N47E009.lcv"));
  }
}

}  // namespace
}  // namespace terrain
