#include "radiolink/speedtest.h"

#include "terrain/profilestate.h"
#include "terrain/terraintestsupport.h"

namespace radiolink {
namespace {

class ModelSpeedTest : public terrain::testing::TerrainTest {};
using terrain::ProfileState;

double g_clock = 0;
double g_secondsPerInterval = 0;
int g_calls = 0;

// A stand-in model that costs time in proportion to the intervals.
void FakeModel(const double* profile, double*, const double*, const double*, const uint8_t*, ModelRecord* r) {
  ++g_calls;
  g_clock += profile[1] * g_secondsPerInterval;
  r->PathLoss = 100;
}

TEST_F(ModelSpeedTest, StopsAfterTwentySecondsAndScalesToTheLastSize) {
  g_clock = 1000;
  g_secondsPerInterval = 0.005;  // five calls of size i take 2.5 i s
  g_calls = 0;
  ModelRecord record{};
  const auto lines = RunModelSpeedTest(&FakeModel, record, [] { return g_clock; });
  // 2.5 + 5 + 7.5 = 15 s, then 10 more: past 20 s after the fourth size.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(g_calls, 20);
  EXPECT_EQ(FormatSpeedTestLines(lines),
            QStringLiteral("100\t\t0.250\r\n200\t\t0.500\r\n300\t\t0.750\r\n400\t\t1.000\r\n"));
  EXPECT_EQ(ProfileState().ElevationProfile[1], 400);
  EXPECT_EQ(ProfileState().ElevationProfile[2], 500);  // every profile is 200 km long
  EXPECT_EQ(record.Climate, 5);
  EXPECT_EQ(record.FrequencyMHz, 300);
  EXPECT_EQ(record.PointLossMode, 0);
}

TEST_F(ModelSpeedTest, SingleSlowSizeAndInstantModel) {
  g_clock = 0;
  g_secondsPerInterval = 0.05;  // 25 s for the first size
  ModelRecord record{};
  EXPECT_EQ(FormatSpeedTestLines(RunModelSpeedTest(&FakeModel, record, [] { return g_clock; })),
            QStringLiteral("100\t\t1.000\r\n"));
  g_secondsPerInterval = 0;  // too fast to measure: all twenty sizes, times of 1e-6 s
  const auto lines = RunModelSpeedTest(&FakeModel, record, [] { return g_clock; });
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines.back().Intervals, 2000);
  EXPECT_DOUBLE_EQ(lines.front().Relative, 1);
  EXPECT_TRUE(RunModelSpeedTest(nullptr, record, [] { return 0.0; }).empty());
}

}  // namespace
}  // namespace radiolink
