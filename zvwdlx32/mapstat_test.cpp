/*
 * Checks the callback entry point, which answers a version for 0 and otherwise registers a
 * function, and the grid height statistics with some or only no-data cells.
 */
#include "zvwdlx32/zvwdlx32.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Callback, AnswersVersionAndRegistersProgress) {
  EXPECT_EQ(callback(0), 37);
  static int calls = 0;
  ZvProgressCallback cb = [](int32_t) -> int32_t { ++calls; return 1; };
  EXPECT_EQ(callback(reinterpret_cast<intptr_t>(cb)), 1);
  ASSERT_EQ(ZvCurrentProgressCallback(), cb);
  ZvCurrentProgressCallback()(5);
  EXPECT_EQ(calls, 1);
}

TEST(GetMapStat, SkipsNoDataAndKeepsPresetBounds) {
  // 3 x 2 grid, one no-data cell.
  std::vector<int16_t> cells = {100, -32768, 250, 40, 300, 10};
  // The grid takes last indices, so 2 and 1 mean 3 x 2 cells.
  ZvGrid grid{cells.data(), 2, 1};
  ZvMapRecord map{};
  map.hmin = 9999;
  map.hmax = -999;
  getmapstat(&map, &grid, -32768);
  EXPECT_EQ(map.hmin, 10);
  EXPECT_EQ(map.hmax, 300);
  // 700 / 5 valid cells = 140.
  EXPECT_FLOAT_EQ(map.hmoy, 140.0f);
}

TEST(GetMapStat, AllNoDataLeavesPresetValues) {
  std::vector<int16_t> cells(4, 0);
  ZvGrid grid{cells.data(), 1, 1};
  ZvMapRecord map{};
  map.hmin = 9999;
  map.hmax = -999;
  // Here 0 is the no-data mark, so every cell is skipped.
  getmapstat(&map, &grid, 0);
  EXPECT_EQ(map.hmin, 9999);
  EXPECT_EQ(map.hmax, -999);
}
