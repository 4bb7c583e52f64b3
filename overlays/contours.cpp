/*
 * Draws contour lines on a map picture by sorting elevations into bands and tinting each pixel
 * whose band differs from that of its western or southern neighbour. DrawContours builds the
 * request, and RunContours checks it, makes one band table for the grid, tints the rows in
 * parallel and then thickens the lines if asked. The two passes share a marks array with one byte
 * per pixel of the area, row by row. Grid rows count from the south and picture rows from the
 * north, so picture row r reads grid row LastY - r.
 */
#include "overlays/contours.h"

#include <algorithm>
#include <cmath>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/jobs.h"
#include "core/messages.h"
#include "core/numbertext.h"
#include "core/texts.h"
#include "pictures/pictureset.h"

namespace overlays {

namespace {
// contour intervals (m)
const char kContourIntervals[] = "0020064106480627063506440020064506CC063206270646002006450646062D064606CC0028006D0029";
// the contour interval does not suit the elevations of this map
const char kIntervalUnfit[] =
    "06410627063506440647002006450646062D064606CC002006470627002006280631062706CC002006270631062A0641062706390627062A00"
    "20062706CC0646002006460642063406470020064506460627063306280020064606CC0633062A";

// Both ends belong to the area, hence the + 1; a reversed area counts as 0, since a negative size
// would turn huge when cast to size_t for the marks.
int32_t AreaWidth(const ContourRequest& q) { return std::max(q.area.col1 - q.area.col0 + 1, 0); }
int32_t AreaHeight(const ContourRequest& q) { return std::max(q.area.row1 - q.area.row0 + 1, 0); }
}  // namespace

bool ContourBandsFit(const terrain::Grid<int16_t>& grid, const ContourRequest& q) {
  if (!(q.interval != 0) || grid.empty()) return false;
  const int32_t Y = grid.LastY();
  // The area's cells and the western column and southern row they compare with.
  const int32_t x0 = std::max(q.area.col0 - 1, 0), x1 = std::min(q.area.col1, grid.LastX());
  // With LastY 99 and picture rows 10 to 20 this reads grid rows 78 to 89, of which 78 is only the
  // southern neighbour of 79.
  const int32_t y0 = std::max(Y - q.area.row1 - 1, 0), y1 = std::min(Y - q.area.row0, Y);
  int16_t lo = std::numeric_limits<int16_t>::max(), hi = std::numeric_limits<int16_t>::min();
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x) lo = std::min(lo, grid.At(x, y)), hi = std::max(hi, grid.At(x, y));
  // No cell was visited because the area lies outside the grid, so no band can be out of range.
  if (lo > hi) return true;
  for (const int16_t e : {lo, hi}) {
    const float band = ContourBand(float(e), q.interval);
    // Written as a negated range test so that a NaN band is refused as well.
    if (!(band >= -32768.0f && band <= 32767.0f)) return false;
  }
  return true;
}

// Works out the band once per elevation instead of once per pixel. The table spans the lowest to
// the highest cell of the whole grid, not just the area, so every cell of this grid has an entry.
ContourBands MakeContourBands(const terrain::Grid<int16_t>& grid, float interval) {
  ContourBands b;
  if (grid.empty()) return b;
  // Lowest and highest over the cells as one flat run, eight at a time.
  const int16_t* cells = grid.data();
  const size_t n = grid.size();
  int16_t lo = cells[0], hi = cells[0];
  size_t i = 0;
#if defined(__SSE2__)
  // The first load reads eight cells at once, so a smaller grid is left to the plain loop below.
  if (n >= 8) {
    __m128i vlo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells));
    __m128i vhi = vlo;
    for (; i + 8 <= n; i += 8) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + i));
      vlo = _mm_min_epi16(vlo, v);
      vhi = _mm_max_epi16(vhi, v);
    }
    alignas(16) int16_t l[8], h[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(l), vlo);
    _mm_store_si128(reinterpret_cast<__m128i*>(h), vhi);
    for (int j = 0; j < 8; ++j) lo = std::min(lo, l[j]), hi = std::max(hi, h[j]);
  }
#endif
  // Takes the cells left over from the blocks of eight, for example the last 5 of 21, or all of
  // them without SSE2.
  for (; i < n; ++i) lo = std::min(lo, cells[i]), hi = std::max(hi, cells[i]);
  b.lowest = lo;
  b.band.resize(size_t(hi - lo + 1));
  for (int32_t e = lo; e <= hi; ++e) {
    const float band = ContourBand(float(e), interval);
    // Cells outside the area were not checked by ContourBandsFit, so their bands may be too large
    // for an int32_t, where the cast would be undefined. Those beyond 65536 either way share one
    // value per side.
    b.band[size_t(e - lo)] = band >= -65536.0f && band <= 65536.0f ? int32_t(band) : (band < 0 ? -65537 : 65537);
  }
  return b;
}

namespace {

// One row of the area: each pixel whose cell's band differs from its
// western or southern neighbour's is tinted and marked. `band` is indexed by
// elevation.
template <bool kAdd>
void TintContourRow(const int16_t* here, const int16_t* south, const int32_t* band, int32_t c0, int32_t c1,
                    int32_t markFrom, uint32_t k, uint32_t* row, uint8_t* marks) {
  // The western neighbour's band is the band of the cell before (column 0 compares with itself).
  int32_t b = band[here[std::max(c0 - 1, 0)]];
  // For bands 3, 3, 4, 4 with the same bands to the south, only the third pixel is tinted, so the
  // line lies on the eastern cell of the step.
  for (int32_t c = c0; c <= c1; ++c) {
    const int32_t a = band[here[c]];
    const int32_t s = band[south[c]];
    if ((a != b) | (a != s)) {
      row[c] = TintPixel(row[c], k, kAdd);
      marks[c - markFrom] = 1;
    }
    b = a;
  }
}

}  // namespace

// Each row writes only its own pixels and marks, so different rows may run at the same time. The
// marks must already hold width times height bytes of the area, as nothing is resized here.
void TintContourRows(const terrain::Grid<int16_t>& grid, const ContourBands& bands, const ContourRequest& q,
                     int32_t first, int32_t last, core::PixelArray& pixels, std::vector<uint8_t>& marks) {
  if (bands.band.empty()) return;
  const int32_t Y = grid.LastY(), w = AreaWidth(q);
  const uint32_t k = PixelOfColor(q.color);
  const int32_t c0 = std::max(q.area.col0, 0);
  const int32_t c1 = std::min({q.area.col1, grid.LastX(), pixels.width() - 1});
  if (c0 > c1) return;
  // Shifted so that an elevation is itself the index: with a lowest of -5, band[-5] is the first
  // entry. Only elevations of the grid the table was made from may be looked up.
  const int32_t* band = bands.band.data() - bands.lowest;
  for (int32_t r = std::max(first, q.area.row0); r <= std::min({last, q.area.row1, Y, pixels.height() - 1}); ++r) {
    // The southernmost grid row has no southern neighbour and compares with itself.
    const int32_t y = Y - r, ys = std::max(y - 1, 0);
    uint32_t* row = pixels.Row(r + 1);
    uint8_t* m = marks.data() + size_t(r - q.area.row0) * size_t(w);
    if (q.add) TintContourRow<true>(&grid.At(0, y), &grid.At(0, ys), band, c0, c1, q.area.col0, k, row, m);
    else TintContourRow<false>(&grid.At(0, y), &grid.At(0, ys), band, c0, c1, q.area.col0, k, row, m);
  }
}

// Thickens the lines by copying each marked pixel one column left and one row up. A target has
// already been passed in the scan when it is written, so no copy is picked up again and the line
// grows by one pixel only.
void CopyBoldContours(const ContourRequest& q, const std::vector<uint8_t>& marks, core::PixelArray& pixels) {
  const int32_t w = AreaWidth(q), h = AreaHeight(q);
  for (int32_t i = 0; i < h; ++i)
    for (int32_t j = 0; j < w; ++j) {
      if (!marks[size_t(i) * size_t(w) + size_t(j)]) continue;
      const int32_t r = q.area.row0 + i, c = q.area.col0 + j;  // from 0
      // At counts from 1: a mark at column 7, row 4 copies At(8, 5) to At(7, 4). In column or row
      // 0 the target is held at 1 to stay inside the picture.
      pixels.At(std::max(c, 1), std::max(r, 1)) = pixels.At(c + 1, r + 1);
    }
}

QString ContourName(float interval) {
  return core::FormatSigned(interval, QStringLiteral("0.00")) + core::ResolveText(kContourIntervals);
}

void RunContours(pictures::Picture* picture, const terrain::Grid<int16_t>& grid, ContourRequest q, core::JobSink& sink) {
  if (grid.empty() || !PictureCoversGrid(picture, grid)) return;
  // Tested before the picture is focused or changed, so an unfit interval leaves only the message.
  if (!ContourBandsFit(grid, q)) {
    sink.Message(
        core::ResolveText(kIntervalUnfit) + QStringLiteral(": ") + core::FormatSigned(q.interval, QStringLiteral("0.00")),
        core::vbExclamation);
    return;
  }
  FocusEffectPicture(picture);
  MapPictureEffectFrame(picture, 18, -1, [&](core::PixelArray& pixels) {
    std::vector<uint8_t> marks(size_t(AreaWidth(q)) * size_t(AreaHeight(q)), 0);
    // Finished before the rows start, because the threads all read this one table.
    const ContourBands bands = MakeContourBands(grid, q.interval);
    // Rows are tinted on the study threads; the bold copies follow in scan order.
    if (!ForEachRow(q.area.row0, q.area.row1, 0, [&](int32_t r) { TintContourRows(grid, bands, q, r, r, pixels, marks); },
                    [&sink](int32_t r) { return sink.Progress(r); }))
      return false;
    // Has to wait for all rows, since it writes into neighbouring rows and reads tinted pixels; a
    // run that ended early has returned before this.
    if (q.bold) CopyBoldContours(q, marks, pixels);
    sink.Progress(std::max(q.area.row0, q.area.row1 + 1));
    return true;
  }, ContourName(q.interval), sink);
}

void DrawContours(float interval, int32_t color, bool add, bool bold, core::JobSink& sink) {
  pictures::Picture* picture = pictures::Pictures().Current();
  const terrain::Grid<int16_t>& grid = terrain::TerrainState().ElevationGrid;
  ContourRequest q;
  q.interval = interval, q.color = color, q.add = add, q.bold = bold;
  // The area is worked out before RunContours turns away an empty grid, so this call can receive
  // one.
  q.area = GridEffectArea(picture, grid, true);
  RunContours(picture, grid, q, sink);
}

}  // namespace overlays
