// DTED cells (levels 0, 1 and 2) resampled onto the elevation grid. The
// layout is in terrain/formats/dted.h. The counts of longitude lines and
// latitude points come from the user header, so levels and latitude zones
// need no guessing from the length.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "terrain/formats/dted.h"
#include "zvwdlx32/regularfile.h"
#include "zvwdlx32/tiles.h"

namespace {

namespace dted = terrain::dted;

constexpr int kVoidBelow = -4999;  // void (-32767) and anything as low

int ParseDigits(const unsigned char* p, int n, bool* ok) {
  int v = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') {
      *ok = false;
      return 0;
    }
    v = v * 10 + (p[i] - '0');
  }
  return v;
}

// Reads `count` bytes from `at` into bytes (resized to at + count).
bool ReadAt(std::FILE* f, long at, size_t count, std::vector<unsigned char>* bytes) {
  bytes->resize(size_t(at) + count);
  return std::fseek(f, at, SEEK_SET) == 0 && std::fread(bytes->data() + at, 1, count, f) == count;
}

// The cell's bytes as far as its user header describes them: the header,
// then its records, each size checked against the file's length before it
// is read (a file longer than its cell is not read whole into memory).
// False when the file cannot be opened, is shorter, or its header is not a
// DTED user header with at least 2 lines of 2 points; then *nLon and *nLat
// are the header's counts.
bool ReadCell(const char* path, std::vector<unsigned char>* bytes, int* nLon, int* nLat) {
  std::FILE* f = zvwdlx32::OpenRegularFileForReading(path);
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long len = ok ? std::ftell(f) : -1;
  ok = ok && len >= long(dted::kHeaderBytes) && ReadAt(f, 0, size_t(dted::kHeaderBytes), bytes) &&
       std::memcmp(bytes->data(), "UHL", 3) == 0;
  if (ok) {
    *nLon = ParseDigits(bytes->data() + dted::kUhlLongitudeLines, 4, &ok);
    *nLat = ParseDigits(bytes->data() + dted::kUhlLatitudePoints, 4, &ok);
    ok = ok && *nLon >= 2 && *nLat >= 2;
  }
  if (ok) {
    const int64_t records = dted::RecordBytes(*nLat) * int64_t(*nLon);
    ok = len - int64_t(dted::kHeaderBytes) >= records &&
         ReadAt(f, long(dted::kHeaderBytes), size_t(records), bytes);
  }
  std::fclose(f);
  return ok;
}

// The cell onto the grid with its west edge at grid column colOffset and its
// south edge at grid row rowOffset, either a fraction of a step.
int32_t PlaceCell(ZvGrid* grid, const char* path, double colOffset, double rowOffset,
                  double xSamplesPerStep, double ySamplesPerStep) {
  if (!grid || !grid->cells || !path || grid->lastX < 0 || grid->lastY < 0) return kZvTileUnreadable;
  if (!(xSamplesPerStep > 0) || !(ySamplesPerStep > 0) || !std::isfinite(xSamplesPerStep) ||
      !std::isfinite(ySamplesPerStep) || !std::isfinite(colOffset) || !std::isfinite(rowOffset))
    return kZvTileUnreadable;

  std::vector<unsigned char> file;
  int nLon = 0, nLat = 0;
  if (!ReadCell(path, &file, &nLon, &nLat)) return kZvTileUnreadable;
  const unsigned char* uhl = file.data();
  bool ok = true;
  // Latitude of origin DDDMMSSH at 12: the zone goes by |south edge| in both hemispheres.
  const int absLat = ParseDigits(uhl + dted::kUhlLatitudeOrigin, 3, &ok);
  if (!ok) return kZvTileUnreadable;
  const size_t recordBytes = size_t(dted::RecordBytes(nLat));

  // The caller's steps are level-1 intervals; this file's own spacing scales them.
  const double xs = xSamplesPerStep * (nLon - 1) / dted::LongitudeIntervals(absLat, 1);
  const double ys = ySamplesPerStep * (nLat - 1) / double(dted::LatitudeIntervals(1));

  // Grid columns and rows on the cell, its edges included. A step lying on an
  // edge within rounding of the offsets' sums counts as on it, so that two
  // neighbouring cells leave no column or row between them. Bounded before
  // they become integers (a tiny step gives a span far wider than any grid).
  constexpr double kOnEdge = 1e-6;
  const auto whole = [](double v) { return int64_t(std::clamp(v, -4294967296.0, 4294967296.0)); };
  const int64_t width = int64_t(grid->lastX) + 1;
  const int64_t gx0 = std::max<int64_t>(0, whole(std::ceil(colOffset - kOnEdge)));
  const int64_t gy0 = std::max<int64_t>(0, whole(std::ceil(rowOffset - kOnEdge)));
  const int64_t gx1 = std::min<int64_t>(grid->lastX, whole(std::floor(colOffset + (nLon - 1) / xs + kOnEdge)));
  const int64_t gy1 = std::min<int64_t>(grid->lastY, whole(std::floor(rowOffset + (nLat - 1) / ys + kOnEdge)));
  if (gx1 < gx0 || gy1 < gy0) return kZvTileDone;

  // The sample square holding position p (in samples from the cell's edge)
  // and the weight of its far side; positions on or beyond an edge take it.
  const auto locate = [](double p, int n, int* i, double* f) {
    p = std::clamp(p, 0.0, double(n - 1));
    *i = std::min(int(std::floor(p)), n - 2);
    *f = p - *i;
  };

  // Column positions once: the data record and weight of every grid column.
  const size_t cols = size_t(gx1 - gx0 + 1);
  std::vector<const unsigned char*> recA(cols), recB(cols);
  std::vector<double> fxs(cols);
  for (size_t k = 0; k < cols; ++k) {
    int ix = 0;
    locate((double(gx0 + int64_t(k)) - colOffset) * xs, nLon, &ix, &fxs[k]);
    recA[k] = file.data() + dted::kHeaderBytes + recordBytes * size_t(ix) + dted::kRecordHeaderBytes;
    recB[k] = recA[k] + recordBytes;
  }

  const ZvProgressCallback progress = ZvCurrentProgressCallback();
  for (int64_t gy = gy0; gy <= gy1; ++gy) {
    int iy = 0;
    double fy = 0;
    locate((double(gy) - rowOffset) * ys, nLat, &iy, &fy);
    int16_t* row = grid->cells + gy * width;
    const size_t o = 2 * size_t(iy);
    for (size_t k = 0; k < cols; ++k) {
      const int s00 = dted::Sample(recA[k] + o), s01 = dted::Sample(recA[k] + o + 2);
      const int s10 = dted::Sample(recB[k] + o), s11 = dted::Sample(recB[k] + o + 2);
      if (s00 < kVoidBelow || s01 < kVoidBelow || s10 < kVoidBelow || s11 < kVoidBelow) continue;
      const double fx = fxs[k];
      const double h = ((1 - fy) * s00 + fy * s01) * (1 - fx) + fx * ((1 - fy) * s10 + fy * s11);
      row[gx0 + int64_t(k)] = int16_t(std::nearbyint(h));
    }
    if (progress && progress(int32_t(gy - gy0 + 1)) <= 0) return kZvTileStopped;
  }
  return kZvTileDone;
}

}  // namespace

ZVWDLX32_API int32_t getdted(ZvGrid* grid, const char* path, int32_t /*secondNaming*/,
                             int32_t colOffset, int32_t rowOffset,
                             float xSamplesPerStep, float ySamplesPerStep) {
  return PlaceCell(grid, path, colOffset, rowOffset, xSamplesPerStep, ySamplesPerStep);
}

ZVWDLX32_API int32_t getdtedat(ZvGrid* grid, const char* path, double colOffset, double rowOffset,
                               double xSamplesPerStep, double ySamplesPerStep) {
  return PlaceCell(grid, path, colOffset, rowOffset, xSamplesPerStep, ySamplesPerStep);
}
