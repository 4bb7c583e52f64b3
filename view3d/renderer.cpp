/*
 * Paints the grid's cells from far to near, so nearer cells cover farther ones without a depth
 * buffer. PainterOrder turns the azimuth into a loop order, and Draw3DCells walks the cells in it,
 * projecting and filling each.
 */
#include "view3d/renderer.h"

#include <algorithm>

namespace view3d {

CellOrder PainterOrder(float theta) {
  CellOrder o;
  o.RowsOuter = theta < 45 || (theta >= 135 && theta < 225) || theta >= 315;
  o.NorthToSouth = theta < 90 || theta >= 270;
  o.EastToWest = theta < 180;
  return o;
}

bool Draw3DCells(const terrain::ElevationGrid& grid, const core::PixelArray& source, const ProjectionTerms& t,
                 float theta, studies::StudyCanvas& canvas, const std::function<bool(int32_t outer)>& afterOuterStep) {
  const int32_t ub1 = grid.LastX(), ub2 = grid.LastY();
  // A grid without cells counts as fully swept: true, with no call of afterOuterStep.
  if (ub1 < 1 || ub2 < 1 || source.width() < 1 || source.height() < 1) return true;
  const CellOrder o = PainterOrder(theta);
  const int32_t outerCount = o.RowsOuter ? ub2 : ub1, innerCount = o.RowsOuter ? ub1 : ub2;
  const bool outerDown = o.RowsOuter ? o.NorthToSouth : o.EastToWest;
  const bool innerDown = o.RowsOuter ? o.EastToWest : o.NorthToSouth;
  for (int32_t a = 0; a < outerCount; ++a) {
    const int32_t outer = outerDown ? outerCount - 1 - a : a;
    for (int32_t b = 0; b < innerCount; ++b) {
      const int32_t inner = innerDown ? innerCount - 1 - b : b;
      const int32_t X = o.RowsOuter ? inner : outer, Y = o.RowsOuter ? outer : inner;
      studies::CanvasPoint p[4];
      const int32_t cx[4] = {X, X + 1, X + 1, X}, cy[4] = {Y, Y, Y + 1, Y + 1};
      bool all = true;
      for (int k = 0; k < 4 && all; ++k)
        all = ProjectPoint3D(t, float(cx[k]), float(cy[k]), float(grid.At(cx[k], cy[k])), p[k].x, p[k].y);
      if (!all) continue;
      // Grid rows count up from the south, source rows down from the north: with ub2 = 20, cell
      // (12, 5) reads pixel (13, 16). Row Y = 0 gives 21, which the clamp pulls back in a source
      // 20 high.
      const int32_t i = std::clamp(X + 1, 1, source.width()), j = std::clamp(ub2 - Y + 1, 1, source.height());
      const uint32_t pixel = source.At(i, j);  // red * 65536 + green * 256 + blue
      // Swaps red and blue for the canvas: 0x336699 becomes 0x996633.
      const int32_t color = int32_t(((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16));
      canvas.FillPolygon(p, 4, color, studies::RasterMode::CopyPen);
    }
    if (afterOuterStep && !afterOuterStep(outer)) return false;
  }
  return true;
}

}  // namespace view3d
