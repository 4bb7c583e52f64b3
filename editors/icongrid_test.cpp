#include "editors/icongrid.h"

#include <gtest/gtest.h>

namespace editors {
namespace {

TEST(IconGrid, ColumnsAreAtLeastOne) {
  EXPECT_EQ(IconColumnsFor(330), 10);
  EXPECT_EQ(IconColumnsFor(329), 9);
  EXPECT_EQ(IconColumnsFor(20), 1);
  EXPECT_EQ(IconColumnsFor(0), 1);
  EXPECT_EQ(IconColumnsFor(-50), 1);
}

TEST(IconGrid, CellsStandWhereTheClickFindsThem) {
  // 89 icons in 10 columns; and n a multiple of the columns (the last icon starts a row).
  for (int n : {89, 20, 9}) {
    const int16_t columns = 10;
    const IconGridCells g = LayoutIconGrid(n, columns);
    ASSERT_EQ(g.X.size(), size_t(n) + 1);
    EXPECT_EQ(g.X[0], 1);
    EXPECT_EQ(g.Y[0], 1);
    EXPECT_EQ(g.X[1], 34);
    EXPECT_EQ(g.X[9], 1 + 33 * 9);
    for (int c = 0; c <= n; ++c) {
      const int row = c / columns, column = c % columns;
      EXPECT_EQ(g.X[size_t(c)], row == 0 ? 1 + 33 * column : 33 * column) << n << " " << c;
      EXPECT_EQ(g.Y[size_t(c)], 1 + 33 * row);
      EXPECT_EQ(IconCellAt(g.X[size_t(c)] + 16, g.Y[size_t(c)] + 16, columns, n), c);
    }
    // The box is tall enough for the last cell.
    EXPECT_GE(IconGridHeight(n, columns), g.Y[size_t(n)] + 33);
  }
  EXPECT_EQ(IconGridHeight(20, 10), 3 * 33 + 2);
}

TEST(IconGrid, ClicksRightOfTheGridAndBelowIt) {
  // 12 icons in 5 columns: cells 0..12, rows 0..2, the last row holds 10..12.
  EXPECT_EQ(IconCellAt(400, 40, 5, 12), 9);   // right of row 1: its last column
  EXPECT_EQ(IconCellAt(0, 0, 5, 12), 0);      // the edge: cell 0
  EXPECT_EQ(IconCellAt(120, 70, 5, 12), -1);  // cell 13, beyond the last
  EXPECT_EQ(IconCellAt(60, 70, 5, 12), 11);
  EXPECT_EQ(IconCellAt(10, 200, 5, 12), -1);  // below the grid
}

TEST(IconGrid, ArrowsStopAtTheEdges) {
  struct {
    int selected;
    IconKey key;
    int expected;
  } cases[] = {
      {0, IconKey::Left, 0},   {12, IconKey::Right, 12}, {3, IconKey::Up, -1},   {10, IconKey::Down, -1},
      {7, IconKey::Down, 12},  {7, IconKey::Up, 2},      {4, IconKey::Right, 5}, {5, IconKey::Left, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(IconArrowMove(c.selected, c.key, 5, 12), c.expected) << c.selected;
}

TEST(IconGrid, OpeningColumnsFitTheScreenOrMaximise) {
  int rows = 0;
  // 1920 x 1080 pixels at 15 twips: the first c from 5 with 1080/1920 c >= 89 / c + 2.
  const int c = IconPickerColumns(1920 * 15, 1080 * 15, 15, 15, 89, &rows);
  EXPECT_EQ(c, 15);
  EXPECT_EQ(rows, 89 / 15 + 2);
  // A tiny screen: no column count fits.
  EXPECT_EQ(IconPickerColumns(150 * 15, 120 * 15, 15, 15, 89, &rows), 0);
  EXPECT_EQ(IconPickerColumns(0, 0, 15, 15, 89, &rows), 0);
}

TEST(IconGrid, ScrollMaximumOneStepARow) {
  EXPECT_EQ(IconScrollMaximum(33 * 10 + 2, 33 * 4), 7);
}

}  // namespace
}  // namespace editors
