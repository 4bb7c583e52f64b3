// Job files run by the built planning program as a process, as a job writer
// runs it: off screen, its settings in a folder of the test's own, its
// program folder a private one beside the build's (the executable and the
// maker's library linked in), terrain from the shared SRTM tile. What the
// job writer sees: the exit status, the pictures with their companions, the
// logs, the standard error; and that the settings store is not touched.
// A batch is composed without a window: it makes none.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <map>

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "apps/zvwirn/composition.h"
#include "core/makerlib.h"
#include "core/paths.h"
#include "pictures/pictureset.h"
#include "route/batchjobs.h"
#include "route/batchtestrecord.h"
#include "testsupport/testsupport.h"

namespace {

struct RunResult {
  int exitCode = -1;
  QString errors;
};

class BatchProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tile = testsupport::SharedFile(QStringLiteral("data/N47E009.hgt"));
    if (tile.isEmpty()) GTEST_SKIP() << "real data file data/N47E009.hgt not found beside the repository";
    const QString built = testsupport::ProgramDir();
    if (!QFile::exists(QDir(built).filePath(QStringLiteral("zvwirn")))) GTEST_SKIP() << "zvwirn not built";
    // The program folder is the executable's: a private one, so that no
    // zvw.ini of the build's folder becomes the settings store and the
    // coverage log stays here.
    root = std::make_unique<QTemporaryDir>(QDir(built).filePath(QStringLiteral("../batch-test-XXXXXX")));
    ASSERT_TRUE(root->isValid());
    program = root->filePath(QStringLiteral("program"));
    jobs = root->filePath(QStringLiteral("jobs"));
    config = root->filePath(QStringLiteral("config"));
    for (const QString& f : {program, jobs, config}) QDir().mkpath(f);
    for (const char* name : {"zvwirn", "libzvwdlx32.so"}) {
      const QString from = QDir(built).filePath(QString::fromLatin1(name));
      const QString to = QDir(program).filePath(QString::fromLatin1(name));
      if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        ASSERT_TRUE(QFile::copy(from, to)) << name;
      }
    }
    for (const char* folder : {"antenna", "icon", "object", "frames"}) QDir(program).mkpath(QString::fromLatin1(folder));
    srtm = QDir(jobs).relativeFilePath(QFileInfo(tile).absolutePath());
  }

  QByteArray Record(std::map<int, QByteArray> given = {}) { return route::testing::BatchTestRecord(srtm, given); }

  // No display: the program picks its platform for a job file itself.
  // fileSizeLimit: the user's limit on the size of a file written (ulimit -f), none when 0.
  RunResult Run(const QString& jobFile, bool noDisplay = false, rlim_t fileSizeLimit = 0) {
    QProcess p;
    if (fileSizeLimit > 0) {
      p.setChildProcessModifier([fileSizeLimit] {
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      });
    }
    Start(p, jobFile, noDisplay);
    EXPECT_TRUE(p.waitForFinished(180000)) << "zvwirn did not end";
    RunResult r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.errors = QString::fromUtf8(p.readAllStandardError());
    return r;
  }
  void Start(QProcess& p, const QString& jobFile, bool noDisplay = false) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (noDisplay) {
      for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(QString::fromLatin1(name));
    } else {
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    env.insert(QStringLiteral("HOME"), root->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.remove(QStringLiteral("ZV_OFFSCREEN_OUTPUT"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(root->path());
    p.start(QDir(program).filePath(QStringLiteral("zvwirn")), {jobFile});
  }
  QString WriteJobs(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(jobs).filePath(name);
    EXPECT_TRUE(testsupport::WriteWholeFile(path, bytes));
    return path;
  }
  QString Job(const char* name) const { return QDir(jobs).filePath(QString::fromLatin1(name)); }
  // Every file of the settings (the per-user store and any zvw.ini) with its bytes.
  std::map<QString, QByteArray> Settings() const {
    std::map<QString, QByteArray> files;
    QDirIterator it(config, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString f = it.next();
      files[f] = testsupport::ReadWholeFile(f);
    }
    const QString ini = QDir(program).filePath(QStringLiteral("zvw.ini"));
    if (QFile::exists(ini)) files[ini] = testsupport::ReadWholeFile(ini);
    return files;
  }

  QString tile, program, jobs, config, srtm;
  std::unique_ptr<QTemporaryDir> root;
};

TEST_F(BatchProgramTest, AJobFileMakesItsPicturesAndASecondRunChangesNothing) {
  // A first start makes the installation's settings (its identifier); a job
  // file that does not exist ends the program with 2, naming it.
  const RunResult missing = Run(Job("none.txt"));
  EXPECT_EQ(missing.exitCode, 2) << missing.errors.toStdString();
  EXPECT_TRUE(missing.errors.contains(QStringLiteral("none.txt"))) << missing.errors.toStdString();
  const std::map<QString, QByteArray> settings = Settings();

  // The polar record, one skipped for its 0.4 m cell, and a combined record at 10 W.
  const QString file = WriteJobs(QStringLiteral("jobs.txt"), Record() + Record({{1, "tiny.png"}, {12, "0.4"}}) +
                                                                 Record({{1, "comb.png"}, {17, "10"}, {22, ""}, {23, ""}}));
  const RunResult first = Run(file);
  ASSERT_EQ(first.exitCode, 0) << first.errors.toStdString();

  // The picture: 100 x 100 cells of 100 m, the fill colour east of the
  // transmitter, the white ground transparent outside the window.
  QImage picture(Job("cov1.png"));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(100, 100));
  // A picture of few colours keeps them exactly in its palette: the fill colour.
  const QColor fill = picture.pixelColor(53, 49);
  EXPECT_TRUE(fill.alpha() == 255 && fill.red() == 255 && fill.green() == 0 && fill.blue() == 0)
      << "the fill colour near the transmitter: " << fill.name(QColor::HexArgb).toStdString();
  EXPECT_EQ(picture.pixelColor(45, 50).alpha(), 0) << "white, transparent, outside the azimuth window";
  for (const char* companion : {"cov1.dat", "cov1.kml"})
    EXPECT_TRUE(QFile::exists(Job(companion))) << companion;
  EXPECT_FALSE(QFile::exists(Job("tiny.png")));
  // The combined picture, with its signal layer (a power was given).
  EXPECT_EQ(QImage(Job("comb.png")).size(), QSize(100, 100));
  EXPECT_TRUE(QFile::exists(Job("comb.sig")));
  EXPECT_TRUE(testsupport::ReadWholeFile(Job("comb.log")).contains("END\t"));
  EXPECT_FALSE(QFile::exists(Job("tiny.log")));

  const QByteArray log = testsupport::ReadWholeFile(Job("cov1.log"));
  QStringList keywords;
  for (const QByteArray& line : log.split('\n'))
    if (!line.isEmpty()) keywords << QString::fromLatin1(line.left(line.indexOf('\t')));
  EXPECT_EQ(keywords, (QStringList{"BEGIN", "SRTM path", "ELEVATION", "Landcover test ", "COMPUTE_COV", "SAVE_PIC",
                                   "END"}));
  EXPECT_TRUE(log.contains("\tSRTM= ")) << log.toStdString();
  EXPECT_EQ(Settings(), settings) << "the batch saves no settings";

  // Once more: every record skipped, nothing changed.
  const QByteArray pictureBytes = testsupport::ReadWholeFile(Job("cov1.png"));
  const RunResult second = Run(file);
  EXPECT_EQ(second.exitCode, 0) << second.errors.toStdString();
  EXPECT_EQ(testsupport::ReadWholeFile(Job("cov1.png")), pictureBytes);
  EXPECT_EQ(testsupport::ReadWholeFile(Job("cov1.log")), log);
  EXPECT_EQ(Settings(), settings);
}

TEST_F(BatchProgramTest, FailuresEndWithStatusOneAndNameTheRecord) {
  struct Case {
    const char* name;
    QByteArray jobs;
    const char* named;  // on the standard error
    bool goodDone;
  } cases[] = {
      {"window.txt", Record({{1, "w.png"}, {23, "400"}}), "line 1", false},
      {"nosrtm.txt", Record({{1, "s.png"}, {15, "no-such-srtm"}}), "no-such-srtm", false},
      // The message of a record names the job file and the record's line.
      {"abandoned.txt", Record({{1, "missing/a.png"}}) + Record({{1, "good.png"}}),
       "abandoned.txt line 1: record abandoned: ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = Run(WriteJobs(QString::fromLatin1(c.name), c.jobs));
    EXPECT_EQ(r.exitCode, 1) << r.errors.toStdString();
    EXPECT_TRUE(r.errors.contains(QString::fromLatin1(c.named))) << r.errors.toStdString();
    EXPECT_EQ(QFile::exists(Job("good.png")), c.goodDone);
  }
}

// A picture larger than the user's file-size limit (ulimit -f) is a failed
// record, said and counted as a full disk's is; the signal the system sends
// for such a write ended the program where it stood (status 153 from the
// shell, no summary), as it ended the window program in the middle of a save
// with its unsaved work.
TEST_F(BatchProgramTest, AFileSizeLimitFailsTheRecordNotTheProgram) {
  const QString file = WriteJobs(QStringLiteral("limit.txt"), Record({{1, "limit.png"}, {13, "20"}}));
  const RunResult r = Run(file, false, 1024);
  ASSERT_EQ(r.exitCode, 1) << "ended by a signal (-1) or as done (0): " << r.errors.toStdString();
  EXPECT_TRUE(r.errors.contains(QStringLiteral("limit.txt line 1"))) << r.errors.toStdString();
  EXPECT_TRUE(r.errors.contains(QStringLiteral("0 done"))) << r.errors.toStdString();
  EXPECT_FALSE(QFile::exists(Job("limit.png")));
}

TEST_F(BatchProgramTest, RunsWithNoDisplayAndNoPauses) {
  const QString file = WriteJobs(QStringLiteral("jobs.txt"), Record());
  QElapsedTimer clock;
  clock.start();
  const RunResult r = Run(file, true);
  const qint64 ms = clock.elapsed();
  ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
  EXPECT_EQ(QImage(Job("cov1.png")).size(), QSize(100, 100));
  EXPECT_TRUE(r.errors.contains(QStringLiteral("Job completed - shutting down"))) << r.errors.toStdString();
  // The off-screen platform notes every window shown or raised ("This plugin
  // does not support raise()"): a batch shows none, not even a main window.
  EXPECT_FALSE(r.errors.contains(QStringLiteral("does not support"))) << r.errors.toStdString();
  // No splash second, no settling second, no closing pause: well under the
  // four seconds those took (a generous bound for a loaded machine).
  EXPECT_LT(ms, 3500) << "the batch took " << ms << " ms";
}

// The batch as the program composes it for a job file: the logic's ports
// alone make both pictures, and no widget of any kind is made (no main
// window, no picture window); the program's picture set gains nothing.
TEST(BatchInTheProgram, RunsOnTheWindowlessCompositionAndMakesNoWidget) {
  const QString tile = testsupport::SharedFile(QStringLiteral("data/N47E009.hgt"));
  if (tile.isEmpty()) GTEST_SKIP() << "real data file data/N47E009.hgt not found beside the repository";
  QTemporaryDir dir;
  core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
  core::SetProgramFolderForTests(dir.path());
  const QString jobs = dir.filePath(QStringLiteral("jobs.txt"));
  ASSERT_TRUE(testsupport::WriteWholeFile(
      jobs, route::testing::BatchTestRecord(QFileInfo(tile).absolutePath()) +
                route::testing::BatchTestRecord(QFileInfo(tile).absolutePath(),
                                                {{1, "comb.png"}, {17, "10"}, {22, ""}, {23, ""}})));
  const qsizetype widgetsBefore = QApplication::allWidgets().size();
  zvwirn::ComposeBatch();
  int added = 0;
  const int listener = pictures::Pictures().AddAddedListener([&added](pictures::Picture&) { ++added; });
  core::QuietJobSink sink;
  const route::BatchRunReport report = route::RunBatchJobsWith(jobs, sink);
  pictures::Pictures().RemoveListener(listener);
  core::SetProgramFolderForTests(QString());
  EXPECT_EQ(report.exitStatus, route::kBatchAllDone) << route::BatchSummaryText(jobs, report).toStdString();
  EXPECT_EQ(report.completed, 2);
  EXPECT_EQ(added, 0) << "the batch's pictures are its own set's";
  EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("cov1.png"))));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("comb.sig"))));
}

// The session ending (SIGTERM) while a job file runs stops it as Stop does:
// the program ends by itself with 1, an early end, its pictures whole and no
// temporaries beside them. Before, the request ended the process where it
// stood. Ctrl+C in the terminal the batch runs from (SIGINT) is the same
// request: it ended the batch with no summary and the shell's 130.
TEST_F(BatchProgramTest, ASessionEndingStopsTheBatchWithItsFilesWhole) {
  for (const auto& [signal, prefix] : {std::pair(SIGTERM, "cov"), std::pair(SIGINT, "int")}) {
    SCOPED_TRACE(prefix);
    auto named = [prefix](const char* rest) { return QByteArray(prefix) + rest; };
    QByteArray records;
    for (int i = 0; i < 40; ++i)
      records += Record({{1, named(QByteArray::number(i) + ".png")}, {12, "30"}, {13, "20"}});
    const QString file = WriteJobs(QString::fromLatin1(named("jobs.txt")), records);
    QProcess p;
    Start(p, file);
    ASSERT_TRUE(p.waitForStarted());
    // The first record's log is begun: the batch is at work.
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(Job(named("0.log").constData())) && clock.elapsed() < 60000) p.waitForFinished(20);
    ASSERT_EQ(p.state(), QProcess::Running) << "the batch ended before it could be asked to";
    ASSERT_EQ(::kill(pid_t(p.processId()), signal), 0);
    ASSERT_TRUE(p.waitForFinished(60000)) << "zvwirn did not end when asked";
    const QString errors = QString::fromUtf8(p.readAllStandardError());
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << "the request ended the process where it stood";
    EXPECT_EQ(p.exitCode(), 1) << errors.toStdString();
    // The record that was running is named (unless the request came between
    // two records), and the summary says why the batch ended.
    EXPECT_TRUE(errors.contains(QStringLiteral("zvwirn:   the program was asked to end\n"))) << errors.toStdString();
    if (errors.contains(QStringLiteral("; stopped:"))) {
      EXPECT_TRUE(QRegularExpression(QStringLiteral("line \\d+, \\S*%1\\d+\\.png: [^\n]*stopped: the program was asked to end")
                                         .arg(QLatin1String(prefix)))
                      .match(errors)
                      .hasMatch())
          << errors.toStdString();
    }
    EXPECT_FALSE(QFile::exists(Job(named("39.png").constData()))) << "the batch ran to its end";
    for (const QFileInfo& f : QDir(jobs).entryInfoList(QDir::Files)) {
      const QString name = f.fileName();
      EXPECT_TRUE(name.endsWith(QLatin1String("jobs.txt")) ||
                  QRegularExpression(QStringLiteral("^(cov|int)\\d+\\.(png|dat|kml|log)$")).match(name).hasMatch())
          << "left beside the outputs: " << name.toStdString();
      if (name.endsWith(QLatin1String(".png"))) {
        EXPECT_FALSE(QImage(f.filePath()).isNull()) << name.toStdString();
      }
    }
  }
}

// Whether the process catches SIGTERM (its SigCgt mask): the program takes
// the request from then on.
bool CatchesTermination(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("SigCgt:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
  return false;
}

// `kill` (SIGTERM: a logout, a shutdown, a tool ending the program it
// started) on the planning program with its window open: it ends by itself,
// unasked, with 128 + 15, its settings saved. Before, the request ended the
// process where it stood and the settings were lost.
TEST_F(BatchProgramTest, ATerminationRequestEndsTheWindowedProgramWithItsSettingsSaved) {
  const QDir demo(QStringLiteral(ZV_TESTDATA_DIR "/../../demo"));
  for (const QString& f : demo.entryList(QDir::Files)) QFile::copy(demo.filePath(f), QDir(jobs).filePath(f));
  // The demo's antenna patterns: a missing one is a box that waits at start.
  const QDir antenna(QDir(testsupport::ProgramDir()).filePath(QStringLiteral("antenna")));
  for (const QString& f : antenna.entryList(QDir::Files))
    QFile::copy(antenna.filePath(f), QDir(program).filePath(QStringLiteral("antenna/") + f));
  QProcess p;
  Start(p, Job("demo.net"));
  ASSERT_TRUE(p.waitForStarted());
  QElapsedTimer clock;
  clock.start();
  while (!CatchesTermination(p.processId()) && p.state() == QProcess::Running && clock.elapsed() < 120000)
    p.waitForFinished(20);
  ASSERT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
  p.terminate();
  ASSERT_TRUE(p.waitForFinished(60000)) << "zvwirn did not end when asked";
  const QString errors = QString::fromUtf8(p.readAllStandardError());
  ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << "the request ended the process where it stood";
  EXPECT_EQ(p.exitCode(), 128 + SIGTERM) << errors.toStdString();
  bool placeSaved = false;
  for (const auto& [file, bytes] : Settings()) placeSaved = placeSaved || bytes.contains("MainWidth");
  EXPECT_TRUE(placeSaved) << "the settings were not saved";
}

}  // namespace
