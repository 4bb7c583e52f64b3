#pragma once
// The icon picker's grid: cells of 33 x 33 pixels, cell 0 "no icon" and cell
// c the icon c - 1; where each cell stands, which cell a click or an arrow
// key chooses, and the window size the picker opens with.
#include <cstdint>
#include <vector>

namespace editors {

constexpr int kIconCell = 33;

// Cells in a row of a grid box this wide; at least 1, so a window narrower
// than a cell (minimised) still lays out.
int16_t IconColumnsFor(double boxWidthPx);

// Left and top edges of cells 0..n: cell 0 at (1, 1); in the first row the
// cell in column j starts at 1 + 33 j, in later rows at 33 j; row r at 1 + 33 r.
struct IconGridCells {
  std::vector<int16_t> X;  // IconCellX
  std::vector<int16_t> Y;  // IconCellY
};
IconGridCells LayoutIconGrid(int n, int16_t columns);

// Height of the grid box: enough rows for the n + 1 cells.
int IconGridHeight(int n, int16_t columns);

// The cell under a click at (x, y) in the grid box: the column clamped to the
// row, the row not above the first; -1 beyond the last cell.
int IconCellAt(double x, double y, int16_t columns, int n);

enum class IconKey { Left, Right, Up, Down };
// The cell an arrow key selects from the selected one, or -1 for none.
int IconArrowMove(int selected, IconKey key, int16_t columns, int n);

// The columns the picker opens with on a screen of W x H twips: the first c
// from 5 whose grid of n / c + 2 rows is no taller than the screen's shape
// and fits on it; 0 when none does (the picker opens maximised). rows gets
// that grid's rows.
int IconPickerColumns(double screenWidthTwips, double screenHeightTwips, double twipsPerPixelX,
                      double twipsPerPixelY, int n, int* rows);

// The scroll bar's maximum when the grid box is taller than the window: one
// step a row.
int IconScrollMaximum(int boxHeightPx, int innerHeightPx);

}  // namespace editors
