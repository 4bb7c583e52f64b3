#include "radiolink/ui/speedtestcommand.h"

#include "core/jobs.h"
#include "terrain/terraintestsupport.h"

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

}  // namespace
}  // namespace radiolink
