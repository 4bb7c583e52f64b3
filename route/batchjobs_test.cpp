// The batch runner over the real SRTM tile N47E009 (skipped without it), with
// no window at all: what a job file leads to, record by record (the pictures
// it writes, their logs), and the exit status of a run.
#include "route/batchjobs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <tuple>

#include <gtest/gtest.h>
#include <zip.h>

#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "network/antenna.h"
#include "network/networkstate.h"
#include "network/unitvalues.h"
#include "pictures/colorscales.h"
#include "pictures/pictureset.h"
#include "pictures/ports.h"
#include "platform/termination.h"
#include "radiolink/linkstate.h"
#include "radiolink/linkbudget.h"
#include "route/batchjoblog.h"
#include "route/ports.h"
#include "studies/polarcoverage.h"
#include "studies/studystate.h"
#include "terrain/internet/internetservers.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/ports.h"
#include "terrain/profilestate.h"
#include "terrain/terrainstate.h"
#include "route/batchtestrecord.h"
#include "testsupport/fifo.h"
#include "testsupport/runningcopy.h"
#include "testsupport/testsupport.h"

namespace route {
namespace {

constexpr int64_t kThread = 4242;

class BatchJobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
    core::SetProgramFolderForTests(dir.path());
    core::ResetJobControl();
    core::ResetProgramSettings();
    pictures::ResetColorScales();
    network::ResetNetworkState();
    network::ResetAntennaCache();
    terrain::ResetTerrainState();
    terrain::ResetProfileState();
    // The land heights as start-up loads them (no land-height file: the
    // built-in table), which the engines read as they stand: left unfilled,
    // every class's clutter was 0 m.
    terrain::ResetLandCoverTable();
    terrain::LoadLandHeightsAtStart();
    radiolink::ResetLinkState();
    studies::ResetStudyState();
    radiolink::UnitRadioValues().AntennaHeight = [](int16_t net, int16_t unit) {
      return network::GetUnitAntennaHeight(net, unit);
    };
    radiolink::UnitRadioValues().LineLoss = [](int16_t net, int16_t unit) {
      return network::GetUnitLineLoss(net, unit);
    };
    core::ProgramSettings().PngTransparency = 255;  // the setting's default: opaque colours
    added = pictures::Pictures().AddAddedListener([this](pictures::Picture&) { ++programPictures; });
    core::SetJobUi(&programJobs);
    stamp.clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(6, 7, 8), Qt::LocalTime); };
    stamp.threadId = kThread;
  }
  void TearDown() override {
    core::SetJobUi(nullptr);
    pictures::Pictures().RemoveListener(added);
    RoutePorts() = Ports{};
    radiolink::UnitRadioValues() = radiolink::UnitRadioSources{};
    core::SetProgramFolderForTests(QString());
    core::ResetJobControl();
    core::ResetProgramSettings();
    network::ResetNetworkState();
    terrain::ResetTerrainState();
    radiolink::ResetLinkState();
    studies::ResetStudyState();
  }

  QByteArray Record(std::map<int, QByteArray> given = {}) { return route::testing::BatchTestRecord(srtm, given); }
  QString WriteJobs(const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("jobs.txt"));
    EXPECT_TRUE(testsupport::WriteWholeFile(path, bytes));
    return path;
  }
  QString InDir(const char* name) { return dir.filePath(QString::fromLatin1(name)); }
  // Land cover of class 1 over the test tile, as field 16 names it, and a
  // land-height file of 60 m for every class but 0, whose row `row` (from
  // 0) is `text` instead.
  QByteArray ClassOneLandCover() {
    EXPECT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("lcv")));
    EXPECT_TRUE(testsupport::WriteWholeFile(InDir("lcv/N47E009.lcv"), QByteArray(121 * 121, '\x01')));
    return (InDir("lcv") + QLatin1Char('/')).toUtf8();
  }
  void WriteLandHeights(const char* name, int row = 0, const char* text = "0,100") {
    QByteArray rows;
    for (int i = 0; i < 15; ++i) rows += i == row ? QByteArray(text) + "\r\n" : QByteArray("60,100\r\n");
    EXPECT_TRUE(testsupport::WriteWholeFile(InDir(name), rows));
  }
  // The test's folder, which other users may pass and write in.
  bool OpenToOtherUsers() {
    return QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                 QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
  }
  // Runs the job file as a user whose opens the file modes stop; false
  // where the administrator cannot become one here.
  bool RunWithoutAccessRights(const QString& jobs, BatchRunReport& report) {
    testsupport::WithoutAccessRights user;
    if (!user.Holds()) return false;
    report = RunBatchJobsWith(jobs, sink, stamp);
    return true;
  }
  bool Messaged(const QString& part) const {
    for (const QString& m : sink.messages)
      if (m.contains(part)) return true;
    return false;
  }

  QTemporaryDir dir;
  QString srtm = testsupport::SharedDir().isEmpty() ? QString() : testsupport::SharedDir() + QStringLiteral("/data");
  core::QuietJobSink sink;  // records the batch's messages
  // The program's job control: a batch reports to its sink alone.
  struct CountingJobUi : core::JobUi {
    int begun = 0;
    void OnBeginJob(int16_t) override { ++begun; }
  } programJobs;
  BatchLogStamp stamp;
  int added = 0;
  int programPictures = 0;  // pictures the program's own set gained
};

#define REQUIRE_TILE() ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt")

// Pixels that differ between two pictures of one size.
int DifferingPixels(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

TEST_F(BatchJobsTest, APolarJobDrawsLogsAndSavesAndASecondRunSkipsIt) {
  REQUIRE_TILE();
  const QString jobs = WriteJobs(Record() + Record({{1, "tiny.png"}, {12, "0.4"}}));
  const BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
  EXPECT_EQ(report.exitStatus, kBatchAllDone) << BatchSummaryText(jobs, report).toStdString();
  EXPECT_EQ(report.completed, 1);
  EXPECT_TRUE(report.warning.isEmpty());
  EXPECT_FALSE(report.endedEarly);
  // No window and no picture of the program: the batch's pictures are its own,
  // and its jobs (the terrain, the map, the study) are its sink's.
  EXPECT_EQ(programPictures, 0);
  EXPECT_EQ(programJobs.begun, 0);
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_FALSE(sink.progress.empty());
  EXPECT_TRUE(pictures::Pictures().All().empty());
  // The 0.4 m cell rounds to 0: no job, no log, no caption of its own.
  EXPECT_FALSE(QFile::exists(InDir("tiny.png")));
  EXPECT_FALSE(QFile::exists(InDir("tiny.log")));
  // Where the batch stands goes to its status line, in order, among the
  // engines' own status texts.
  std::vector<QString> captions;
  for (const QString& text : sink.statusTexts)
    if (text == jobs || text.startsWith(QStringLiteral("Job "))) captions.push_back(text);
  EXPECT_EQ(captions, (std::vector<QString>{jobs, QStringLiteral("Job 1 of ") + jobs,
                                            QStringLiteral("Job completed - shutting down")}));
  // The closing text is said, not waited on.
  EXPECT_TRUE(Messaged(QStringLiteral("Job completed - shutting down")));

  // A 100 x 100 picture (N = 99): red near the transmitter inside the
  // window, white and transparent behind it (the palette is quantised, so
  // the red within a few steps); its description beside it.
  const QImage saved(InDir("cov1.png"));
  ASSERT_EQ(saved.size(), QSize(100, 100));
  const QColor fill = saved.pixelColor(53, 49);
  EXPECT_TRUE(fill.alpha() == 255 && fill.red() > 240 && fill.green() < 16 && fill.blue() < 16)
      << "east of the centre: " << fill.name(QColor::HexArgb).toStdString();
  EXPECT_EQ(saved.pixelColor(45, 50).alpha(), 0) << "west, outside 30..120 degrees";
  EXPECT_TRUE(QFile::exists(InDir("cov1.dat")));
  EXPECT_FALSE(QFile::exists(InDir("cov1.sig"))) << "no power given: no signal layer";

  // The log, event and data lines in order.
  const QByteArray log = testsupport::ReadWholeFile(InDir("cov1.log"));
  const QList<QByteArray> lines = log.split('\n');
  ASSERT_EQ(lines.size(), 8) << log.toStdString();
  EXPECT_EQ(lines[0], "BEGIN\t4242\t12-13-2026\t06:07:08\r");
  EXPECT_EQ(lines[1], "SRTM path\t" + srtm.toUtf8() + "\r");
  EXPECT_TRUE(lines[2].startsWith("ELEVATION\tFile= 0\tSRTM= ")) << lines[2].toStdString();
  EXPECT_TRUE(lines[3].startsWith("Landcover test \t")) << lines[3].toStdString();
  // The unit stands on the map's ground, raised from field 7's 0 m.
  const QByteArray used = lines[2].mid(lines[2].indexOf("Used=") + 5).trimmed();
  EXPECT_GT(used.toDouble(), 400.0) << lines[2].toStdString();
  EXPECT_TRUE(lines[2].contains("SRTM= " + used + "\tUsed= " + used)) << lines[2].toStdString();
  EXPECT_EQ(lines[4], "COMPUTE_COV\t4242\t12-13-2026\t06:07:08\r");
  EXPECT_EQ(lines[5], "SAVE_PIC\t4242\t12-13-2026\t06:07:08\r");
  EXPECT_EQ(lines[6], "END\t4242\t12-13-2026\t06:07:08\r");

  // Once more: everything skipped, nothing written.
  const BatchRunReport again = RunBatchJobsWith(jobs, sink, stamp);
  EXPECT_EQ(again.exitStatus, kBatchAllDone);
  EXPECT_EQ(again.completed, 0);
  EXPECT_EQ(again.skippedExisting, 1);
  EXPECT_EQ(again.endCaption, QStringLiteral("Job completed - shutting down"));
  EXPECT_EQ(testsupport::ReadWholeFile(InDir("cov1.log")), log);
}

// The fill colour of field 14 (0xBBGGRR) in each picture format the batch
// writes: red, blue, green and black east of the centre, each exactly as
// given (a JPEG within a few steps), and the ground white, transparent where
// the format keeps transparency. Black is a colour like any other: the polar
// study took a fill of 0 for "no single colour" and drew the colour table.
TEST_F(BatchJobsTest, TheFillColourLandsInEveryFormatAsGiven) {
  REQUIRE_TILE();
  core::ProgramSettings().SignalColors = core::DefaultSignalColors();  // as the program starts
  struct Case {
    const char* output;
    const char* fill;
    QColor expected;
    bool transparentGround;
    int tolerance = 0;  // summed over red, green and blue; black is drawn as red 1
  };
  const Case cases[] = {
      {"red.png", "0000FF", QColor(255, 0, 0), true},    {"blue.gif", "FF0000", QColor(0, 0, 255), true},
      {"black.png", "000000", QColor(0, 0, 0), true, 1}, {"dark.gif", "0", QColor(0, 0, 0), true, 1},
      {"green.bmp", "00FF00", QColor(0, 255, 0), false}, {"night.bmp", "000000", QColor(0, 0, 0), false, 1},
      {"sky.jpg", "FF0000", QColor(0, 0, 255), false, 48},
  };
  QByteArray records;
  for (const Case& c : cases) records += Record({{1, c.output}, {14, c.fill}});
  const QString jobs = WriteJobs(records);
  const BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
  ASSERT_EQ(report.exitStatus, kBatchAllDone) << BatchSummaryText(jobs, report).toStdString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    const QImage saved(InDir(c.output));
    ASSERT_EQ(saved.size(), QSize(100, 100));
    const QColor fill = saved.pixelColor(53, 49);
    EXPECT_EQ(fill.alpha(), 255);
    EXPECT_LE(std::abs(fill.red() - c.expected.red()) + std::abs(fill.green() - c.expected.green()) +
                  std::abs(fill.blue() - c.expected.blue()),
              c.tolerance)
        << "east of the centre: " << fill.name(QColor::HexArgb).toStdString();
    const QColor ground = saved.pixelColor(45, 50);
    if (c.transparentGround) {
      EXPECT_EQ(ground.alpha(), 0);
    } else {
      EXPECT_EQ(ground.alpha(), 255);
      EXPECT_GE(std::min({ground.red(), ground.green(), ground.blue()}), 240) << ground.name().toStdString();
    }
  }
}

// The session logging out (SIGTERM) during a record: that record ends as
// it would (here it runs on, its sink knowing nothing of the request), and
// no further record begins; the batch ends early with 1. The program's own
// sink takes the request for Stop, also across a job's beginning.
TEST_F(BatchJobsTest, ASessionEndingBeginsNoFurtherRecord) {
  REQUIRE_TILE();
  QObject context;
  ASSERT_TRUE(platform::CatchTerminationRequests(&context, [] {}));
  struct RequestAtTheFirstJob : core::QuietJobSink {
    void Status(const QString& text) override {
      if (text.startsWith(QStringLiteral("Job 1 of "))) ::raise(SIGTERM);
      core::QuietJobSink::Status(text);
    }
  } requesting;
  const QString jobs = WriteJobs(Record() + Record({{1, "cov2.png"}}) + Record({{1, "cov3.png"}}));
  const BatchRunReport report = RunBatchJobsWith(jobs, requesting, stamp);
  EXPECT_TRUE(QFile::exists(InDir("cov1.png")));
  for (const char* never : {"cov2.png", "cov2.log", "cov3.log"}) EXPECT_FALSE(QFile::exists(InDir(never))) << never;
  EXPECT_EQ(report.exitStatus, kBatchFailed);
  EXPECT_TRUE(report.endedEarly);
  EXPECT_EQ(report.endLine, 2);
  EXPECT_EQ(report.linesNotRead, 2);
  EXPECT_TRUE(report.endRequested);
  EXPECT_TRUE(BatchSummaryText(jobs, report).contains(QStringLiteral("the program was asked to end\n")));
  // Not completed: the batch does not say it was.
  for (const QString& m : requesting.messages) EXPECT_FALSE(m.contains(QStringLiteral("Job completed"))) << m.toStdString();
  EXPECT_NE(report.endCaption.toStdString(), "Job completed - shutting down");

  StandardErrorJobSink programSink;
  programSink.Begin(11);
  EXPECT_TRUE(programSink.Stopped());
  EXPECT_FALSE(programSink.Progress(1));
  platform::ReleaseTerminationRequests();
  programSink.Begin(11);
  EXPECT_FALSE(programSink.Stopped());
}

TEST_F(BatchJobsTest, ExitStatusesAndWhatTheyName) {
  REQUIRE_TILE();
  struct Case {
    const char* what;
    QByteArray jobs;
    int status;
    int32_t failedLine;  // 0: no failure
    const char* named;   // in a message, the reason or the warning
    bool goodDone;       // good.png written
  } cases[] = {
      {"field 23 above 360", Record({{23, "400"}}), kBatchFailed, 1, "23 - 400", false},
      {"field 23 below field 22", Record({{22, "200"}, {23, "100"}}), kBatchFailed, 1, "azimuth window", false},
      // The window ends the batch: the records after it are never read, and
      // the summary says so.
      {"field 23 above 360 before two records", Record({{23, "400"}}) + Record({{1, "good.png"}}) + Record({{1, "c.png"}}),
       kBatchFailed, 1, "batch ended at line 1; 2 lines not read", false},
      {"missing SRTM folder", Record({{15, "no-such-folder"}}), kBatchFailed, 1, "no-such-folder", false},
      {"output in a missing folder before a good one",
       Record({{1, "missing/cov.png"}}) + Record({{1, "good.png"}}), kBatchFailed, 1, "missing", true},
      {"a grid of one cell", Record({{12, "100"}, {13, "0.05"}}), kBatchFailed, 1, "fields 12 and 13", false},
      {"not finite", Record({{9, "1e999"}}), kBatchFailed, 1, "field 9", false},
      // A record that cannot be read ends the batch: the records after it are
      // never read, and the summary says so.
      {"not finite before two records", Record({{9, "1e999"}}) + Record({{1, "good.png"}}) + Record({{1, "c.png"}}),
       kBatchFailed, 1, "batch ended at line 1; 2 lines not read", false},
      // The model refuses every path at such a band: a picture of nothing was
      // saved and counted done.
      {"frequency 0, polar", Record({{9, "0"}}), kBatchFailed, 1, "frequency 0 MHz (field 9)", false},
      {"frequency below 0, combined", Record({{9, "-446"}, {23, "0"}}), kBatchFailed, 1,
       "frequency -446 MHz (field 9)", false},
      // Nor does the model compute a path from an antenna more than 3,000 m
      // above the ground: a blank picture was saved and counted done.
      {"antenna above 3,000 m, polar", Record({{6, "3000.5"}}), kBatchFailed, 1,
       "the propagation model computed none of the", false},
      // The combined record of the same antenna, and either study at a band
      // the model does not cover (below 20 MHz): a picture of "not covered"
      // everywhere was saved and counted done.
      {"antenna above 3,000 m, combined", Record({{6, "3000.5"}, {23, "0"}}), kBatchFailed, 1,
       "the propagation model computed none of the", false},
      // The model takes a percentage below 100 only: the record failed naming
      // the antenna heights and the frequency.
      {"situations at 100 %", Record({{19, "100"}}), kBatchFailed, 1, "percentage of situations 100 (field 19)", false},
      {"situations above 100 %, combined", Record({{19, "250"}, {23, "0"}}), kBatchFailed, 1, "(field 19)", false},
      {"a band of 10 MHz, polar", Record({{9, "10"}}), kBatchFailed, 1, "radials: its inputs are beyond", false},
      {"a band of 10 MHz, combined", Record({{9, "10"}, {23, "0"}}), kBatchFailed, 1,
       "cells: its inputs are beyond", false},
      {"no tile under the transmitter", Record({{10, "46.5"}, {11, "7.5"}}), kBatchFailed, 1,
       "no elevation data at the transmitter", false},
      // A file that stops before its end: the lines after the short one are
      // never read, and the batch says so.
      {"empty file", "", kBatchFailed, 0, "batch ended at line 1; 0 lines not read", false},
      {"short first line", "cov1.png\t107\r\n" + Record({{1, "good.png"}}), kBatchFailed, 0,
       "batch ended at line 1; 1 line not read", false},
      {"blank line after a job", Record() + "\r\n\r\n" + Record({{1, "good.png"}}) + Record({{1, "c.png"}}),
       kBatchFailed, 0, "batch ended at line 2; 2 lines not read", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.filePath(f));
    sink.messages.clear();
    const QString jobs = WriteJobs(c.jobs);
    const BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
    EXPECT_EQ(report.exitStatus, c.status) << BatchSummaryText(jobs, report).toStdString();
    // The warning opens with the program's own text, not a system error's.
    if (!report.warning.isEmpty()) {
      EXPECT_TRUE(report.warning.startsWith(QStringLiteral("invalid data\r\n")));
    }
    const QString named = QString::fromLatin1(c.named);
    EXPECT_TRUE(Messaged(named) || report.warning.contains(named) || BatchSummaryText(jobs, report).contains(named));
    if (c.failedLine > 0) {
      ASSERT_FALSE(report.failures.empty());
      EXPECT_EQ(report.failures.front().line, c.failedLine);
      EXPECT_TRUE(BatchSummaryText(jobs, report).contains(QStringLiteral("line %1").arg(c.failedLine)));
      // The closing warning names the failing record's fields, not those of the
      // line that ended the file.
      EXPECT_TRUE(report.warning.contains(QStringLiteral("line %1").arg(c.failedLine))) << report.warning.toStdString();
    }
    // A batch that did not do all it was given (a record failed, lines left
    // unread) does not say it completed.
    if (c.status != kBatchAllDone) {
      EXPECT_NE(report.endCaption, QStringLiteral("Job completed - shutting down"));
      EXPECT_FALSE(Messaged(QStringLiteral("Job completed")));
    }
    EXPECT_EQ(QFile::exists(InDir("good.png")), c.goodDone);
  }
  // Messages carry the line of their record.
  const BatchRunReport missing = RunBatchJobsWith(InDir("none.txt"), sink, stamp);
  EXPECT_EQ(missing.exitStatus, kBatchUnreadable);
  EXPECT_TRUE(Messaged(QDir::toNativeSeparators(InDir("none.txt"))));
}

// Names that are there but are no ordinary file. An output that is a folder
// or a pipe is no picture made before: the record fails naming it, where it
// was counted as skipped and the batch ended with 0. A job file that is a
// folder, a pipe or a device is said to be no regular file, not missing.
TEST_F(BatchJobsTest, AnOutputThatIsNoRegularFileFailsItsRecord) {
  REQUIRE_TILE();
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
  ASSERT_TRUE(testsupport::MakePipe(InDir("pipe.png")));
  for (const char* output : {"folder.png", "pipe.png"}) {
    SCOPED_TRACE(output);
    sink.messages.clear();
    const QString jobs = WriteJobs(Record({{1, output}}) + Record({{1, "good.png"}}));
    const BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
    EXPECT_EQ(report.exitStatus, kBatchFailed);
    EXPECT_EQ(report.skippedExisting, 0);
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures.front().line, 1);
    EXPECT_TRUE(report.failures.front().reason.contains(QStringLiteral("not a regular file")))
        << report.failures.front().reason.toStdString();
    EXPECT_TRUE(report.failures.front().reason.contains(QDir::toNativeSeparators(InDir(output))));
    EXPECT_TRUE(QFile::exists(InDir("good.png")));
    QFile::remove(InDir("good.png"));
    QFile::remove(InDir("good.log"));
  }
  EXPECT_TRUE(QFileInfo(InDir("folder.png")).isDir());
}

// Field 15 naming a file, or a folder the user may not read: the record
// fails saying which, where the file was called a folder that does not
// exist and the unreadable folder one with no tile under the transmitter.
TEST_F(BatchJobsTest, AnSrtmFolderThatIsNoReadableFolderIsSaidSo) {
  REQUIRE_TILE();
  // The user the run stands for writes its pictures and logs here.
  ASSERT_TRUE(OpenToOtherUsers());
  ASSERT_TRUE(testsupport::WriteWholeFile(InDir("tiles.zip"), "PK"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
  // Given back however the test ends, so that any user can remove the
  // test's folder.
  const auto giveBack = qScopeGuard([&] {
    QFile::setPermissions(InDir("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  });
  ASSERT_TRUE(QFile::setPermissions(InDir("locked"), {}));
  const struct {
    const char* folder;
    QString why;
  } cases[] = {{"tiles.zip", QStringLiteral("is not a folder")},
               {"locked", QStringLiteral("cannot be read (") + testsupport::PermissionDeniedText() + QLatin1Char(')')}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.folder);
    const QString jobs = WriteJobs(Record({{15, t.folder}}));
    BatchRunReport report;
    if (!RunWithoutAccessRights(jobs, report)) GTEST_SKIP() << "the administrator cannot run as another user here";
    EXPECT_EQ(report.exitStatus, kBatchFailed) << BatchSummaryText(jobs, report).toStdString();
    ASSERT_EQ(report.failures.size(), 1u);
    const QString& reason = report.failures.front().reason;
    EXPECT_TRUE(reason.contains(t.why)) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QDir::toNativeSeparators(InDir(t.folder)))) << reason.toStdString();
    EXPECT_FALSE(reason.contains(QStringLiteral("does not exist"))) << reason.toStdString();
    EXPECT_FALSE(reason.contains(QStringLiteral("no tile"))) << reason.toStdString();
    QFile::remove(InDir("cov1.log"));
  }
}

TEST_F(BatchJobsTest, AJobFileThatIsNoRegularFileIsSaidSo) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));
  ASSERT_TRUE(testsupport::MakePipe(InDir("pipe.txt")));
  for (const QString& jobs : {InDir("folder.txt"), InDir("pipe.txt"), QStringLiteral("/dev/zero")}) {
    SCOPED_TRACE(jobs.toStdString());
    sink.messages.clear();
    BatchRunReport report;
    EXPECT_TRUE(testsupport::RunsPastPipe(InDir("pipe.txt"), [&] { report = RunBatchJobsWith(jobs, sink, stamp); }));
    EXPECT_EQ(report.exitStatus, kBatchUnreadable);
    EXPECT_TRUE(Messaged(jobs + QStringLiteral(": ") + core::NotARegularFileText()));
  }
}

// A record whose field 1 fills a 64 KiB line: the summary keeps its line
// number and repeats only the start of the field, so its line stays short.
TEST_F(BatchJobsTest, TheSummaryRepeatsALongFieldOnlyInPart) {
  const QByteArray longOutput = QByteArray(70000, 'x') + ".png";
  const QString jobs = WriteJobs(Record({{1, longOutput}}));
  BatchRunReport report;
  report.exitStatus = kBatchFailed;
  report.failures.push_back({2, QString::fromLatin1(longOutput.left(65536)), QString(60000, QLatin1Char('r'))});
  report.failures.push_back({3, QStringLiteral("short.png"), QStringLiteral("the reason")});
  const QStringList lines = BatchSummaryText(jobs, report).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("zvwirn:   line 2, xxx")));
  EXPECT_LT(lines[1].size(), 1000);
  EXPECT_EQ(lines[1].count(QStringLiteral("...")), 2);  // the output and the reason, each cut
  EXPECT_EQ(lines[2], QStringLiteral("zvwirn:   line 3, short.png: the reason"));
  // The line too long to read, in a run: named by its line, briefly.
  const BatchRunReport run = RunBatchJobsWith(jobs, sink, stamp);
  ASSERT_FALSE(run.failures.empty());
  const QString summary = BatchSummaryText(jobs, run);
  EXPECT_TRUE(summary.contains(QStringLiteral("line 1, xxx"))) << summary.left(300).toStdString();
  for (const QString& line : summary.split(QLatin1Char('\n'))) EXPECT_LT(line.size(), 1000);
}

TEST_F(BatchJobsTest, BlankLinesAtTheEndAreNoEarlyStop) {
  REQUIRE_TILE();
  const QString jobs = WriteJobs(Record() + "\r\n \r\n\t\r\n");
  const BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
  EXPECT_EQ(report.exitStatus, kBatchAllDone) << BatchSummaryText(jobs, report).toStdString();
  EXPECT_EQ(report.endLine, 2);
  EXPECT_EQ(report.linesNotRead, 0);
  EXPECT_FALSE(BatchSummaryText(jobs, report).contains(QStringLiteral("batch ended")));
}

// A job file whose name holds "%2" is named whole in the record's message.
TEST_F(BatchJobsTest, AJobFileNameHoldingAPlaceMarkIsNamedWhole) {
  REQUIRE_TILE();
  const QString jobs = InDir("jobs %1 %2.txt");
  ASSERT_TRUE(QFile::rename(WriteJobs(Record({{10, "46.5"}, {11, "7.5"}})), jobs));
  const BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
  EXPECT_TRUE(Messaged(QDir::toNativeSeparators(jobs) + QStringLiteral(" line 1: record abandoned")));
  // The closing summary on standard error names it whole too, its counts in
  // their places.
  EXPECT_TRUE(BatchSummaryText(jobs, report)
                  .startsWith(QStringLiteral("zvwirn: batch ") + QDir::toNativeSeparators(jobs) +
                              QStringLiteral(": 0 done, 0 skipped (output exists), 1 failed; exit status ")))
      << BatchSummaryText(jobs, report).toStdString();
}

TEST_F(BatchJobsTest, ARecordWithNoTerrainSaysWhyInItsLog) {
  REQUIRE_TILE();
  const QString jobs = WriteJobs(Record({{10, "46.5"}, {11, "7.5"}}));
  const BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
  EXPECT_EQ(report.exitStatus, kBatchFailed);
  EXPECT_EQ(report.completed, 0);
  ASSERT_EQ(report.failures.size(), 1u);
  EXPECT_TRUE(BatchSummaryText(jobs, report).contains(QStringLiteral("line 1")));
  // The message says where: the job file and the record's line.
  EXPECT_TRUE(Messaged(QDir::toNativeSeparators(jobs) + QStringLiteral(" line 1: record abandoned: no elevation data")));
  EXPECT_FALSE(QFile::exists(InDir("cov1.png")));
  const QByteArray log = testsupport::ReadWholeFile(InDir("cov1.log"));
  EXPECT_TRUE(log.contains("\r\nABANDONED\tno elevation data at the transmitter")) << log.toStdString();
  EXPECT_FALSE(log.contains("END\t"));
}

// Ground at 1 m below sea level (a polder) is terrain, not the missing
// data the runner's grid is filled with before the tiles are read.
TEST_F(BatchJobsTest, ATransmitterOnGroundOneMetreBelowTheSeaIsComputed) {
  const QString folder = InDir("polder");
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(testsupport::WriteWholeFile(folder + QStringLiteral("/N52E004.hgt"), QByteArray(1201 * 1201 * 2, char(0xFF))));
  const QString jobs = WriteJobs(Record({{10, "52.3"}, {11, "4.6"}, {15, folder.toUtf8()}}));
  const BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
  EXPECT_EQ(report.exitStatus, kBatchAllDone) << BatchSummaryText(jobs, report).toStdString();
  EXPECT_EQ(report.completed, 1);
  EXPECT_TRUE(QFile::exists(InDir("cov1.png")));
}

// The same polder tile wherever the extraction reads it from: the folder's
// "srtm" subfolder, or a zipped tile; a zipped tile of voids is still no
// elevation data.
TEST_F(BatchJobsTest, APolderTransmitterIsComputedFromEveryTileLayoutTheExtractionReads) {
  const QByteArray polder(1201 * 1201 * 2, char(0xFF));
  QByteArray voids(1201 * 1201 * 2, char(0));
  for (qsizetype i = 0; i < voids.size(); i += 2) voids[i] = char(0x80);
  const struct {
    const char* layout;
    const QByteArray& tile;
    bool computed;
  } cases[] = {{"srtm", polder, true}, {"zip", polder, true}, {"voidzip", voids, false}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.layout);
    const QString folder = InDir(t.layout);
    if (QByteArrayView(t.layout) == "srtm") {
      ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/srtm")));
      ASSERT_TRUE(testsupport::WriteWholeFile(folder + QStringLiteral("/srtm/N52E004.hgt"), t.tile));
    } else {
      ASSERT_TRUE(QDir().mkpath(folder));
      int err = 0;
      zip_t* z = zip_open(QFile::encodeName(folder + QStringLiteral("/N52E004.hgt.zip")).constData(),
                          ZIP_CREATE | ZIP_TRUNCATE, &err);
      ASSERT_NE(z, nullptr);
      zip_source_t* src = zip_source_buffer(z, t.tile.constData(), zip_uint64_t(t.tile.size()), 0);
      ASSERT_GE(zip_file_add(z, "N52E004.hgt", src, 0), 0);
      ASSERT_EQ(zip_close(z), 0);
    }
    const QString png = folder + QStringLiteral("/cov.png");
    const QString jobs =
        WriteJobs(Record({{1, png.toUtf8()}, {10, "52.3"}, {11, "4.6"}, {15, folder.toUtf8()}}));
    const BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
    EXPECT_EQ(report.exitStatus, t.computed ? kBatchAllDone : kBatchFailed)
        << BatchSummaryText(jobs, report).toStdString();
    EXPECT_EQ(QFile::exists(png), t.computed);
  }
}

TEST_F(BatchJobsTest, ALogWithoutItsPictureIsAnEarlierFailureNotRetried) {
  REQUIRE_TILE();
  testsupport::WriteWholeFile(InDir("cov1.log"), "BEGIN\r\n");
  const QString jobs = WriteJobs(Record());
  const BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
  EXPECT_EQ(report.exitStatus, kBatchFailed);
  ASSERT_EQ(report.failures.size(), 1u);
  EXPECT_TRUE(report.failures[0].reason.contains(QStringLiteral("did not finish"))) << report.failures[0].reason.toStdString();
  EXPECT_FALSE(QFile::exists(InDir("cov1.png")));
  EXPECT_EQ(testsupport::ReadWholeFile(InDir("cov1.log")), QByteArray("BEGIN\r\n"));
}

// Two copies of the program run one job file (to share its work): the
// record the other copy is making now is passed over, no failure. Each copy
// called the other's records failed, "an earlier run did not finish; remove
// the log to run it again", and ended with exit status 1, all pictures made.
TEST_F(BatchJobsTest, ARecordAnotherCopyIsMakingNowIsPassedOverNotFailed) {
  REQUIRE_TILE();
  testsupport::RunningCopy copy;
  ASSERT_GT(copy.pid, 0);
  const QByteArray log = BatchEventLine(QStringLiteral("BEGIN"), copy.pid, QDateTime::currentDateTime());
  testsupport::WriteWholeFile(InDir("cov1.log"), log);
  const QString jobs = WriteJobs(Record());
  BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
  EXPECT_EQ(report.exitStatus, kBatchAllDone) << BatchSummaryText(jobs, report).toStdString();
  EXPECT_TRUE(report.failures.empty());
  ASSERT_EQ(report.passedOver.size(), 1u);
  EXPECT_TRUE(report.passedOver[0].reason.contains(QStringLiteral("another copy of the program (process %1)").arg(copy.pid)))
      << report.passedOver[0].reason.toStdString();
  EXPECT_FALSE(QFile::exists(InDir("cov1.png")));
  EXPECT_EQ(testsupport::ReadWholeFile(InDir("cov1.log")), log);
  // That copy gone without finishing (killed): an earlier run that did not finish.
  copy.End();
  report = RunBatchJobsWith(jobs, sink, stamp);
  EXPECT_EQ(report.exitStatus, kBatchFailed);
  ASSERT_EQ(report.failures.size(), 1u);
  EXPECT_TRUE(report.failures[0].reason.contains(QStringLiteral("did not finish"))) << report.failures[0].reason.toStdString();
}

// A run ended (killed, or a second Ctrl+C) after the picture was written
// and before its companions and the log's END: the next run names the
// record as unfinished and leaves it as it is. It was skipped as an output
// already there, and the batch ended with 0 over a picture without its
// georeference. A copy of the program still saving it is passed over.
TEST_F(BatchJobsTest, APictureWhoseLogHasNoEndIsNamedNotSkippedAsDone) {
  REQUIRE_TILE();
  const QString jobs = WriteJobs(Record({{13, "2"}}));
  ASSERT_EQ(RunBatchJobsWith(jobs, sink, stamp).completed, 1);
  // As the killed run left it: the picture, its log up to SAVE_PIC.
  for (const char* companion : {"cov1.dat", "cov1.geo", "cov1.inf", "cov1.kml"}) QFile::remove(InDir(companion));
  const QByteArray whole = testsupport::ReadWholeFile(InDir("cov1.log"));
  const QByteArray cut = whole.left(whole.indexOf("END\t"));
  ASSERT_TRUE(cut.endsWith("\r\n") && cut.contains("SAVE_PIC\t")) << whole.toStdString();
  ASSERT_TRUE(testsupport::WriteWholeFile(InDir("cov1.log"), cut));
  const QByteArray picture = testsupport::ReadWholeFile(InDir("cov1.png"));

  BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
  EXPECT_EQ(report.exitStatus, kBatchFailed) << BatchSummaryText(jobs, report).toStdString();
  EXPECT_EQ(report.skippedExisting, 0);
  ASSERT_EQ(report.failures.size(), 1u);
  EXPECT_EQ(report.failures[0].line, 1);
  const QString& reason = report.failures[0].reason;
  EXPECT_TRUE(reason.contains(QStringLiteral("has no END"))) << reason.toStdString();
  EXPECT_TRUE(reason.contains(QStringLiteral("remove the picture and the log"))) << reason.toStdString();
  EXPECT_EQ(testsupport::ReadWholeFile(InDir("cov1.png")), picture);
  EXPECT_EQ(testsupport::ReadWholeFile(InDir("cov1.log")), cut);

  // The same log written by a copy of the program at work now.
  testsupport::RunningCopy copy;
  ASSERT_GT(copy.pid, 0);
  const QByteArray copys = BatchEventLine(QStringLiteral("SAVE_PIC"), copy.pid, QDateTime::currentDateTime());
  ASSERT_TRUE(testsupport::WriteWholeFile(InDir("cov1.log"), copys));
  report = RunBatchJobsWith(jobs, sink, stamp);
  EXPECT_EQ(report.exitStatus, kBatchAllDone) << BatchSummaryText(jobs, report).toStdString();
  ASSERT_EQ(report.passedOver.size(), 1u);
  EXPECT_TRUE(report.passedOver[0].reason.contains(QStringLiteral("another copy"))) << report.passedOver[0].reason.toStdString();
}

// Records whose outputs differ only in their extension name one set of
// companions, and with extensions of three letters one log: a later one is
// refused naming both, in every run. It never reads the first's log as its
// own (x.jpg was skipped with "the picture is gone" once x.png had ended)
// nor writes over its companions (x.jpeg, elsewhere, replaced x.png's
// description, tie points and overlay). A record of one output keeps its
// log's name.
TEST_F(BatchJobsTest, OutputsThatDifferOnlyInTheirExtensionAreNotGivenOneLogOrOneSetOfCompanions) {
  REQUIRE_TILE();
  const QString jobs =
      WriteJobs(Record({{1, "x.png"}, {13, "2"}}) + Record({{1, "x.jpg"}, {13, "2"}}) +
                Record({{1, "x.jpeg"}, {10, "47.40"}, {13, "2"}}) + Record({{1, "y.png"}, {13, "2"}}));
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    const BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
    EXPECT_EQ(report.exitStatus, kBatchFailed);
    EXPECT_EQ(report.completed, run == 1 ? 2 : 0);
    EXPECT_EQ(report.skippedExisting, run == 1 ? 0 : 2);
    ASSERT_EQ(report.failures.size(), 2u) << BatchSummaryText(jobs, report).toStdString();
    for (const auto& [at, output, log] : {std::tuple{0, "x.jpg", true}, {1, "x.jpeg", false}}) {
      SCOPED_TRACE(output);
      EXPECT_EQ(report.failures[at].line, 2 + at);
      const QString& reason = report.failures[at].reason;
      for (const QString& named : {InDir(output), InDir("x.") + QStringLiteral("dat"),
                                   InDir("x.png") + QStringLiteral(" of line 1")})
        EXPECT_TRUE(reason.contains(QDir::toNativeSeparators(named))) << reason.toStdString();
      EXPECT_EQ(reason.contains(QDir::toNativeSeparators(InDir("x.log"))), log) << reason.toStdString();
      EXPECT_FALSE(reason.contains(QStringLiteral("gone"))) << reason.toStdString();
    }
  }
  for (const char* never : {"x.jpg", "x.jpeg", "x.jlog"}) EXPECT_FALSE(QFile::exists(InDir(never))) << never;
  // The one log holds the one record that made x.png, and its companions are
  // those of that record (as y.png's, made by the same fields).
  EXPECT_EQ(testsupport::ReadWholeFile(InDir("x.log")).count("BEGIN\t"), 1);
  for (const char* companion : {"dat", "geo"}) {
    QByteArray mine = testsupport::ReadWholeFile(InDir("x.") + QLatin1String(companion));
    EXPECT_EQ(mine.replace("x.png", "y.png"), testsupport::ReadWholeFile(InDir("y.") + QLatin1String(companion)))
        << companion;
  }
}

// A log that is there but cannot be read (another user's, a folder in its
// place) is said as that, naming it and why, with the picture there or not.
// It was read as empty: a picture "whose log has no END", or a log "of an
// earlier run that did not finish".
TEST_F(BatchJobsTest, ALogThatCannotBeReadIsSaidSo) {
  REQUIRE_TILE();
  // The user the run stands for may pass and write here.
  ASSERT_TRUE(OpenToOtherUsers());
  const QString jobs = WriteJobs(Record());
  const struct {
    const char* what;
    bool picture, folder;
  } cases[] = {{"a folder, no picture", false, true},
               {"a folder beside the picture", true, true},
               {"no permission, no picture", false, false},
               {"no permission beside the picture", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(InDir("cov1.log"));
    QDir(InDir("cov1.log")).removeRecursively();
    QFile::remove(InDir("cov1.png"));
    if (c.picture) {
      ASSERT_TRUE(testsupport::WriteWholeFile(InDir("cov1.png"), "picture"));
    }
    if (c.folder) {
      ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("cov1.log")));
    } else {
      ASSERT_TRUE(testsupport::WriteWholeFile(InDir("cov1.log"), "BEGIN\t1\t12-13-2026\t06:07:08\r\n"));
      ASSERT_TRUE(QFile::setPermissions(InDir("cov1.log"), {}));
    }
    BatchRunReport report;
    if (!RunWithoutAccessRights(jobs, report)) GTEST_SKIP() << "the administrator cannot run as another user here";
    EXPECT_EQ(report.exitStatus, kBatchFailed) << BatchSummaryText(jobs, report).toStdString();
    ASSERT_EQ(report.failures.size(), 1u);
    const QString& reason = report.failures[0].reason;
    EXPECT_TRUE(reason.contains(QStringLiteral("log cannot be read (") + QDir::toNativeSeparators(InDir("cov1.log"))))
        << reason.toStdString();
    EXPECT_TRUE(reason.contains(c.folder ? core::NotARegularFileText() : testsupport::PermissionDeniedText()))
        << reason.toStdString();
    for (const char* not_said : {"no END", "did not finish"}) EXPECT_FALSE(reason.contains(QLatin1String(not_said)));
    EXPECT_EQ(QFile::exists(InDir("cov1.png")), c.picture);
  }
}

// A pattern file that is missing is said by every record that uses it, in
// its own log and in the summary, and the record is made with the antenna
// taken as omnidirectional (as the program does). Only the first record
// said it: the later ones were done without a word anywhere. A record of a
// pattern that reads well says nothing.
TEST_F(BatchJobsTest, EveryRecordOfAMissingPatternFileSaysSo) {
  REQUIRE_TILE();
  ASSERT_TRUE(testsupport::WriteWholeFile(InDir("flat.ant"), QByteArray("0\r\n").repeated(720)));
  const QString jobs = WriteJobs(Record({{1, "a.png"}, {3, "gone.ant"}, {13, "2"}}) +
                                 Record({{1, "b.png"}, {3, "flat.ant"}, {13, "2"}}) +
                                 Record({{1, "c.png"}, {3, "gone.ant"}, {13, "2"}, {23, "0"}}) +
                                 Record({{1, "d.png"}, {3, "gone.ant"}, {13, "2"}}));
  const BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
  EXPECT_EQ(report.exitStatus, kBatchAllDone) << BatchSummaryText(jobs, report).toStdString();
  EXPECT_EQ(report.completed, 4);
  const QString summary = BatchSummaryText(jobs, report);
  for (const auto& [line, name] : {std::pair{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}) {
    SCOPED_TRACE(name);
    const bool missing = line != 2;
    const QByteArray log = testsupport::ReadWholeFile(InDir(name) + QStringLiteral(".log"));
    EXPECT_EQ(log.contains("\r\nANTENNA\t") && log.contains(InDir("gone.ant").toUtf8()), missing) << log.toStdString();
    EXPECT_TRUE(log.contains("\r\nEND\t"));
    const QString where = QStringLiteral("line %1, %2: antenna: ").arg(line).arg(QDir::toNativeSeparators(InDir(name) + QStringLiteral(".png")));
    EXPECT_EQ(summary.contains(where), missing) << summary.toStdString();
    EXPECT_EQ(Messaged(QStringLiteral("line %1: ").arg(line) + InDir("gone.ant")), missing);
  }
  EXPECT_EQ(report.notes.size(), 3u);
}

// The user removed a picture a run had made: its log ends the record, and
// the summary says so, and how to have it made again. It said that an
// earlier run had failed.
TEST_F(BatchJobsTest, APictureRemovedAfterItsRecordEndedIsNotCalledAFailedRun) {
  REQUIRE_TILE();
  const QString jobs = WriteJobs(Record({{13, "2"}}));
  ASSERT_EQ(RunBatchJobsWith(jobs, sink, stamp).completed, 1);
  ASSERT_TRUE(QFile::remove(InDir("cov1.png")));
  const BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
  EXPECT_EQ(report.completed, 0);
  ASSERT_EQ(report.failures.size(), 1u);
  const QString& reason = report.failures[0].reason;
  EXPECT_TRUE(reason.contains(QStringLiteral("says the picture was made"))) << reason.toStdString();
  EXPECT_FALSE(reason.contains(QStringLiteral("failed"))) << reason.toStdString();
  EXPECT_TRUE(reason.contains(QStringLiteral("remove the log"))) << reason.toStdString();
  EXPECT_FALSE(QFile::exists(InDir("cov1.png")));
}

TEST_F(BatchJobsTest, ACompanionNotWrittenFailsTheRecordAndLeavesNoPictureToSkip) {
  REQUIRE_TILE();
  // A folder where a companion would go: the image is written, that
  // companion cannot be (as on a disk that fills up after the image). The
  // overlay comes after the description, the info and the tie points: those
  // the save wrote go with the picture, and a file there before stays.
  for (const char* blocked : {"cov1.dat", "cov1.kml"}) {
    SCOPED_TRACE(blocked);
    for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("cov1.*")}, QDir::Files | QDir::Dirs))
      ASSERT_TRUE(QFile::remove(dir.filePath(f)) || QDir(dir.filePath(f)).removeRecursively());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromLatin1(blocked)));
    ASSERT_TRUE(testsupport::WriteWholeFile(InDir("cov1.tag"), "earlier"));
    const QString jobs = WriteJobs(Record());
    const BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
    EXPECT_EQ(report.exitStatus, kBatchFailed) << BatchSummaryText(jobs, report).toStdString();
    EXPECT_EQ(report.completed, 0);
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].line, 1);
    EXPECT_TRUE(Messaged(QString::fromLatin1(blocked)));
    // No picture stands as done without its companions: a second run does not
    // skip the record as finished.
    EXPECT_FALSE(QFile::exists(InDir("cov1.png")));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("cov1.*")}, QDir::Files | QDir::Dirs, QDir::Name),
              QStringList({QString::fromLatin1(blocked), QStringLiteral("cov1.log"), QStringLiteral("cov1.tag")}));
    EXPECT_EQ(testsupport::ReadWholeFile(InDir("cov1.tag")), "earlier");
    const QByteArray log = testsupport::ReadWholeFile(InDir("cov1.log"));
    EXPECT_TRUE(log.contains("\r\nABANDONED\t")) << log.toStdString();
    EXPECT_FALSE(log.contains("END\t"));
    // The log and the summary name the file that was not written, not only
    // the picture: the morning's reader has no other copy of the message.
    EXPECT_TRUE(log.contains(blocked)) << log.toStdString();
    EXPECT_TRUE(report.failures[0].reason.contains(QString::fromLatin1(blocked))) << report.failures[0].reason.toStdString();
    const BatchRunReport again = RunBatchJobsWith(jobs, sink, stamp);
    EXPECT_EQ(again.skippedExisting, 0);
    EXPECT_EQ(again.exitStatus, kBatchFailed);
  }
}

// A stop (the first Ctrl+C) while the record's picture is saved ends the
// save there: no picture, no companions, the log without its end; the save
// of a 4,000-pixel-square picture took no stop for 8 s.
TEST_F(BatchJobsTest, AStopWhileThePictureIsSavedEndsTheSaveWithNothingWritten) {
  REQUIRE_TILE();
  struct StopAtTheSave : core::QuietJobSink {
    QString log;
    bool Stopped() const override {
      return core::QuietJobSink::Stopped() || testsupport::ReadWholeFile(log).contains("SAVE_PIC");
    }
  } stopping;
  stopping.log = InDir("cov1.log");
  const QString jobs = WriteJobs(Record() + Record({{1, "cov2.png"}}));
  const BatchRunReport report = RunBatchJobsWith(jobs, stopping, stamp);
  EXPECT_EQ(report.exitStatus, kBatchFailed) << BatchSummaryText(jobs, report).toStdString();
  EXPECT_EQ(report.completed, 0);
  ASSERT_EQ(report.failures.size(), 1u);
  EXPECT_TRUE(report.failures[0].reason.contains(QStringLiteral("was not saved"))) << report.failures[0].reason.toStdString();
  // The record after it was never read, and the summary says so.
  EXPECT_TRUE(BatchSummaryText(jobs, report).contains(QStringLiteral("batch ended at line 1; 1 line not read\n")))
      << BatchSummaryText(jobs, report).toStdString();
  EXPECT_FALSE(QFile::exists(InDir("cov2.log")));
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("cov1*")}, QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("cov1.log")});
  const QByteArray log = testsupport::ReadWholeFile(InDir("cov1.log"));
  EXPECT_TRUE(log.contains("SAVE_PIC\t")) << log.toStdString();
  EXPECT_FALSE(log.contains("END\t"));
  // The log says why it has no END.
  EXPECT_TRUE(log.contains("\r\nABANDONED\tthe picture ")) << log.toStdString();
}

TEST_F(BatchJobsTest, APowerRaisesTheThresholdAndAColourFileGivesTheScale) {
  REQUIRE_TILE();
  const QString jobs = WriteJobs(Record({{17, "10"}, {20, "none.col"}, {21, "30"}, {22, ""}, {23, ""}, {24, "1.5"}}));
  const BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
  EXPECT_EQ(report.exitStatus, kBatchAllDone) << BatchSummaryText(jobs, report).toStdString();
  // The project the study ran on.
  const network::NetworkStateRecord& net = network::NetworkState();
  EXPECT_FLOAT_EQ(net.Systems[1].RxThreshold, -67.0f);
  EXPECT_EQ(net.Systems[1].TxPower, 10.0f);
  EXPECT_EQ(radiolink::LinkState().ModelRecord.TwoRayMode, 2);
  EXPECT_EQ(studies::SignalColorMode(), studies::kColorTable);
  EXPECT_FLOAT_EQ(studies::SignalLegendValues()[5], -52.0f);
  // A combined picture with its signal layer (a power was given), its jobs
  // reported to the batch's sink alone.
  EXPECT_EQ(programJobs.begun, 0);
  EXPECT_TRUE(QFile::exists(InDir("cov1.png")));
  EXPECT_TRUE(QFile::exists(InDir("cov1.sig")));
}

TEST_F(BatchJobsTest, AColourFileThatCannotBeReadFailsTheRecord) {
  REQUIRE_TILE();
  // The file is there but is no colour scale: the picture would be drawn in
  // whatever colours the program held, and counted as done.
  ASSERT_TRUE(testsupport::WriteWholeFile(InDir("bad.col"), "not a colour scale\r\n"));
  const QString jobs = WriteJobs(Record({{20, "bad.col"}, {21, "30"}}));
  const BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
  EXPECT_EQ(report.exitStatus, kBatchFailed) << BatchSummaryText(jobs, report).toStdString();
  EXPECT_EQ(report.completed, 0);
  ASSERT_EQ(report.failures.size(), 1u);
  EXPECT_TRUE(report.failures[0].reason.contains(QStringLiteral("bad.col"))) << report.failures[0].reason.toStdString();
  EXPECT_TRUE(Messaged(QStringLiteral("bad.col")));
  EXPECT_FALSE(QFile::exists(InDir("cov1.png")));
  const QByteArray log = testsupport::ReadWholeFile(InDir("cov1.log"));
  EXPECT_TRUE(log.contains("\r\nABANDONED\t")) << log.toStdString();
}

TEST_F(BatchJobsTest, ARecordWhoseColourFileIsMissingIsDrawnAsInABatchOfItsOwn) {
  REQUIRE_TILE();
  // A colour scale of other colours than the program's.
  QByteArray scale = "Color File\r\n0\r\n0\r\n";
  for (int i = 0; i <= 10; ++i) scale += QByteArray::number(i * 100) + "\r\n";
  for (const char* c : {"00FF00", "00FF40", "00FF80", "00FFC0", "00FFFF", "80FFFF", "C0FFFF", "FF00FF", "FF40FF",
                        "FF80FF", "FFC0FF", "FFFFFF"})
    scale += QByteArray(c) + "\r\n";
  ASSERT_TRUE(testsupport::WriteWholeFile(InDir("green.col"), scale + "0\r\n"));
  // The record naming a file that is not there, alone, then after a record
  // that loads the scale.
  const std::map<int, QByteArray> missing = {{20, "missing.col"}, {21, "30"}};
  auto withOutput = [](std::map<int, QByteArray> fields, const char* output) {
    fields[1] = output;
    return fields;
  };
  const QString alone = WriteJobs(Record(withOutput(missing, "alone.png")));
  ASSERT_EQ(RunBatchJobsWith(alone, sink, stamp).completed, 1);
  const QString after = WriteJobs(Record({{1, "scaled.png"}, {20, "green.col"}, {21, "30"}}) +
                                  Record(withOutput(missing, "after.png")));
  ASSERT_EQ(RunBatchJobsWith(after, sink, stamp).completed, 2);

  const QImage first(InDir("alone.png")), second(InDir("after.png")), scaled(InDir("scaled.png"));
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(scaled.isNull());
  ASSERT_EQ(second.size(), first.size());
  EXPECT_GT(DifferingPixels(first, scaled), 0) << "the scale's colours are not the program's";
  EXPECT_EQ(DifferingPixels(first, second), 0) << "drawn in the colours the record before loaded";
}

TEST_F(BatchJobsTest, ARecordWithoutALandHeightFileIsComputedAsInABatchOfItsOwn) {
  REQUIRE_TILE();
  // Land cover of one class over the tile, and a table that gives it 60 m
  // of clutter where the built-in table gives 15.
  const QByteArray landCover = ClassOneLandCover();
  WriteLandHeights("tall.dat");

  // The record without a table of its own, alone, then after a record that
  // reads one; the program's table is the one start-up reads.
  const QString alone = WriteJobs(Record({{1, "alone.png"}, {16, landCover}}));
  ASSERT_EQ(RunBatchJobsWith(alone, sink, stamp).completed, 1);
  const QString after = WriteJobs(Record({{1, "tall.png"}, {16, landCover}, {18, "tall.dat"}}) +
                                  Record({{1, "after.png"}, {16, landCover}}));
  ASSERT_EQ(RunBatchJobsWith(after, sink, stamp).completed, 2);

  const QImage first(InDir("alone.png")), second(InDir("after.png")), clutter(InDir("tall.png"));
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(clutter.isNull());
  ASSERT_EQ(second.size(), first.size());
  EXPECT_GT(DifferingPixels(first, clutter), 0) << "60 m of clutter changes the coverage";
  EXPECT_EQ(DifferingPixels(first, second), 0) << "computed with the table the record before read";
}

// A record's land-height file with a row of no number ("l5" typed for 15)
// was read as written: that class's clutter became 0 m, the record was done
// and its picture the same as with no table at all. The record is abandoned
// naming field 18, the file and the line; the next record runs.
TEST_F(BatchJobsTest, ALandHeightFileWithARowOfNoNumberFailsTheRecord) {
  REQUIRE_TILE();
  const QByteArray landCover = ClassOneLandCover();
  WriteLandHeights("typo.dat", 1, "l5,100");
  const QString jobs = WriteJobs(Record({{1, "typo.png"}, {13, "2"}, {16, landCover}, {18, "typo.dat"}}) +
                                 Record({{1, "next.png"}, {13, "2"}, {16, landCover}}));
  const BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
  EXPECT_EQ(report.completed, 1);
  EXPECT_EQ(report.exitStatus, kBatchFailed);
  EXPECT_FALSE(QFile::exists(InDir("typo.png")));
  EXPECT_TRUE(QFile::exists(InDir("next.png")));
  const QByteArray log = testsupport::ReadWholeFile(InDir("typo.log"));
  EXPECT_TRUE(log.contains("\r\nABANDONED\tthe land-height file of field 18")) << log.toStdString();
  EXPECT_TRUE(log.contains(QDir::toNativeSeparators(InDir("typo.dat")).toUtf8() + ": 2: l5,100")) << log.toStdString();
}

// Field 16 names the land cover as a folder of tiles or as a file: the
// global IMG file, a tile folder whose name ends in "lcv", or one tile. Each
// holds class 6 around the transmitter, and the log's test line names it.
// Taken by its name alone, the IMG file became a folder of tiles and the
// "lcv" folder a tile beside it: water everywhere, and the log said water.
TEST_F(BatchJobsTest, TheLandCoverTestLineNamesTheClassOfTheFileOrFolderGiven) {
  REQUIRE_TILE();
  // Class 6 over 47..48 N, 9..10 E: a 121-cell tile, and the same degree of
  // the global file (sparse: rows from 90 N and columns from 180 W, 120 a
  // degree).
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("tiles/lcv")));
  ASSERT_TRUE(testsupport::WriteWholeFile(InDir("tiles/lcv/N47E009.lcv"), QByteArray(121 * 121, '\x06')));
  {
    QFile img(InDir("UMD1km_L.img"));
    ASSERT_TRUE(img.open(QIODevice::WriteOnly));
    ASSERT_TRUE(img.resize(43200LL * 21600));
    for (qint64 row = 42 * 120; row <= 43 * 120; ++row) {
      ASSERT_TRUE(img.seek(row * 43200 + 189 * 120));
      ASSERT_EQ(img.write(QByteArray(121, '\x06')), 121);
    }
  }
  terrain::InitLandCoverClasses();
  const QByteArray forest = BatchLandCoverTestLine(terrain::LandCoverTable().LandCoverNames[6]);
  struct Case {
    QString field16;
    QByteArray logged;  // the "Landcover path" line's text
  };
  const Case cases[] = {
      {InDir("UMD1km_L.img"), InDir("UMD1km_L.img").toUtf8()},
      {InDir("tiles/lcv"), InDir("tiles/lcv").toUtf8() + "\\"},
      {InDir("tiles/lcv/N47E009.lcv"), InDir("tiles/lcv/N47E009.lcv").toUtf8()},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field16.toStdString());
    const QByteArray output = "lc" + QByteArray::number(++k);
    const QString jobs = WriteJobs(Record({{1, output + ".png"}, {13, "2"}, {16, c.field16.toUtf8()}}));
    ASSERT_EQ(RunBatchJobsWith(jobs, sink, stamp).completed, 1);
    const QByteArray log = testsupport::ReadWholeFile(InDir((output + ".log").constData()));
    EXPECT_TRUE(log.contains("\r\n" + BatchLandCoverPathLine(QString::fromUtf8(c.logged)))) << log.toStdString();
    EXPECT_TRUE(log.contains("\r\n" + forest)) << log.toStdString();
  }
}

// Records without a cell size or a position are passed over with no log,
// and named in the summary; they were counted nowhere, so "1 done" of
// three records said nothing of the other two.
TEST_F(BatchJobsTest, RecordsPassedOverAreNamedInTheSummary) {
  REQUIRE_TILE();
  const QString jobs = WriteJobs(Record({{1, "a.png"}, {13, "2"}}) + Record({{1, "b.png"}, {12, "0.4"}}) +
                                 Record({{1, "c.png"}, {10, "0"}, {11, "0"}}));
  const BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
  EXPECT_EQ(report.completed, 1);
  EXPECT_EQ(report.exitStatus, kBatchAllDone);
  ASSERT_EQ(report.passedOver.size(), 2u);
  EXPECT_EQ(report.passedOver[0].line, 2);
  EXPECT_EQ(report.passedOver[1].line, 3);
  const QString summary = BatchSummaryText(jobs, report);
  EXPECT_TRUE(summary.contains(QStringLiteral("line 2, ") + QDir::toNativeSeparators(InDir("b.png")) +
                               QStringLiteral(": passed over: the cell size (field 12) \"0.4\"")))
      << summary.toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("line 3, ") + QDir::toNativeSeparators(InDir("c.png")) +
                               QStringLiteral(": passed over: the map centre")))
      << summary.toStdString();
  EXPECT_FALSE(QFile::exists(InDir("b.log")));
  EXPECT_FALSE(QFile::exists(InDir("c.log")));
}

// Land cover asked for where no tile covers the transmitter: the record
// fails and says so. It was computed without land cover (the same picture
// as with field 16 empty), counted as done, and its log called the ground
// water.
TEST_F(BatchJobsTest, LandCoverWithNoTileAtTheTransmitterFailsTheRecord) {
  REQUIRE_TILE();
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("empty")));
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("other")));
  ASSERT_TRUE(testsupport::WriteWholeFile(InDir("other/N46E009.lcv"), QByteArray(121 * 121, '\x06')));
  // Tiles kept from earlier downloads are looked for in the local folder,
  // and those fetched without keeping in the temporary folder: empty ones
  // here, not the system's.
  const QString localPath = terrain::InternetSettings().LCVlocalPath;
  terrain::InternetSettings().LCVlocalPath = InDir("empty");
  const bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
  const QByteArray tmpdir = qgetenv("TMPDIR");
  const auto restoreTmpdir = qScopeGuard([&] { hadTmpdir ? qputenv("TMPDIR", tmpdir) : qunsetenv("TMPDIR"); });
  qputenv("TMPDIR", InDir("empty").toUtf8());
  const QString cases[] = {InDir("empty"), InDir("other"), InDir("other/N47E009.lcv")};
  int k = 0;
  for (const QString& field16 : cases) {
    SCOPED_TRACE(field16.toStdString());
    const QByteArray output = "nolc" + QByteArray::number(++k);
    const QString jobs = WriteJobs(Record({{1, output + ".png"}, {13, "2"}, {16, field16.toUtf8()}}));
    const BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
    EXPECT_EQ(report.completed, 0);
    EXPECT_EQ(report.exitStatus, kBatchFailed);
    EXPECT_FALSE(QFile::exists(InDir((output + ".png").constData())));
    const QByteArray log = testsupport::ReadWholeFile(InDir((output + ".log").constData()));
    EXPECT_TRUE(log.contains("\r\nABANDONED\tno land cover at the transmitter")) << log.toStdString();
    EXPECT_TRUE(log.contains("N47E009.lcv")) << log.toStdString();
  }
  terrain::InternetSettings().LCVlocalPath = localPath;
}

// A batch fetches a missing land-cover tile into the temporary folder, also
// when the user keeps tiles in a local folder of their own: the tile fetched
// is the transmitter's land cover, and the record is done with it.
TEST_F(BatchJobsTest, ALandCoverTileFetchedIntoTheTemporaryFolderIsUsed) {
  REQUIRE_TILE();
  for (const char* folder : {"tmp", "kept", "lc"}) ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(folder)));
  const bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
  const QByteArray tmpdir = qgetenv("TMPDIR");
  const QString localPath = terrain::InternetSettings().LCVlocalPath;
  terrain::Ports& services = terrain::TerrainPorts();
  const terrain::Ports saved = services;
  const auto restore = qScopeGuard([&] {
    hadTmpdir ? qputenv("TMPDIR", tmpdir) : qunsetenv("TMPDIR");
    terrain::InternetSettings().LCVlocalPath = localPath;
    services.DownloadFile = saved.DownloadFile;
    services.UnzipToFolder = saved.UnzipToFolder;
  });
  qputenv("TMPDIR", InDir("tmp").toUtf8());
  terrain::InternetSettings().LCVlocalPath = InDir("kept");
  // The server holds class 6 around the transmitter.
  services.DownloadFile = [](const QString&, const QString& localFile, const QString&, core::JobSink&) -> int16_t {
    return testsupport::WriteWholeFile(localFile, QByteArray("zip")) ? 1 : 0;
  };
  services.UnzipToFolder = [](const QString&, const QString& folder, const QString& member) {
    return testsupport::WriteWholeFile(QDir(folder).filePath(member), QByteArray(121 * 121, '\x06'));
  };
  terrain::InitLandCoverClasses();
  const QString jobs = WriteJobs(Record({{13, "2"}, {16, InDir("lc").toUtf8()}}));
  const BatchRunReport report = RunBatchJobsWith(jobs, sink, stamp);
  EXPECT_EQ(report.completed, 1) << BatchSummaryText(jobs, report).toStdString();
  EXPECT_TRUE(QFile::exists(InDir("tmp/N47E009.lcv")));
  const QByteArray log = testsupport::ReadWholeFile(InDir("cov1.log"));
  EXPECT_TRUE(log.contains("\r\n" + BatchLandCoverTestLine(terrain::LandCoverTable().LandCoverNames[6])))
      << log.toStdString();
}

// A record's requests: what the study is asked, field by field.
TEST(BatchStudyOf, RequestsOfARecord) {
  network::CoverageSettingsRecord project;
  project.ContourColor = 77;
  const QString srtm = QStringLiteral("srtm");
  auto record = [&](std::map<int, QByteArray> given) {
    BatchJobReader reader;
    QByteArray bytes = route::testing::BatchTestRecord(srtm, given);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    reader.Attach(&buffer);
    return reader.Next().record;
  };
  {
    SCOPED_TRACE("polar, single colour");
    const BatchStudy s = BatchStudyOf(record({}), 99, -107, project);
    ASSERT_TRUE(s.polar);
    EXPECT_TRUE(s.problem.isEmpty());
    const studies::PolarRequest& p = s.polarRequest;
    EXPECT_EQ(p.centreUnit, 1);
    EXPECT_EQ(p.mobileUnit, 2);
    EXPECT_EQ(p.net, 1);
    EXPECT_EQ(p.direction, 0);
    EXPECT_EQ(p.coverage.AzimuthMin, 30.0f);
    EXPECT_EQ(p.coverage.AzimuthMax, 120.0f);
    EXPECT_EQ(p.coverage.AzimuthStep, 360.0f / (99.0f * 3.14159265358979f));
    EXPECT_EQ(p.coverage.MaxRange, 5.0f);
    EXPECT_EQ(p.coverage.AreaStyle, studies::kAreaFill);
    EXPECT_EQ(p.coverage.AreaColor, 0xFF);
    EXPECT_EQ(p.coverage.ContourColor, 77) << "the rest is the project's";
    EXPECT_EQ(p.coverage.AntennaFile.size(), network::kAntennaFileWidth);
    EXPECT_FLOAT_EQ(p.lowThreshold, -107.0f);
    EXPECT_FLOAT_EQ(p.highThreshold, 0.0f);
    EXPECT_EQ(p.colorMode, studies::kSingleColor);
  }
  {
    SCOPED_TRACE("combined at 10 W with a colour scale of 30 dB");
    const BatchStudy s = BatchStudyOf(record({{17, "10"}, {20, "a.col"}, {21, "30"}, {22, ""}, {23, ""}}), 99, -67,
                                      project);
    EXPECT_FALSE(s.polar);
    const studies::CombinedRequest& c = s.combinedRequest;
    EXPECT_EQ(c.net, 1);
    EXPECT_EQ(c.mobileUnit, 2);
    EXPECT_EQ(c.thresholdUnit, studies::kDbm);
    EXPECT_FLOAT_EQ(c.lower, -67.0f);
    EXPECT_FLOAT_EQ(c.upper, -37.0f);
    EXPECT_EQ(c.cellSize, 1);
    EXPECT_EQ(c.options, studies::StudyOptionBits::LimitRange | studies::StudyOptionBits::KeepSignalGrid);
    EXPECT_EQ(c.maxRangeKm, 5.0f);
    EXPECT_EQ(c.colorMode, studies::kColorTable);
    EXPECT_EQ(c.combineColor, 0xFF);
    EXPECT_EQ(s.colorMode, studies::kColorTable);
    EXPECT_FLOAT_EQ(s.legendValues[5], -52.0f);
  }
  {
    SCOPED_TRACE("a window narrower than one step");
    const BatchStudy s = BatchStudyOf(record({{22, "100"}, {23, "100.5"}}), 99, -107, project);
    EXPECT_TRUE(s.polar);
    EXPECT_TRUE(s.problem.contains(QStringLiteral("azimuth window"))) << s.problem.toStdString();
  }
}

}  // namespace
}  // namespace route
