#include "studies/ui/studyrun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/settings.h"
#include "pictures/pictureset.h"
#include "pictures/windowacts.h"
#include "terrain/terrainstate.h"
#include "testsupport/testsupport.h"

namespace studies {
namespace {

// What the program's windows were asked to do, in order.
class RecordingJobUi : public core::JobUi {
 public:
  explicit RecordingJobUi(QStringList& log) : log_(log) {}
  void OnBeginJob(int16_t) override { log_ << QStringLiteral("begin"); }
  void OnEndJob() override { log_ << QStringLiteral("end"); }
  void ClearPictureOverlays() override { log_ << QStringLiteral("clear"); }

 private:
  QStringList& log_;
};

class StudyRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
    core::SetJobUi(&ui);
    core::JobControl().JobState = 0;
    previousMessages = core::SetMessageSink([this](const QString& prompt, int32_t) {
      log << QStringLiteral("message");
      messages << prompt;
      return messageAnswer;
    });
    QImage white(40, 30, QImage::Format_RGB32);
    white.fill(0xFFFFFFFFu);
    picture = &pictures::Pictures().New(geodesy::PictureFrame{}, white, QString());
    picture->Mapmode = 3;  // a coloured map: the grey question is asked
    // The window acts of the picture's window.
    pictures::WindowActsRecord& acts = pictures::WindowActs();
    acts.BringToFront = [this](pictures::Picture& p) {
      log << QStringLiteral("front");
      broughtToFront = &p;
    };
    acts.Selection = [this](pictures::Picture&) {
      log << QStringLiteral("selection");
      return SelectionBox{true, 1, 2, 3, 4};
    };
    Ports& p = StudyPorts();
    p = Ports{};
    p.AskKeepOverlay = [this](const QString& what) {
      log << QStringLiteral("keep");
      keepWhat = what;
      jobOnAtKeep = core::JobControl().JobState != 0;
      return keepAnswer;
    };
    terrain::TerrainState().MapRecord.Mapmode = 3;
    terrain::TerrainState().PendingMapRecord.Mapmode = 7;
  }
  void TearDown() override {
    StudyPorts() = Ports{};
    pictures::WindowActs() = pictures::WindowActsRecord{};
    pictures::Pictures().CloseAll();
    core::SetMessageSink(previousMessages);
    core::SetJobUi(nullptr);
    core::JobControl().JobState = 0;
    core::SetSettingsFilePath(QString());
  }
  // An engine that begins its job, paints a pixel and ends the job.
  StudyEngineRun Engine(bool drawn = true) {
    return [this, drawn](pictures::Picture& p, core::JobSink& sink) {
      log << QStringLiteral("run");
      ranOn = &p;
      sink.Begin(11);
      p.image.setPixel(0, 0, 0xFF123456u);
      // The drawing may turn the map grey: the keep answer decides whether
      // the map mode comes back.
      terrain::TerrainState().MapRecord.Mapmode = 0;
      sink.End();
      return drawn;
    };
  }

  QTemporaryDir dir;
  QStringList log, messages;
  RecordingJobUi ui{log};
  core::MessageSink previousMessages;
  pictures::Picture* picture = nullptr;
  pictures::Picture* ranOn = nullptr;
  pictures::Picture* broughtToFront = nullptr;
  int16_t keepAnswer = kKeptInPicture;
  int32_t messageAnswer = core::vbNo;
  QString keepWhat;
  bool jobOnAtKeep = false;
};

TEST_F(StudyRunTest, RunsOnTheCurrentPictureAndEndsTheJobAfterTheKeepQuestion) {
  SelectionBox selection;
  StudyWindowRun how;
  how.keepWhat = QStringLiteral("coverage");
  how.selection = &selection;
  int16_t afterKeep = -1;
  how.afterKeep = [&](int16_t kept) {
    log << QStringLiteral("afterKeep");
    afterKeep = kept;
  };
  int16_t kept = -1;
  EXPECT_TRUE(RunStudyOnCurrentPicture(how, Engine(), &kept));
  // The grey question is a message (answered No, then No to "do not ask again").
  EXPECT_EQ(log.join(QLatin1Char(' ')).toStdString(),
            "front selection clear message message run begin keep afterKeep end");
  EXPECT_EQ(ranOn, picture);
  EXPECT_EQ(broughtToFront, picture);
  EXPECT_EQ(picture->image.pixel(0, 0), 0xFF123456u);
  EXPECT_TRUE(jobOnAtKeep);
  EXPECT_EQ(core::JobControl().JobState, 0);
  EXPECT_EQ(keepWhat, QStringLiteral("coverage"));
  EXPECT_EQ(kept, kKeptInPicture);
  EXPECT_EQ(afterKeep, kKeptInPicture);
  EXPECT_TRUE(selection.Shown);
  EXPECT_EQ(selection.Width, 3);
}

// The keep answer decides the map mode and the signal layer of a coverage
// study; a study that keeps no map mode leaves both alone.
TEST_F(StudyRunTest, TheKeepAnswerRestoresTheMapModeAndDropsTheSignalLayer) {
  struct Case {
    int16_t answer;
    bool keepsMapMode;
    int16_t mapModeAfter;
    bool signalLayerRemoved;
  } cases[] = {
      {kKeptInPicture, true, 0, true},
      {kMovedToNewWindow, true, 3, true},
      {kNotKept, true, 3, false},
      {kNotKept, false, 0, false},
      {kMovedToNewWindow, false, 0, false},
  };
  for (const Case& c : cases) {
    terrain::TerrainState().MapRecord.Mapmode = 3;
    picture->signal.DimSig(4, 3, 10);
    keepAnswer = c.answer;
    StudyWindowRun how;
    how.keepWhat = QStringLiteral("coverage");
    how.askGrey = false;
    how.keepsMapMode = c.keepsMapMode;
    int16_t kept = -1;
    EXPECT_TRUE(RunStudyOnCurrentPicture(how, Engine(), &kept));
    EXPECT_EQ(kept, c.answer);
    EXPECT_EQ(terrain::TerrainState().MapRecord.Mapmode, c.mapModeAfter) << c.answer << c.keepsMapMode;
    EXPECT_EQ(picture->signal.header.pix == 0, c.signalLayerRemoved) << c.answer << c.keepsMapMode;
    EXPECT_EQ(picture->signal.grid.Columns() == 5, !c.signalLayerRemoved) << c.answer << c.keepsMapMode;
  }
}

// A stopped run, or an engine that threw inside its job: no keep question,
// and the interface is unlocked (the job ended once).
TEST_F(StudyRunTest, AnUnfinishedRunAsksNothingAndStillEndsItsJob) {
  StudyWindowRun how;
  how.keepWhat = QStringLiteral("coverage");
  how.askGrey = false;
  int16_t kept = 5;
  EXPECT_FALSE(RunStudyOnCurrentPicture(how, Engine(false), &kept));
  EXPECT_EQ(kept, -1);
  EXPECT_EQ(log.join(QLatin1Char(' ')).toStdString(), "front clear run begin end");

  log.clear();
  EXPECT_FALSE(RunStudyOnCurrentPicture(how, [](pictures::Picture&, core::JobSink& sink) -> bool {
    sink.Begin(11);
    throw std::runtime_error("engine failed");
  }));
  EXPECT_EQ(log.join(QLatin1Char(' ')).toStdString(), "front clear begin end");
  EXPECT_EQ(core::JobControl().JobState, 0);
}

// An engine that failed ends its job as a stop and then says why on the
// status line: the run ends the job later, after the keep question's place,
// and the text stands after that end, where "stopped by user." replaced it.
// A status said while the job runs is the job's, as before.
TEST_F(StudyRunTest, AStatusSaidAfterTheEnginesEndStandsAfterTheJobsEnd) {
  StudyWindowRun how;
  how.keepWhat = QStringLiteral("coverage");
  how.askGrey = false;
  EXPECT_FALSE(RunStudyOnCurrentPicture(how, [](pictures::Picture&, core::JobSink& sink) {
    sink.Begin(11);
    sink.Status(QStringLiteral("computing"));
    sink.Stop();
    sink.End();
    sink.Status(QStringLiteral("the run failed"));
    return false;
  }));
  EXPECT_EQ(log.join(QLatin1Char(' ')).toStdString(), "front clear begin end");
  EXPECT_EQ(core::JobControl().StatusText, QStringLiteral("the run failed"));
  EXPECT_EQ(core::JobControl().JobState, 0);

  EXPECT_FALSE(RunStudyOnCurrentPicture(how, [](pictures::Picture&, core::JobSink& sink) {
    sink.Begin(11);
    sink.Status(QStringLiteral("computing"));
    sink.Stop();
    sink.End();
    return false;
  }));
  EXPECT_EQ(core::JobControl().StatusText, core::StoppedByUserText());
}

// The grey redraw before a study is a job of its own: a Stop taken during it
// ends the command there, the study never begun (the study's job, begun
// after it, took itself for a new one and ran whole over the half-redrawn
// picture, ending "completed.").
TEST_F(StudyRunTest, AStopDuringTheGreyRedrawStopsTheStudy) {
  struct Case {
    const char* what;
    bool stopped;  // the user presses Stop while the map is redrawn
    const char* log;
    bool ran;
  } cases[] = {
      {"redraw stopped", true, "front selection clear message clear begin end", false},
      {"redraw done", false, "front selection clear message clear begin end run begin keep end", true},
  };
  for (const Case& c : cases) {
    log.clear();
    ranOn = nullptr;
    picture->Mapmode = 3;
    messageAnswer = core::vbYes;  // redraw on grey
    StudyPorts().RedrawCurrentPicture = [&c] {
      core::BeginJob(1);
      if (c.stopped) core::JobControl().JobState = 0;  // Stop
      const bool drawn = core::JobControl().JobState != 0;
      core::EndJob();
      return drawn;
    };
    SelectionBox selection;
    StudyWindowRun how;
    how.keepWhat = QStringLiteral("coverage");
    how.selection = &selection;
    EXPECT_EQ(RunStudyOnCurrentPicture(how, Engine()), c.ran) << c.what;
    EXPECT_EQ(log.join(QLatin1Char(' ')).toStdString(), c.log) << c.what;
    EXPECT_EQ(ranOn != nullptr, c.ran) << c.what;
    EXPECT_EQ(core::JobControl().StatusText, c.ran ? core::CompletedText() : core::StoppedByUserText()) << c.what;
    EXPECT_EQ(core::JobControl().JobState, 0) << c.what;
  }
}

TEST_F(StudyRunTest, NothingIsShownOrAskedWithoutAPictureOrWhenTheEngineIsNotReady) {
  StudyWindowRun how;
  how.keepWhat = QStringLiteral("coverage");
  pictures::Picture* seen = nullptr;
  how.ready = [&](pictures::Picture& p) {
    seen = &p;
    return false;
  };
  EXPECT_FALSE(RunStudyOnCurrentPicture(how, Engine()));
  EXPECT_EQ(seen, picture);
  pictures::Pictures().SetCurrent(nullptr);
  how.ready = {};
  EXPECT_FALSE(RunStudyOnCurrentPicture(how, Engine()));
  EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(terrain::TerrainState().PendingMapRecord.Mapmode, 7);
}

// The window closed while the job pumped events: the engine still holds a
// picture, marked closed, and nothing is kept.
TEST_F(StudyRunTest, APictureClosedDuringTheRunStaysValidForTheEngine) {
  StudyWindowRun how;
  how.keepWhat = QStringLiteral("coverage");
  how.askGrey = false;
  bool closedSeen = false;
  EXPECT_FALSE(RunStudyOnCurrentPicture(how, [&](pictures::Picture& p, core::JobSink& sink) {
    sink.Begin(11);
    pictures::Pictures().Close(&p);
    closedSeen = p.Closed();
    p.image.fill(0u);  // still owned: no use after free
    sink.End();
    return !p.Closed();
  }));
  EXPECT_TRUE(closedSeen);
  EXPECT_TRUE(pictures::Pictures().All().empty());
}

TEST_F(StudyRunTest, ATableIsSavedThroughATemporaryFileAndAFailureNamesTheFile) {
  QString answer, askedTitle;
  StudyPorts().PickTextFileToSave = [&](const QString&, const QString& title) {
    askedTitle = title;
    return answer;
  };
  // Cancelled: nothing written.
  EXPECT_TRUE(SaveStudyTable(QStringLiteral("CoverageData.txt"), QStringLiteral("save"), "rows").isEmpty());
  EXPECT_EQ(askedTitle, QStringLiteral("save"));

  answer = dir.filePath(QStringLiteral("table.txt"));
  EXPECT_EQ(SaveStudyTable(QString(), QString(), "first\r\n"), answer);
  EXPECT_EQ(testsupport::ReadWholeFile(answer), QByteArray("first\r\n"));
  EXPECT_TRUE(messages.isEmpty());

  // A path under a file: refused, the message names it.
  answer = QDir(answer).filePath(QStringLiteral("inner.txt"));
  EXPECT_TRUE(SaveStudyTable(QString(), QString(), "second").isEmpty());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("inner.txt"))) << messages[0].toStdString();
  EXPECT_EQ(testsupport::ReadWholeFile(dir.filePath(QStringLiteral("table.txt"))), QByteArray("first\r\n"));
}

}  // namespace
}  // namespace studies
