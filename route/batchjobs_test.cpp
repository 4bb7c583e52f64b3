// The batch runner over the real SRTM tile N47E009 (skipped without it), with
// a picture stand-in for the job's window: what a job file leads to, record
// by record, and the exit status of a run.
#include "route/batchjobs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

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
#include "radiolink/linkstate.h"
#include "radiolink/linkbudget.h"
#include "route/batchjoblog.h"
#include "route/ports.h"
#include "studies/polarcoverage.h"
#include "studies/studycanvas.h"
#include "studies/studystate.h"
#include "studies/testwindow.h"
#include "terrain/profilestate.h"
#include "terrain/terrainstate.h"
#include "route/batchtestrecord.h"
#include "testsupport/testsupport.h"

namespace route {
namespace {

using studies::testing::PictureStandIn;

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
    radiolink::ResetLinkState();
    studies::ResetStudyState();
    radiolink::UnitRadioValues().AntennaHeight = [](int16_t net, int16_t unit) {
      return network::GetUnitAntennaHeight(net, unit);
    };
    radiolink::UnitRadioValues().LineLoss = [](int16_t net, int16_t unit) {
      return network::GetUnitLineLoss(net, unit);
    };
    BindPorts();
    hooks.clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(6, 7, 8), Qt::LocalTime); };
    hooks.threadId = kThread;
    hooks.wait = [this](int ms) { waited += ms; };
    hooks.message = [this](int32_t line, const QString& prompt) { messages.push_back({line, prompt}); };
  }
  void TearDown() override {
    RoutePorts() = Ports{};
    studies::StudyPorts() = studies::Ports{};
    radiolink::UnitRadioValues() = radiolink::UnitRadioSources{};
    core::SetProgramFolderForTests(QString());
    core::ResetJobControl();
    core::ResetProgramSettings();
    network::ResetNetworkState();
    terrain::ResetTerrainState();
    radiolink::ResetLinkState();
    studies::ResetStudyState();
  }

  // The job's window: a stand-in of the grid's size on the map's frame.
  void BindPorts() {
    Ports& p = RoutePorts();
    p.SetMainCaption = [this](const QString& c) { captions.push_back(c); };
    p.OpenJobPicture = [this](const QString& output) -> pictures::OverlayWindow* {
      const terrain::TerrainStateRecord& t = terrain::TerrainState();
      picture = std::make_unique<PictureStandIn>(t.ElevationGrid.width(), t.ElevationGrid.height());
      picture->caption = output;
      pictures::PictureRecord& r = picture->record;
      const terrain::MapCorners& c = t.MapCorners;
      r.lon1 = c.Lon[0], r.lat1 = c.Lat[0], r.lon2 = c.Lon[1], r.lat2 = c.Lat[1];
      r.lon3 = c.Lon[2], r.lat3 = c.Lat[2], r.lon4 = c.Lon[3], r.lat4 = c.Lat[3];
      studies::Ports& s = studies::StudyPorts();
      PictureStandIn* w = picture.get();
      s.CurrentPicture = [w]() -> pictures::OverlayWindow* { return w; };
      pictures::Pictures().SetCurrent(&w->record);  // as the program's job window becomes
      return w;
    };
    p.DrawJobMap = [this](pictures::OverlayWindow*) {
      picture->record.Mapmode = terrain::TerrainState().MapRecord.Mapmode;
      return true;
    };
    p.PresetKeep = [this] { ++keepPresets; };
    p.SaveJobPicture = [this](pictures::OverlayWindow* w, const QString& path) {
      ASSERT_EQ(w, picture.get()) << "the window the record opened is saved";
      saved = picture->pixels;
      testsupport::WriteWholeFile(path, "picture");
    };
    p.CloseJobPicture = [this](pictures::OverlayWindow* w) {
      EXPECT_EQ(w, picture.get());
      studies::StudyPorts() = studies::Ports{};
      picture.reset();
      ++closed;
    };
  }

  QByteArray Record(std::map<int, QByteArray> given = {}) { return route::testing::BatchTestRecord(srtm, given); }
  QString WriteJobs(const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("jobs.txt"));
    EXPECT_TRUE(testsupport::WriteWholeFile(path, bytes));
    return path;
  }
  QString InDir(const char* name) { return dir.filePath(QString::fromLatin1(name)); }
  bool Messaged(const QString& part) const {
    for (const auto& m : messages)
      if (m.second.contains(part)) return true;
    return false;
  }

  QTemporaryDir dir;
  QString srtm = testsupport::SharedDir().isEmpty() ? QString() : testsupport::SharedDir() + QStringLiteral("/data");
  BatchRunHooks hooks;
  std::unique_ptr<PictureStandIn> picture;
  std::vector<uint32_t> saved;
  std::vector<QString> captions;
  std::vector<std::pair<int32_t, QString>> messages;
  int waited = 0, keepPresets = 0, closed = 0;
};

#define REQUIRE_TILE() ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt")

TEST_F(BatchJobsTest, APolarJobDrawsLogsAndSavesAndASecondRunSkipsIt) {
  REQUIRE_TILE();
  const QString jobs = WriteJobs(Record() + Record({{1, "tiny.png"}, {12, "0.4"}}));
  const BatchRunReport report = RunBatchJobsWith(jobs, hooks);
  EXPECT_EQ(report.exitStatus, kBatchAllDone) << BatchSummaryText(jobs, report).toStdString();
  EXPECT_EQ(report.completed, 1);
  EXPECT_TRUE(report.warning.isEmpty());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(keepPresets, 1);
  EXPECT_EQ(waited, 2000);
  // The 0.4 m cell rounds to 0: no job, no log, no caption of its own.
  EXPECT_FALSE(QFile::exists(InDir("tiny.png")));
  EXPECT_FALSE(QFile::exists(InDir("tiny.log")));
  EXPECT_EQ(captions, (std::vector<QString>{jobs, QStringLiteral("Job 1 of ") + jobs,
                                            QStringLiteral("Job completed - shutting down")}));

  // A 100 x 100 picture (N = 99), red near the transmitter inside the
  // window, white behind it.
  ASSERT_EQ(saved.size(), 100u * 100u);
  auto at = [&](int x, int y) { return studies::ColorOfPixel(saved[size_t(y) * 100 + size_t(x)]); };
  EXPECT_EQ(at(53, 49), 0x0000FF) << "east of the centre";
  EXPECT_EQ(at(45, 50) & 0xFFFFFF, 0xFFFFFF) << "west, outside 30..120 degrees";
  EXPECT_EQ(network::NetworkState().CoverageSettings.AzimuthStep, 360.0f / (99.0f * 3.14159265358979f));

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
  captions.clear();
  const BatchRunReport again = RunBatchJobsWith(jobs, hooks);
  EXPECT_EQ(again.exitStatus, kBatchAllDone);
  EXPECT_EQ(again.completed, 0);
  EXPECT_EQ(again.skippedExisting, 1);
  EXPECT_EQ(again.endCaption, QStringLiteral("Job completed - shutting down"));
  EXPECT_EQ(testsupport::ReadWholeFile(InDir("cov1.log")), log);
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
      {"missing SRTM folder", Record({{15, "no-such-folder"}}), kBatchFailed, 1, "no-such-folder", false},
      {"output in a missing folder before a good one",
       Record({{1, "missing/cov.png"}}) + Record({{1, "good.png"}}), kBatchFailed, 1, "missing", true},
      {"a grid of one cell", Record({{12, "100"}, {13, "0.05"}}), kBatchFailed, 1, "fields 12 and 13", false},
      {"not finite", Record({{9, "1e999"}}), kBatchFailed, 1, "field 9", false},
      {"empty file", "", kBatchAllDone, 0, "01 - ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.filePath(f));
    messages.clear();
    const QString jobs = WriteJobs(c.jobs);
    const BatchRunReport report = RunBatchJobsWith(jobs, hooks);
    EXPECT_EQ(report.exitStatus, c.status) << BatchSummaryText(jobs, report).toStdString();
    const QString named = QString::fromLatin1(c.named);
    EXPECT_TRUE(Messaged(named) || report.warning.contains(named) || BatchSummaryText(jobs, report).contains(named));
    if (c.failedLine > 0) {
      ASSERT_FALSE(report.failures.empty());
      EXPECT_EQ(report.failures.front().line, c.failedLine);
      EXPECT_TRUE(BatchSummaryText(jobs, report).contains(QStringLiteral("line %1").arg(c.failedLine)));
      // The closing warning names the failing record's fields, not those of the
      // line that ended the file.
      EXPECT_TRUE(report.warning.contains(QStringLiteral("line %1").arg(c.failedLine))) << report.warning.toStdString();
      EXPECT_NE(report.endCaption, QStringLiteral("Job completed - shutting down"));
    }
    EXPECT_EQ(QFile::exists(InDir("good.png")), c.goodDone);
  }
  // Messages carry the line of their record.
  const BatchRunReport missing = RunBatchJobsWith(InDir("none.txt"), hooks);
  EXPECT_EQ(missing.exitStatus, kBatchUnreadable);
  EXPECT_TRUE(Messaged(QDir::toNativeSeparators(InDir("none.txt"))));
}

TEST_F(BatchJobsTest, ALogWithoutItsPictureIsAnEarlierFailureNotRetried) {
  REQUIRE_TILE();
  testsupport::WriteWholeFile(InDir("cov1.log"), "BEGIN\r\n");
  const QString jobs = WriteJobs(Record());
  const BatchRunReport report = RunBatchJobsWith(jobs, hooks);
  EXPECT_EQ(report.exitStatus, kBatchFailed);
  ASSERT_EQ(report.failures.size(), 1u);
  EXPECT_TRUE(report.failures[0].reason.contains(QStringLiteral("log")));
  EXPECT_FALSE(QFile::exists(InDir("cov1.png")));
  EXPECT_EQ(testsupport::ReadWholeFile(InDir("cov1.log")), QByteArray("BEGIN\r\n"));
}

TEST_F(BatchJobsTest, APowerRaisesTheThresholdAndAColourFileGivesTheScale) {
  REQUIRE_TILE();
  const QString jobs = WriteJobs(Record({{17, "10"}, {20, "none.col"}, {21, "30"}, {24, "1.5"}}));
  const BatchRunReport report = RunBatchJobsWith(jobs, hooks);
  EXPECT_EQ(report.exitStatus, kBatchAllDone) << BatchSummaryText(jobs, report).toStdString();
  const network::NetworkStateRecord& net = network::NetworkState();
  EXPECT_FLOAT_EQ(net.Systems[1].RxThreshold, -67.0f);
  EXPECT_EQ(net.Systems[1].TxPower, 10.0f);
  EXPECT_EQ(studies::StudyOptions(), studies::StudyOptionBits::LimitRange | studies::StudyOptionBits::KeepSignalGrid);
  EXPECT_FLOAT_EQ(studies::StudyState().StudyLowThreshold, -67.0f);
  EXPECT_FLOAT_EQ(studies::StudyState().StudyHighThreshold, -37.0f);
  EXPECT_FLOAT_EQ(studies::SignalLegendValues()[5], -52.0f);
  EXPECT_EQ(studies::SignalColorMode(), studies::kColorTable);
  EXPECT_EQ(net.CoverageSettings.AreaColor, 0);
  EXPECT_EQ(radiolink::LinkState().ModelRecord.TwoRayMode, 2);
  EXPECT_EQ(studies::StudyState().CoverageDirection, 0);
}

}  // namespace
}  // namespace route
