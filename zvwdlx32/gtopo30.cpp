// GTOPO30 tiles resampled onto the elevation grid; the layout is in
// terrain/formats/gtopo30.h. Every grid cell whose position lies inside the
// tile is interpolated from the four samples around it; cells between the
// tile's edge and its outermost sample centres take the edge samples, so
// neighbouring tiles meet without a gap.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "terrain/formats/gtopo30.h"
#include "zvwdlx32/regularfile.h"
#include "zvwdlx32/tiles.h"

namespace {

constexpr int kVoidBelow = -4999;

namespace gtopo30 = terrain::gtopo30;

// Sample index pair and weight of a position measured in samples from the edge.
inline void Locate(double p, int32_t count, int32_t* i, double* f) {
  const double c = p - 0.5;
  if (c <= 0) {
    *i = 0;
    *f = 0;
  } else if (c >= count - 1) {
    *i = count - 2;
    *f = 1;
  } else {
    *i = int32_t(std::floor(c));
    *f = c - *i;
  }
}

}  // namespace

ZVWDLX32_API int32_t gettopo30(ZvGrid* grid, const char* path, double colOffset,
                               double rowOffset, double xSamplesPerStep,
                               double ySamplesPerStep, uint8_t polar) {
  if (!grid || !grid->cells || !path || grid->lastX < 0 || grid->lastY < 0) return kZvTileUnreadable;
  if (!(xSamplesPerStep > 0) || !(ySamplesPerStep > 0) || !std::isfinite(xSamplesPerStep) ||
      !std::isfinite(ySamplesPerStep) || !std::isfinite(colOffset) || !std::isfinite(rowOffset))
    return kZvTileUnreadable;
  const int32_t columns = gtopo30::Columns(polar);
  const int32_t rows = gtopo30::Rows(polar);
  const long rowBytes = 2L * columns;

  std::FILE* f = zvwdlx32::OpenRegularFileForReading(path);
  if (!f) return kZvTileUnreadable;
  long length = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  if (length < rowBytes * rows) {
    std::fclose(f);
    return kZvTileUnreadable;
  }

  // Grid columns inside the tile: position p = (c - colOffset) * xs in [0, columns).
  // The bounds are clamped to a little beyond the grid before they become
  // integers, so that far offsets or tiny steps cannot overflow.
  const auto whole = [](double v) { return int64_t(std::clamp(std::ceil(v), -4294967296.0, 4294967296.0)); };
  const int64_t gx0 = std::max<int64_t>(0, whole(colOffset));
  const int64_t gx1 = std::min<int64_t>(grid->lastX, whole(colOffset + columns / xSamplesPerStep) - 1);
  // Grid rows counted from the grid's north edge, r in [0, lastY].
  const int64_t r0 = std::max<int64_t>(0, whole(rowOffset));
  const int64_t r1 = std::min<int64_t>(grid->lastY, whole(rowOffset + rows / ySamplesPerStep) - 1);
  if (gx1 < gx0 || r1 < r0) {
    std::fclose(f);
    return kZvTileDone;
  }

  // Sample span of the columns needed: read only that part of each row.
  const size_t cols = size_t(gx1 - gx0 + 1);
  std::vector<int32_t> ix(cols);
  std::vector<double> fx(cols);
  for (size_t k = 0; k < cols; ++k)
    Locate((double(gx0 + int64_t(k)) - colOffset) * xSamplesPerStep, columns, &ix[k], &fx[k]);
  const int32_t firstCol = ix.front(), lastCol = ix.back() + 1;
  const size_t spanBytes = size_t(lastCol - firstCol + 1) * 2;
  std::vector<unsigned char> upper(spanBytes), lower(spanBytes);
  int32_t loaded = -1;

  const ZvProgressCallback progress = ZvCurrentProgressCallback();
  const int64_t width = int64_t(grid->lastX) + 1;
  int32_t result = kZvTileDone;
  for (int64_t r = r0; r <= r1; ++r) {
    int32_t iy;
    double fy;
    Locate((double(r) - rowOffset) * ySamplesPerStep, rows, &iy, &fy);
    if (iy != loaded) {
      const long at = long(iy) * rowBytes + 2L * firstCol;
      if (std::fseek(f, at, SEEK_SET) != 0 || std::fread(upper.data(), 1, spanBytes, f) != spanBytes ||
          std::fseek(f, at + rowBytes, SEEK_SET) != 0 ||
          std::fread(lower.data(), 1, spanBytes, f) != spanBytes) {
        result = kZvTileUnreadable;
        break;
      }
      loaded = iy;
    }
    int16_t* out = grid->cells + (int64_t(grid->lastY) - r) * width;
    for (size_t k = 0; k < cols; ++k) {
      const size_t o = 2 * size_t(ix[k] - firstCol);
      const int a = gtopo30::Sample(&upper[o]), b = gtopo30::Sample(&upper[o + 2]);
      const int c = gtopo30::Sample(&lower[o]), d = gtopo30::Sample(&lower[o + 2]);
      if (a < kVoidBelow || b < kVoidBelow || c < kVoidBelow || d < kVoidBelow) continue;
      const double w = fx[k];
      const double h = ((1 - w) * a + w * b) * (1 - fy) + fy * ((1 - w) * c + w * d);
      out[gx0 + int64_t(k)] = int16_t(std::nearbyint(h));
    }
    if (progress && progress(int32_t(r - r0 + 1)) <= 0) {
      result = kZvTileStopped;
      break;
    }
  }
  std::fclose(f);
  return result;
}
