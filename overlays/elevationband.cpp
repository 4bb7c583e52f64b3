/*
 * Recolours the picture pixels whose ground elevation falls within a range. ColourElevationBand
 * checks the current picture against the elevation grid, gathers area, colour and mode in one
 * BandRequest, then hands a callback to the effect frame. That callback sends single rows to
 * ColourBandRows, which clips them and passes them to a row function from effectrows.
 */
#include "overlays/elevationband.h"

#include <algorithm>

#include "core/jobs.h"
#include "core/texts.h"
#include "network/networkstate.h"
#include "overlays/effectframe.h"
#include "overlays/effectrows.h"
#include "pictures/pictureset.h"

namespace overlays {

namespace {
const char kColour[] = "0631064606AF";  // colour
}  // namespace

void ColourBandRows(const terrain::Grid<int16_t>& grid, core::PixelArray& pixels, const BandRequest& q,
                    int32_t first, int32_t last) {
  const int32_t Y = grid.LastY();
  const int32_t lastCol = std::min({q.col1, grid.LastX(), pixels.width() - 1});
  // Swaps red and blue to match the pixel's byte order: 0x0000FF becomes 0xFF0000.
  const uint32_t k = uint32_t(((q.color & 0xFF) << 16) | (q.color & 0xFF00) | ((q.color >> 16) & 0xFF));
  const int32_t firstCol = std::max(q.col0, 0);
  if (firstCol > lastCol) return;
  const effectrows::BandRowFunction band = effectrows::BandRow();
  // Capping r at Y keeps Y - r from going negative; with Y = 4, r = 1 reads grid row 3 and writes
  // Row(2), as Row counts from 1.
  for (int32_t r = std::max(first, 0); r <= std::min({last, Y, pixels.height() - 1}); ++r)
    band(&grid.At(firstCol, Y - r), pixels.Row(r + 1) + firstCol, lastCol - firstCol + 1, q.lowest, q.highest, k,
         q.uniform);
}

void ColourElevationBand(float lowest, float highest, int32_t color, core::JobSink& sink) {
  pictures::Picture* picture = pictures::Pictures().Current();
  const terrain::Grid<int16_t>& grid = terrain::TerrainState().ElevationGrid;
  if (!PictureCoversGrid(picture, grid)) return;
  const EffectArea area = GridEffectArea(picture, grid, true);
  BandRequest q;
  q.lowest = lowest, q.highest = highest, q.color = color;
  q.uniform = (network::NetworkState().CoverageSettings.AreaStyle & 2) != 0;
  q.row0 = area.row0, q.row1 = area.row1, q.col0 = area.col0, q.col1 = area.col1;
  FocusEffectPicture(picture);
  MapPictureEffectFrame(picture, 18, -1, [&](core::PixelArray& pixels) {
    if (!ForEachRow(q.row0, q.row1, 0, [&](int32_t r) { ColourBandRows(grid, pixels, q, r, r); },
                    [&sink](int32_t r) { return sink.Progress(r); }))
      return false;
    // One past the last row; an empty range 0..-1 gives 0.
    sink.Progress(std::max(q.row0, q.row1 + 1));
    return true;
  }, core::ResolveText(kColour), sink);
}

}  // namespace overlays
