#include "core/jobs.h"
#include "core/ports.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/texts.h"

namespace {

// Records what the job control asks of the windows; the clock is set by the test.
struct RecordingUi : core::JobUi {
  int pumps = 0, begins = 0, ends = 0, overlaysCleared = 0, layouts = 0, refreshes = 0;
  std::vector<float> drawn;  // percentages drawn, 0 = hidden
  QStringList statusTexts;
  QString progressLabel;
  std::vector<int> sleeps;
  double now = 1000;
  int32_t lastColumn = 99, lastRow = 49, units = 7;
  std::function<void()> onPump;

  void PumpEvents() override {
    ++pumps;
    if (onPump) onPump();
  }
  void OnBeginJob(int16_t) override { ++begins; }
  void OnEndJob() override { ++ends; }
  void ShowProgress(float value, float maximum) override {
    EXPECT_EQ(maximum, 100);
    drawn.push_back(value);
  }
  void ShowStatusText(const QString& t) override { statusTexts << t; }
  void Sleep(int ms) override {
    sleeps.push_back(ms);
    now += ms / 1000.0;
  }
  void RefreshJobPicture(int16_t) override { ++refreshes; }
  void ClearPictureOverlays() override { ++overlaysCleared; }
  void SetProgressLabel(const QString& t) override { progressLabel = t; }
  void LayoutMainWindow() override { ++layouts; }
  int32_t ElevationGridLastColumn() override { return lastColumn; }
  int32_t ElevationGridLastRow() override { return lastRow; }
  int32_t UnitLastIndex() override { return units; }
  float JobPictureBoxHeight() override { return 300; }
  int32_t TargetPictureWidth() override { return 600; }
  int32_t TargetPictureHeight() override { return 256; }
  double Now() override { return now; }
};

class JobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetJobControl();
    core::ResetTextState();
    core::TextState().ProgramTitle = "Zavrel";
    core::SetJobUi(&ui);
  }
  void TearDown() override {
    core::SetJobUi(nullptr);
    core::ResetJobControl();
    core::ResetTextState();
  }
  core::JobStateRecord& s = core::JobControl();
  RecordingUi ui;
};

TEST_F(JobsTest, BeginJobSetsKindTextAndMaximum) {
  struct Case { int16_t kind; float maximum; } cases[] = {
      {1, 49}, {2, 49}, {3, 512}, {4, 99}, {5, 49}, {6, 12}, {7, 99 * 49}, {10, 300}, {12, 49}, {13, 12},
      {14, 12}, {15, 3 * 2}, {16, 49}, {17, 49}, {18, 49}, {19, 100}, {20, 7}};
  for (const auto& c : cases) {
    core::ResetJobControl();
    s.JobPartCount = 12;
    core::BeginJob(c.kind);
    EXPECT_EQ(s.JobState, c.kind);
    EXPECT_FLOAT_EQ(s.ProgressMaximum, c.maximum) << c.kind;
    EXPECT_EQ(s.StatusText, core::JobStatusText(c.kind).trimmed()) << c.kind;
    EXPECT_FALSE(s.StatusText.isEmpty()) << c.kind;
  }
  EXPECT_EQ(core::JobStatusText(19), QString::fromUtf8("دریافت فایل از اینترنت ..."));
}

TEST_F(JobsTest, KindsWithoutTextOrMaximumKeepThem) {
  for (int16_t kind : {8, 9, 11, 0}) {
    core::ResetJobControl();
    s.StatusText = "before";
    s.ProgressMaximum = 77;
    core::BeginJob(kind);
    EXPECT_FLOAT_EQ(s.ProgressMaximum, 77) << kind;
    EXPECT_EQ(s.JobState, kind);
    if (kind == 8 || kind == 0) {
      EXPECT_EQ(s.StatusText, "before") << kind;
    }
  }
}

TEST_F(JobsTest, BeginJobLocksClearsFlagsShowsOnePercentAndPumps) {
  s.PauseFlag = -1;
  s.SlowFlag = -1;
  s.JobPartsDone = 9;
  core::BeginJob(3);
  EXPECT_EQ(ui.begins, 1);
  EXPECT_EQ(ui.overlaysCleared, 1);
  EXPECT_EQ(s.PauseFlag, 0);
  EXPECT_EQ(s.SlowFlag, 0);
  EXPECT_EQ(s.JobPartsDone, 0);
  ASSERT_FALSE(ui.drawn.empty());
  EXPECT_EQ(ui.drawn.back(), 1);  // 0.0001 of 512 is shown as 1 %, never 0 %
  EXPECT_GE(ui.pumps, 101);
}

TEST_F(JobsTest, NestedBeginJobKeepsPartsDoneAndOverlays) {
  core::BeginJob(14);
  s.JobPartsDone = 5;
  core::BeginJob(19);
  EXPECT_EQ(s.JobState, 19);
  EXPECT_EQ(s.JobPartsDone, 5);
  EXPECT_EQ(ui.overlaysCleared, 1);
  // Coverage studies keep the overlays even when no job runs.
  core::EndJob();
  core::BeginJob(11);
  EXPECT_EQ(ui.overlaysCleared, 1);
}

// The windows enable Stop and then run their events while they lock
// themselves: a Stop taken there (a key pressed as the job starts) ends the
// job; the job's kind set after it used to overwrite it, so the job ran on.
TEST_F(JobsTest, AStopTakenWhileTheWindowsLockIsKept) {
  struct StoppingUi : RecordingUi {
    void OnBeginJob(int16_t kind) override {
      RecordingUi::OnBeginJob(kind);
      EXPECT_EQ(core::JobState(), kind);  // the job runs while Stop is enabled
      core::JobState() = 0;               // Stop
    }
  } stopping;
  core::SetJobUi(&stopping);
  for (int16_t kind : {int16_t(1), int16_t(15)}) {
    core::ResetJobControl();
    core::BeginJob(kind);
    EXPECT_EQ(s.JobState, 0) << kind;
    EXPECT_EQ(core::ReportJobProgress(8), 0) << kind;
  }
  // A job started inside a running one keeps its parts and overlays as before.
  core::ResetJobControl();
  s.JobState = 1;
  s.JobPartsDone = 5;
  const int cleared = stopping.overlaysCleared;
  core::BeginJob(6);
  EXPECT_EQ(s.JobPartsDone, 5);
  EXPECT_EQ(stopping.overlaysCleared, cleared);
  core::SetJobUi(&ui);
}

// A Stop taken in the events a job begun inside another runs first (the
// extraction's reader as the extraction starts) stops both: the inner job was
// taken for a new one, its kind overwrote the Stop and the whole job ran on.
TEST_F(JobsTest, AStopTakenAsAJobBeginsInsideAnotherStopsIt) {
  core::BeginJob(4);
  s.JobPartsDone = 2;
  const int cleared = ui.overlaysCleared;
  bool stopOnce = true;
  ui.onPump = [&] {
    if (stopOnce && s.JobState != 0) s.JobState = 0, stopOnce = false;  // Stop
  };
  core::BeginJob(14);
  ui.onPump = nullptr;
  EXPECT_EQ(s.JobState, 0);
  EXPECT_EQ(core::ReportJobProgress(8), 0);
  EXPECT_EQ(s.JobPartsDone, 2) << "still the outer job's parts";
  EXPECT_EQ(ui.overlaysCleared, cleared) << "a job inside another keeps the overlays";
  core::EndJob();
  EXPECT_EQ(ui.statusTexts.back(), core::StoppedByUserText());
  // No Stop: the inner job runs as before.
  core::BeginJob(4);
  core::BeginJob(14);
  EXPECT_EQ(s.JobState, 14);
  core::EndJob();
  EXPECT_EQ(ui.statusTexts.back(), core::CompletedText());
}

TEST_F(JobsTest, EndJobTextsAndReset) {
  core::BeginJob(4);
  core::EndJob();
  EXPECT_EQ(s.StatusText, QString::fromUtf8("کامل شده"));
  EXPECT_EQ(ui.progressLabel, QString::fromUtf8("اماده"));
  EXPECT_EQ(s.JobState, 0);
  EXPECT_EQ(ui.drawn.back(), 0);  // bar hidden
  EXPECT_EQ(ui.ends, 1);
  EXPECT_EQ(ui.layouts, 1);

  core::BeginJob(4);
  core::JobState() = 0;  // the user pressed Stop
  core::EndJob();
  EXPECT_EQ(s.StatusText, QString::fromUtf8("متوقف شده توسط کاربر."));

  // Start-up's BeginJob(0) and EndJob at once: idle, with the stopped text.
  core::BeginJob(0);
  core::EndJob();
  EXPECT_EQ(s.JobState, 0);
  EXPECT_EQ(s.StatusText, core::StoppedByUserText());
}

TEST_F(JobsTest, EndJobClosesTheFtpConnectionAndCallsListenersAfterTheEnd) {
  int closed = 0;
  // Listeners stay for the life of the program: this one must not write into
  // this test's stack after it ended (the later jobs of other tests call it;
  // it once overwrote their frames).
  const auto stateSeenByListener = std::make_shared<int16_t>(99);
  core::CorePorts().CloseFtpConnection = [&] {
    ++closed;
    return true;
  };
  core::AddEndJobListener([stateSeenByListener] { *stateSeenByListener = core::JobState(); });
  core::BeginJob(19);
  core::EndJob();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(*stateSeenByListener, 0);
  core::CorePorts().CloseFtpConnection = nullptr;
}

TEST_F(JobsTest, SetProgressPercentagesAndRedrawDecisions) {
  struct Case { float maximum; float value; float shown; } cases[] = {
      {0, 0.37f, 37},     // no maximum: the value is the fraction
      {512, 0.0001f, 1},  // never below 1 %
      {200, 500, 100},    // never above 100 %
      {200, 5, 2},        // 2.5 % rounds half to even
      {200, 7, 4},        // 3.5 % rounds half to even
  };
  for (const auto& c : cases) {
    core::ResetJobControl();
    ui.drawn.clear();
    s.ProgressMaximum = c.maximum;
    core::SetProgress(c.value);
    ASSERT_EQ(ui.drawn.size(), 1u);
    EXPECT_EQ(ui.drawn[0], c.shown) << c.maximum << " " << c.value;
  }

  core::ResetJobControl();
  ui.drawn.clear();
  s.ProgressMaximum = 100;
  core::SetProgress(10);
  core::SetProgress(10.2f);  // same percentage within 0.5 s: nothing redrawn
  EXPECT_EQ(ui.drawn.size(), 1u);
  core::SetProgress(11);  // a new percentage: redrawn at once
  EXPECT_EQ(ui.drawn.size(), 2u);
  ui.now += 0.6;  // after 0.5 s the same percentage is drawn again
  core::SetProgress(11);
  EXPECT_EQ(ui.drawn.size(), 3u);
  EXPECT_EQ(s.LastPercentage, 11);
}

TEST_F(JobsTest, SetProgressHidesForZeroNegativeAndNotANumber) {
  s.ProgressMaximum = 100;
  for (float v : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
    ui.drawn.clear();
    core::SetProgress(v);
    ASSERT_EQ(ui.drawn.size(), 1u);
    EXPECT_EQ(ui.drawn[0], 0);
  }
  // After hiding, the same percentage as before is drawn again at once.
  core::SetProgress(40);
  core::SetProgress(0);
  ui.drawn.clear();
  core::SetProgress(40);
  EXPECT_EQ(ui.drawn, std::vector<float>{40});
}

TEST_F(JobsTest, RedrawIsForcedWhenTheClockGoesBackPastMidnight) {
  s.ProgressMaximum = 100;
  ui.now = 86399.9;
  core::SetProgress(10);
  ui.now = 0.1;
  core::SetProgress(10);
  EXPECT_EQ(ui.drawn.size(), 2u);
}

TEST_F(JobsTest, ReportJobProgressArithmeticByKind) {
  struct Case { int16_t kind; int32_t parts; int32_t done; int32_t count; float shown; } cases[] = {
      {1, 0, 0, 16, 33},        // count against rows (49): 32.65 %
      {5, 0, 3, 8, 6},          // parts done
      {6, 10, 2, 48, 25},       // (2 + 48/99) / 10
      {9, 0, 2, 0, 0},          // maximum kept (0): count + 0 -> hidden
      {13, 10, 4, 96, 50},      // (4 + min(1, 96/49)) / 10
      {14, 4, 2, 8, 50},        // several tiles: parts done
      {14, 1, 0, 24, 49},       // one tile: min(1, 24/49) of maximum 1
      {19, 0, 0, 56, 56},       // downloads: percent
  };
  for (const auto& c : cases) {
    core::ResetJobControl();
    s.JobPartCount = c.parts;
    core::BeginJob(c.kind);
    s.JobPartsDone = c.done;
    ui.drawn.clear();
    ui.now += 1;  // past the forced redraw
    EXPECT_EQ(core::ReportJobProgress(c.count), 1);
    ASSERT_EQ(ui.drawn.size(), 1u) << c.kind;
    EXPECT_EQ(ui.drawn[0], c.shown) << c.kind;
  }
}

TEST_F(JobsTest, ReportJobProgressOnlyComputesForMultiplesOfEightButAlwaysPumps) {
  core::BeginJob(19);
  ui.drawn.clear();
  ui.now += 1;
  const int pumps = ui.pumps;
  EXPECT_EQ(core::ReportJobProgress(12), 1);
  EXPECT_TRUE(ui.drawn.empty());
  EXPECT_EQ(ui.pumps, pumps + 1);
  EXPECT_EQ(core::ReportJobProgress(16), 1);
  EXPECT_EQ(ui.drawn, std::vector<float>{16});
  EXPECT_EQ(core::ReportJobProgress(-8), 1);  // negative multiples of 8 too: hidden bar
  EXPECT_EQ(ui.drawn.back(), 0);

  core::ResetJobControl();
  core::BeginJob(12);
  core::ReportJobProgress(8);
  EXPECT_EQ(ui.refreshes, 1);  // the library drew straight into the picture
}

TEST_F(JobsTest, ReportJobProgressReturnsTheJobStateCappedAtOne) {
  core::BeginJob(20);
  EXPECT_EQ(core::ReportJobProgress(1), 1);
  core::JobState() = 0;  // Stop
  EXPECT_EQ(core::ReportJobProgress(1), 0);
  core::JobState() = -1;
  EXPECT_EQ(core::ReportJobProgress(1), -1);
}

TEST_F(JobsTest, ReportJobProgressWithoutGridExtentShowsNothing) {
  ui.lastColumn = 0;
  ui.lastRow = 0;
  s.JobPartCount = 1;
  core::BeginJob(6);
  ui.drawn.clear();
  ui.now += 1;
  EXPECT_EQ(core::ReportJobProgress(8), 1);
  EXPECT_TRUE(ui.drawn.empty());
}

TEST_F(JobsTest, PauseBlocksUntilStoppedAndSlowWaitsTenMilliseconds) {
  core::BeginJob(14);
  s.PauseFlag = -1;
  int loops = 0;
  ui.onPump = [&] {
    if (++loops == 3) core::JobState() = 0;  // Escape while paused
  };
  core::WaitIfPaused(true);
  EXPECT_EQ(ui.sleeps, (std::vector<int>{100, 100, 100}));
  EXPECT_TRUE(ui.statusTexts.contains(QString::fromUtf8("Zavrel طبیعی مکث")));
  ui.onPump = nullptr;
  core::WaitIfPaused(false);  // no job: the pause is cleared
  EXPECT_EQ(s.PauseFlag, 0);

  core::ResetJobControl();
  core::BeginJob(14);
  ui.sleeps.clear();
  s.SlowFlag = -1;
  core::WaitIfPaused(true);
  EXPECT_EQ(s.StatusText, QString::fromUtf8("Zavrel کند"));
  EXPECT_EQ(ui.sleeps, std::vector<int>{10});
  core::ReportJobProgress(3);  // every report loses 10 ms in slow motion
  EXPECT_EQ(ui.sleeps, (std::vector<int>{10, 10}));
}

TEST_F(JobsTest, WaitIfPausedReturnsAtOnceWhenNothingIsSet) {
  core::BeginJob(14);
  const QString status = s.StatusText;
  core::WaitIfPaused(false);
  EXPECT_EQ(s.StatusText, status);
  EXPECT_TRUE(ui.sleeps.empty());
  core::WaitIfPaused(true);  // a key handler toggled something back: the state is shown
  EXPECT_EQ(s.StatusText, QString::fromUtf8("Zavrel طبیعی"));
}

TEST_F(JobsTest, TheOwnersOfGridAndUnitsSupplyTheSizesWhenTheWindowsDoNot) {
  core::JobUi plain;
  core::SetJobUi(&plain);
  core::BeginJob(1);
  EXPECT_FLOAT_EQ(s.ProgressMaximum, -1);  // nobody knows the grid yet
  core::CorePorts().ElevationGridLastRow = [] { return 399; };
  core::CorePorts().UnitLastIndex = [] { return 12; };
  core::BeginJob(1);
  EXPECT_FLOAT_EQ(s.ProgressMaximum, 399);
  core::BeginJob(20);
  EXPECT_FLOAT_EQ(s.ProgressMaximum, 12);
  core::CorePorts().ElevationGridLastRow = nullptr;
  core::CorePorts().UnitLastIndex = nullptr;
  core::SetJobUi(&ui);
}

TEST_F(JobsTest, SetStatusTextTrims) {
  core::SetStatusText("  abc ");
  EXPECT_EQ(s.StatusText, "abc");
  EXPECT_EQ(ui.statusTexts.back(), "abc");
}

}  // namespace
