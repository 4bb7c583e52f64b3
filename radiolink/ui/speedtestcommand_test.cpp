#include "radiolink/ui/speedtestcommand.h"

#include <QTime>

#include <cstdlib>

#include "core/jobs.h"
#include "terrain/terraintestsupport.h"
#include "testsupport/steppedclock.h"

namespace radiolink {
namespace {

class SpeedTestCommandTest : public terrain::testing::TerrainTest {
 protected:
  void TearDown() override {
    SetSpeedTestModelForTests(nullptr);
    core::JobState() = 0;
    TerrainTest::TearDown();
  }
};

double g_clock = 0;
void SlowModel(const double* profile, double*, const double*, const double*, const uint8_t*, ModelRecord*) {
  g_clock += profile[1] * 0.01;
}

TEST_F(SpeedTestCommandTest, ShowsRelativeTimesAndIsRefusedDuringAJob) {
  SetSpeedTestModelForTests(&SlowModel);
  core::JobState() = 3;
  RunModelSpeedTestCommand();
  EXPECT_TRUE(messages.isEmpty());
  core::JobState() = 0;
  RunModelSpeedTestCommand();  // real clock: the fake model only needs to be called
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("100\t\t")));
  EXPECT_TRUE(messages[0].endsWith(QStringLiteral("1.000\r\n")));
  EXPECT_EQ(core::JobState(), 0);
}

// The times are measured as they pass: a wall clock put back an hour during
// the test (the end of summer time, the clock put right, or midnight, when
// the time of day starts again at 0) neither counts as an hour of the model's
// work nor ends the test early. The first call of the second size steps the
// clock in a child run under libfaketime; an instant model goes through all
// twenty sizes.
int g_calls = 0;
void ModelThatPutsTheClockBack(const double*, double*, const double*, const double*, const uint8_t*, ModelRecord*) {
  if (++g_calls == 6) testsupport::StepWallClock("-1h");
}

TEST_F(SpeedTestCommandTest, AClockPutBackDuringTheTestIsNoTimeOfTheModel) {
  if (testsupport::InSteppedClockChild()) {
    testsupport::StepWallClock("+0");
    const QTime before = QTime::currentTime();
    SetSpeedTestModelForTests(&ModelThatPutsTheClockBack);
    RunModelSpeedTestCommand();
    if (std::abs(before.secsTo(QTime::currentTime())) < 1800) std::_Exit(testsupport::kClockDidNotMove);
    if (messages.size() != 1) std::_Exit(10);
    if (!messages[0].contains(QStringLiteral("\r\n2000\t\t1.000\r\n"))) std::_Exit(11);
    std::_Exit(0);
  }
  const testsupport::SteppedClockRun run =
      testsupport::RunWithSteppedClock(QStringLiteral("SpeedTestCommandTest.AClockPutBackDuringTheTestIsNoTimeOfTheModel"));
  if (run.skip) GTEST_SKIP() << run.why;
  EXPECT_NE(run.code, 11) << "the hour counted as the second size's time and ended the test there";
  EXPECT_EQ(run.code, 0) << run.errors;
}

}  // namespace
}  // namespace radiolink
