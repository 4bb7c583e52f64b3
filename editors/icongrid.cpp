/*
 * Does the arithmetic of the icon grid without drawing or keeping state. The column count from
 * IconColumnsFor is passed to the layout, height, click and arrow functions, which must all get
 * the same count to agree on where a cell stands.
 */
#include "editors/icongrid.h"

#include <algorithm>
#include <cmath>

#include "core/rounding.h"

namespace editors {

int16_t IconColumnsFor(double boxWidthPx) {
  const int32_t width = core::RoundHalfEven(boxWidthPx);
  // The division drops a partly visible column: 329 pixels give 9, 330 give 10.
  return int16_t(std::clamp(width / kIconCell, 1, 32767));
}

IconGridCells LayoutIconGrid(int n, int16_t columns) {
  IconGridCells g;
  if (n < 0) n = 0;
  if (columns < 1) columns = 1;
  g.X.assign(size_t(n) + 1, 0);
  g.Y.assign(size_t(n) + 1, 0);
  g.X[0] = 1;
  g.Y[0] = 1;
  // Cell 0 is already placed, so counting starts at 1. With 10 columns, cell 9 brings the counter
  // to 10 and cell 10 starts at (0, 34).
  int counter = 1, x = 34, y = 1;
  for (int k = 0; k < n; ++k) {
    g.X[size_t(k) + 1] = int16_t(x);
    g.Y[size_t(k) + 1] = int16_t(std::min(y, 32767));
    x += kIconCell;
    ++counter;
    if (counter >= columns) {
      counter = 0;
      x = 0;
      y += kIconCell;
    }
  }
  return g;
}

int IconGridHeight(int n, int16_t columns) {
  if (columns < 1) columns = 1;
  return (std::max(n, 0) / columns + 1) * kIconCell + 2;
}

int IconCellAt(double x, double y, int16_t columns, int n) {
  if (columns < 1) columns = 1;
  const int column =
      std::clamp(int(std::floor(core::RoundHalfEven(x - 1) / double(kIconCell))), 0, int(columns) - 1);
  const int row = std::max(0, int(std::floor(core::RoundHalfEven(y - 1) / double(kIconCell))));
  // With 5 columns and n = 12, a click at (120, 70) is column 3, row 2: cell 13, so -1.
  const long cell = long(columns) * row + column;
  return cell <= n ? int(cell) : -1;
}

int IconArrowMove(int selected, IconKey key, int16_t columns, int n) {
  switch (key) {
    case IconKey::Left: return std::max(selected - 1, 0);
    case IconKey::Right: return std::min(selected + 1, n);
    // Up and Down give -1 rather than stop at an edge cell as Left and Right do.
    case IconKey::Up: return selected - columns < 0 ? -1 : selected - columns;
    case IconKey::Down: return selected + columns > n ? -1 : selected + columns;
  }
  return -1;
}

int IconPickerColumns(double screenWidthTwips, double screenHeightTwips, double twipsPerPixelX,
                      double twipsPerPixelY, int n, int* rows) {
  const double w = core::RoundHalfEvenReal(screenWidthTwips);
  const double h = core::RoundHalfEvenReal(screenHeightTwips);
  if (w <= 0 || twipsPerPixelX <= 0 || twipsPerPixelY <= 0) return 0;
  const int cMax = core::RoundHalfEven(w / kIconCell / twipsPerPixelX) - 1;
  const int rMax = core::RoundHalfEven(h / kIconCell / twipsPerPixelY) - 2;
  for (int c = 5; c <= cMax; ++c) {
    // For n = 89 at 1920 x 1080, 14 columns fail (7.875 < 8) and 15 pass (8.4375 >= 7).
    const int r = n / c + 2;
    if (h / w * c >= r && r <= rMax) {
      if (rows) *rows = r;
      return c;
    }
  }
  return 0;
}

int IconScrollMaximum(int boxHeightPx, int innerHeightPx) {
  return core::RoundHalfEven(double(boxHeightPx - innerHeightPx) / kIconCell + 1);
}

}  // namespace editors
