#include "imagery/sheetmerge.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/jobs.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "geodesy/geodesystate.h"
#include "geodesy/utm.h"
#include "imagery/fakemergetarget.h"
#include "imagery/tileimage.h"
#include "imagery/tilefixtures.h"
#include "platform/internet_testserver.h"
#include "terrain/internet/download.h"

namespace imagery {
namespace {

using testing::FakeMergeTarget;

// The picture of the sheet walk: 45.1 to 45.6 N, 75.9 to 75.2 W.
FakeMergeTarget Ottawa() { return FakeMergeTarget(350, 250, -75.9f, 45.6f, -75.2f, 45.1f, 0); }

class SheetMergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    platform::testing::ClearProxyEnvironment();
    core::SetSettingsFilePath(dir_.path() + QStringLiteral("/zvw.ini"));
    core::ResetJobControl();
    root_ = dir_.path() + QStringLiteral("/served");
    cache_ = dir_.path() + QStringLiteral("/cache");
    QDir().mkpath(root_);
    QDir().mkpath(cache_);
    // Sheet 031g05 (45.25..45.5 N, 76..75.5 W) as the server keeps it: a
    // zip holding a GeoTIFF of one colour.
    const QString tif = dir_.path() + QStringLiteral("/toporama_031g05.tif");
    ASSERT_TRUE(testing::WriteFileMakingFolders(
        tif, testing::MakePicture(200, 100, [](int, int) { return 0x20C040u; }, FIF_TIFF)));
    const QString zip = root_ + QStringLiteral("/pub/nrcan_rncan/raster/toporama/50k_geo_tif/031/g/toporama_031g05_geo.zip");
    QDir().mkpath(QFileInfo(zip).path());
    ASSERT_TRUE(platform::testing::RunToEnd(
        platform::testing::TestPython(),
        {QStringLiteral("-c"), QStringLiteral("import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], 'w'); "
                                              "z.write(sys.argv[2], 'toporama_031g05.tif'); "
                                              "z.writestr('readme.txt', 'x'); z.close()"),
         zip, tif},
        30000));
    QString error;
    ASSERT_TRUE(server_.Start(QStringLiteral("http"), root_, dir_.path() + QStringLiteral("/requests.log"), {}, &error))
        << error.toStdString();
  }
  void TearDown() override { core::ResetJobControl(); }

  SheetMergeRequest Request(int16_t kind, int16_t cacheMode) {
    SheetMergeRequest r;
    r.kind = kind;
    r.cacheFolder = cache_;
    r.cacheMode = cacheMode;
    r.host = QStringLiteral("127.0.0.1:%1").arg(server_.Port());
    r.tempParent = dir_.path();
    r.download = [this](const QString& url, const QString& path, const QString& caption, core::JobSink& sink,
                        QString* why) {
      ++downloads_;
      return terrain::DownloadFile(url, path, caption, false, false, false, sink, nullptr, why);
    };
    return r;
  }

  QStringList Requests() const {
    QStringList paths;
    for (const QString& line : server_.Log().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      paths << line.section(QLatin1Char(' '), 1, 1).section(QLatin1Char('/'), -1);
    return paths;
  }

  QTemporaryDir dir_;
  QString root_, cache_;
  int downloads_ = 0;
  platform::testing::LoopbackServer server_;
  testing::MergeSink job_;
};

TEST_F(SheetMergeTest, TheWalkFetchesEverySheetOverThePictureAndPastesWhatCame) {
  FakeMergeTarget target = Ottawa();
  MergeToporamaSheets(Request(1, 1), target, job_);
  QStringList expected;
  for (const char* sheet : {"031g04", "031g03", "031g05", "031g06", "031g12", "031g11"})
    expected << QStringLiteral("toporama_%1_geo.zip").arg(QLatin1String(sheet));
  EXPECT_EQ(Requests(), expected);
  EXPECT_EQ(target.asked, QStringList{QStringLiteral("Toporama")});
  // The sheet's colour inside its bounds (45.375 N, 75.7 W), black outside (45.2 N).
  const uint32_t inside = target.box.At(101, 113);
  EXPECT_NEAR(int(inside >> 8 & 0xFF), 0xC0, 4);
  EXPECT_NEAR(int(inside >> 16 & 0xFF), 0x20, 4);
  EXPECT_EQ(target.box.At(101, 200), 0u);
  // Stored converted, in its series folder; nothing left in the temporary folder.
  EXPECT_TRUE(QFile::exists(cache_ + QStringLiteral("/images/b50k/03/031g05.jpg")));
  EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("zvsheets-*")}, QDir::AllEntries).size(), 0);
  // A second run reads the cache alone for that sheet.
  QFile::remove(dir_.path() + QStringLiteral("/requests.log"));
  FakeMergeTarget again = Ottawa();
  MergeToporamaSheets(Request(1, 1), again, job_);
  EXPECT_FALSE(Requests().contains(QStringLiteral("toporama_031g05_geo.zip")));
  EXPECT_EQ(again.box.At(101, 113), target.box.At(101, 113));
}

// A server that gives no sheet (a wrong address answers 404 for each, a
// wrong server an error page, a damaged store archives cut short): the merge says how many sheets it used and
// names the first sheet's address and what came back, where it asked to
// keep an unchanged picture without a word of the server. A merge that got
// some sheets asks to keep them as before.
TEST_F(SheetMergeTest, AMergeThatCouldFetchNoSheetNamesTheFirstAddressAndWhy) {
  const QString zip = root_ + QStringLiteral("/pub/nrcan_rncan/raster/toporama/50k_geo_tif/031/g/toporama_031g05_geo.zip");
  const QString first = QStringLiteral("127.0.0.1:%1/pub/nrcan_rncan/raster/toporama/50k_geo_tif/031/g/"
                                       "toporama_031g04_geo.zip: ")
                            .arg(server_.Port());
  struct Case {
    const char* answer;  // null: no sheet on the server
    QString says;
  } cases[] = {{nullptr, QStringLiteral("404")},
               {"<html>500</html>", terrain::UnexpectedAnswerText()},
               // An archive cut short: it holds no sheet picture.
               {"PK\x03\x04\x14", terrain::UnexpectedAnswerText()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says.toStdString());
    QFile::remove(zip);
    for (const char* sheet : {"04", "03", "05", "06", "12", "11"}) {
      if (!c.answer) break;
      ASSERT_TRUE(testing::WriteFileMakingFolders(
          QFileInfo(zip).path() + QStringLiteral("/toporama_031g%1_geo.zip").arg(QLatin1String(sheet)), c.answer));
    }
    job_.messages.clear();
    FakeMergeTarget target = Ottawa();
    MergeToporamaSheets(Request(1, 0), target, job_);
    EXPECT_TRUE(target.asked.isEmpty());
    ASSERT_EQ(job_.messages.size(), 1u);
    const QString& told = job_.messages[0];
    EXPECT_TRUE(told.startsWith(QStringLiteral("0 "))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral(" 6 "))) << told.toStdString();
    // Ended as a failure, not as completed: its first line on the status line.
    EXPECT_TRUE(job_.stopped);
    ASSERT_FALSE(job_.statusTexts.empty());
    EXPECT_EQ(job_.statusTexts.back(), told.section(QStringLiteral("\r\n"), 0, 0));
    EXPECT_TRUE(told.contains(first) && told.contains(c.says)) << told.toStdString();
    EXPECT_EQ(target.box.At(101, 113), 0u);
  }
}

// A sheet server reached with a login ("user:password@host"): the first
// failed sheet is named without the password, the user name kept, whether
// the server had no sheet or sent an archive that holds none.
TEST_F(SheetMergeTest, TheFailedSheetNamedInTheMessageHasNoPassword) {
  const QString folder = root_ + QStringLiteral("/pub/nrcan_rncan/raster/toporama/50k_geo_tif/031/g/");
  for (const char* answer : {static_cast<const char*>(nullptr), "PK\x03\x04\x14"}) {
    SCOPED_TRACE(answer ? "an archive cut short" : "no sheet");
    for (const char* sheet : {"04", "03", "05", "06", "12", "11"}) {
      const QString zip = folder + QStringLiteral("toporama_031g%1_geo.zip").arg(QLatin1String(sheet));
      QFile::remove(zip);
      if (answer) ASSERT_TRUE(testing::WriteFileMakingFolders(zip, answer));
    }
    job_.messages.clear();
    SheetMergeRequest r = Request(1, 0);
    r.host = QStringLiteral("planner:secret@127.0.0.1:%1").arg(server_.Port());
    FakeMergeTarget target = Ottawa();
    MergeToporamaSheets(r, target, job_);
    ASSERT_EQ(job_.messages.size(), 1u);
    const QString& told = job_.messages[0];
    EXPECT_TRUE(told.contains(QStringLiteral("http://planner@127.0.0.1:%1/pub/nrcan_rncan/raster/toporama/50k_geo_tif/"
                                             "031/g/toporama_031g04_geo.zip: ")
                                  .arg(server_.Port())))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("secret"))) << told.toStdString();
  }
}

// No temporary folder can be made for the sheets (its parent is a file): the
// merge fetches nothing, asks nothing and ends as a failure, its last status
// saying that the merge failed, where it ended as completed.
TEST_F(SheetMergeTest, AMergeWithoutItsTemporaryFolderFails) {
  SheetMergeRequest r = Request(1, 1);
  r.tempParent = dir_.path() + QStringLiteral("/not-a-folder");
  ASSERT_TRUE(testing::WriteFileMakingFolders(r.tempParent, QByteArray("x")));
  FakeMergeTarget target = Ottawa();
  MergeToporamaSheets(r, target, job_);
  EXPECT_TRUE(target.asked.isEmpty());
  EXPECT_EQ(downloads_, 0);
  EXPECT_FALSE(job_.running);
  EXPECT_TRUE(job_.stopped);
  ASSERT_FALSE(job_.statusTexts.empty());
  EXPECT_EQ(job_.statusTexts.back(), QString::fromUtf8("\u062E\u0637\u0627 \u062F\u0631 \u0627\u062F\u063A\u0627\u0645 "
                                                       "\u062A\u0635\u0627\u0648\u06CC\u0631"));
}

// With the sheet index asked for, a merge that could fetch no sheet still
// labels every sheet over the picture, as after any merge, says how many
// sheets it used with the first address and why, and asks to keep the
// labels; it drew nothing and asked nothing, the index dropped with the
// sheets.
TEST_F(SheetMergeTest, TheIndexIsDrawnWhenNoSheetCouldBeFetched) {
  QFile::remove(root_ + QStringLiteral("/pub/nrcan_rncan/raster/toporama/50k_geo_tif/031/g/toporama_031g05_geo.zip"));
  SheetMergeRequest r = Request(1, 0);
  r.drawIndex = true;
  FakeMergeTarget target = Ottawa();
  MergeToporamaSheets(r, target, job_);
  EXPECT_EQ(target.drawn.filter(QStringLiteral("text ")).size(), 6);
  EXPECT_TRUE(target.drawn.contains(QStringLiteral("text -1 164 031g05")));
  ASSERT_EQ(job_.messages.size(), 1u);
  const QString& told = job_.messages[0];
  EXPECT_TRUE(told.startsWith(QStringLiteral("0 "))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("toporama_031g04_geo.zip: ")) && told.contains(QStringLiteral("404")))
      << told.toStdString();
  // Not said unchanged: the labels are on it.
  EXPECT_FALSE(told.contains(QString::fromUtf8("تغییری نکرد"))) << told.toStdString();
  EXPECT_EQ(target.asked.size(), 1);
  EXPECT_EQ(target.box.At(101, 113), 0u);
}

// A picture with no sheet over it (a map outside Canada, the demo's among
// them) is said so, before the picture becomes the job's, and nothing is
// asked, with or without the index; the walk passed every cell over in
// silence and asked whether to keep the unchanged picture.
TEST_F(SheetMergeTest, APictureOutsideTheSheetsIsSaidSoAndNothingIsAsked) {
  for (const bool index : {false, true}) {
    SheetMergeRequest r = Request(1, 0);
    r.drawIndex = index;
    testing::MergeSink told;
    FakeMergeTarget demo(500, 500, 9.167316f, 47.67497f, 9.832684f, 47.22503f, 0x123456);
    MergeToporamaSheets(r, demo, told);
    EXPECT_TRUE(demo.asked.isEmpty()) << index;
    EXPECT_EQ(demo.becameTarget, 0) << index;
    EXPECT_EQ(told.messages.size(), 1u) << index;
    EXPECT_TRUE(demo.drawn.isEmpty()) << index;
  }
  EXPECT_EQ(downloads_, 0);
  // A picture reaching into the sheets is walked as before.
  FakeMergeTarget edge(100, 100, -54.0f, 47.5f, -52.0f, 47.0f, 0);
  MergeToporamaSheets(Request(0, 0), edge, job_);
  EXPECT_TRUE(job_.messages.empty());
  EXPECT_EQ(edge.asked.size(), 1);
}

TEST_F(SheetMergeTest, MapAreasAndCacheOnlyNeverDownload) {
  for (const auto& [kind, mode] : {std::pair<int16_t, int16_t>{0, 0}, {1, 2}, {2, 2}}) {
    FakeMergeTarget target = Ottawa();
    MergeToporamaSheets(Request(kind, mode), target, job_);
    EXPECT_EQ(target.asked.size(), 1) << kind << "/" << mode;
    EXPECT_EQ(target.box.At(101, 113), 0u);
  }
  EXPECT_EQ(downloads_, 0);
  EXPECT_TRUE(Requests().isEmpty());
}

TEST_F(SheetMergeTest, TheIndexLabelsEachSheetAtItsSouthWestCorner) {
  SheetMergeRequest r = Request(1, 2);
  r.drawIndex = true;
  FakeMergeTarget target = Ottawa();
  MergeToporamaSheets(r, target, job_);
  // 031g05's corner (45.25 N, 76 W) lies west of the picture: x = -1.
  // y: 45.25 N is row 174.3 of 250 -> 174, less the label's height 10.
  EXPECT_TRUE(target.drawn.contains(QStringLiteral("box -1 164 35 174 ffff00")));
  EXPECT_TRUE(target.drawn.contains(QStringLiteral("line 35 174 45 174 ffff00")));
  EXPECT_TRUE(target.drawn.contains(QStringLiteral("line -1 164 -1 154 ffff00")));
  EXPECT_TRUE(target.drawn.contains(QStringLiteral("text -1 164 031g05")));
  EXPECT_EQ(target.drawn.filter(QStringLiteral("text ")).size(), 6);
}

TEST(SheetTiff, HeaderIsCheckedBeforeDecoding) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/s.tif");
  const QByteArray tiff = testing::MakePicture(200, 100, [](int, int) { return 0x123456u; }, FIF_TIFF);
  ASSERT_TRUE(testing::WriteFileMakingFolders(path, tiff));
  EXPECT_TRUE(TiffSizeIsSafe(path));
  // The first directory's ImageWidth made 60000 (a LONG or SHORT value field).
  QByteArray wide = tiff;
  const qsizetype ifd = qsizetype(uint8_t(wide[4]) | uint8_t(wide[5]) << 8 | uint8_t(wide[6]) << 16);
  const int count = uint8_t(wide[ifd]) | uint8_t(wide[ifd + 1]) << 8;
  for (int e = 0; e < count; ++e) {
    const qsizetype at = ifd + 2 + 12 * e;
    if (uint8_t(wide[at]) == 0 && uint8_t(wide[at + 1]) == 1) {  // tag 256
      wide[at + 8] = char(0x60), wide[at + 9] = char(0xEA), wide[at + 10] = 0, wide[at + 11] = 0;
    }
  }
  ASSERT_TRUE(testing::WriteFileMakingFolders(path, wide));
  EXPECT_FALSE(TiffSizeIsSafe(path));
  ASSERT_TRUE(testing::WriteFileMakingFolders(path, tiff.left(10)));
  EXPECT_FALSE(TiffSizeIsSafe(path));
  ASSERT_TRUE(testing::WriteFileMakingFolders(path, "<html>not found</html>"));
  EXPECT_FALSE(TiffSizeIsSafe(path));
}

TEST_F(SheetMergeTest, SheetsArePlacedByTheirBoundsAndOrthoimagesByUtm) {
  // 031g05 (45.25..45.5 N, 76..75.5 W) as a 1001 x 1001 picture, red in its
  // five westmost columns, blue elsewhere, in the cache of both series; the
  // target is exactly the sheet.
  const QByteArray sheet = testing::MakePicture(1001, 1001, [](int x, int) { return x < 5 ? 0xFF0000u : 0x0000FFu; });
  ASSERT_TRUE(testing::WriteFileMakingFolders(cache_ + QStringLiteral("/images/b50k/03/031g05.jpg"), sheet));
  ASSERT_TRUE(testing::WriteFileMakingFolders(cache_ + QStringLiteral("/orthoimages/o50k/03/031g05.jpg"), sheet));
  QString utm = QStringLiteral("UTM");
  geodesy::SelectCoordinateSystem(utm);  // as start-up does
  const auto merge = [this](int16_t kind) {
    FakeMergeTarget target(100, 100, -76.0f, 45.5f, -75.5f, 45.25f, 0);
    MergeToporamaSheets(Request(kind, 2), target, job_);
    return target;
  };
  // Geographic: the north-west corner is the sheet's pixel (0, 0).
  const FakeMergeTarget topo = merge(1);
  EXPECT_EQ(topo.box.At(1, 1), 0xFF0000u);
  EXPECT_EQ(topo.box.At(1, 100), 0xFF0000u);
  // UTM: the sheet's west edge leans (1 degree west of zone 18's meridian
  // a point moves about 350 m east from 45.25 to 45.5 N, 9 of 1000 pixels):
  // the south-west corner is the westmost point, the north-west one lies
  // inside the blue.
  const FakeMergeTarget ortho = merge(2);
  EXPECT_EQ(ortho.box.At(1, 100), 0xFF0000u);
  EXPECT_EQ(ortho.box.At(1, 1), 0x0000FFu);
  geodesy::ResetGeodesyState();
}

TEST_F(SheetMergeTest, ArchivePaths) {
  EXPECT_EQ(SheetArchivePath(1, QStringLiteral("031g05.gif")),
            QStringLiteral("/pub/nrcan_rncan/raster/toporama/50k_geo_tif/031/g/toporama_031g05_geo.zip"));
  EXPECT_EQ(SheetArchivePath(2, QStringLiteral("031g05.gif")),
            QStringLiteral("/pub/nrcan_rncan/image/canimage/50k/031/g/canimage_031g05_tif.zip"));
  EXPECT_EQ(SheetLongitudeStep(1, 67.75), 0.5);
  EXPECT_EQ(SheetLongitudeStep(1, 68), 1);
  EXPECT_EQ(SheetLongitudeStep(0, 80), 8);
}

}  // namespace
}  // namespace imagery
