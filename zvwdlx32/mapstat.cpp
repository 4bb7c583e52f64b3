// Height statistics of the elevation grid.
#include "zvwdlx32/zvwdlx32.h"

ZVWDLX32_API void getmapstat(ZvMapRecord* map, const ZvGrid* grid, int16_t noData) {
  if (!map || !grid || !grid->cells || grid->lastX < 0 || grid->lastY < 0) return;
  const int64_t count = int64_t(grid->lastX + 1) * int64_t(grid->lastY + 1);
  // The search starts from the caller's bounds, so they must be preset, hmin high and hmax low,
  // for the grid's own extremes to come out.
  float lo = map->hmin, hi = map->hmax;
  double sum = 0;
  int64_t taken = 0;
  for (int64_t i = 0; i < count; ++i) {
    const int16_t h = grid->cells[i];
    if (h == noData) continue;
    if (h < lo) lo = h;
    if (h > hi) hi = h;
    sum += h;
    ++taken;
  }
  map->hmin = lo;
  map->hmax = hi;
  // With no valid cell, hmoy keeps its old value.
  if (taken > 0) map->hmoy = float(sum / double(taken));
}
