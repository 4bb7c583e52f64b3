// Shaded map drawing: the elevation grid as a relief picture in a 24-bit BMP.
//
// Every pixel is one grid cell. Its colour is a base colour chosen by height
// (per drawing mode, looked up in a table built once over the grid's height
// range), multiplied by a hill shade and offset by the brightness; contour
// lines darken the cells that lie on the upper side of a multiple of an
// interval. The hill shade is Lambert's law for a sun at kSunElevationDeg
// above the horizon, from `light` degrees clockwise from north, with the
// surface normal from Horn's 3 x 3 gradient over the true cell size on the
// ground (square cells, the map's north-south extent over its rows). Flat
// ground (a lake, the sea) gets exactly the flat-ground shade, so it draws in
// one even colour.
//
// The whole picture is drawn into memory in the BMP's own row order (bottom
// row first, which is grid row 0, the south edge) and written at the end, so
// a stop or a failure leaves no file behind.
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "zvwdlx32/shade.h"
#include "zvwdlx32/zvwdlx32.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSunElevationDeg = 45.0;
// Rows between two progress calls; the job control shows progress for counts
// that are multiples of 8.
constexpr int kProgressRows = 8;
// Factor applied to a contour cell's colour.
constexpr float kContourDarkening = 0.35f;
// Cell size used when the record carries no usable map size, m.
constexpr double kFallbackCellM = 90.0;
// The contour classes of one interval are kept in 16 bits; smaller intervals
// than this would need more.
constexpr float kSmallestContourIntervalM = 1.0f;

struct Rgb {
  float r, g, b;
};

Rgb Mix(const Rgb& a, const Rgb& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The hypsometric ramp of modes 1 and 2: heights in m and their colours.
struct RampStop {
  float h;
  Rgb c;
};
constexpr RampStop kRamp[] = {
    {0.0f, {112, 160, 214}},     // at and below sea level: water blue
    {1.0f, {86, 150, 96}},       // lowland green
    {200.0f, {128, 182, 104}},   //
    {500.0f, {194, 212, 128}},   // light green to yellow
    {1000.0f, {232, 210, 146}},  // sand
    {1500.0f, {212, 170, 112}},  // light brown
    {2000.0f, {172, 128, 96}},   // brown
    {3000.0f, {190, 182, 182}},  // rock grey
    {4500.0f, {255, 255, 255}},  // snow
};
constexpr int kRampCount = int(sizeof(kRamp) / sizeof(kRamp[0]));

Rgb RampColour(float h) {
  if (h <= kRamp[0].h) return kRamp[0].c;
  for (int i = 1; i < kRampCount; ++i) {
    if (h < kRamp[i].h) return Mix(kRamp[i - 1].c, kRamp[i].c, (h - kRamp[i - 1].h) / (kRamp[i].h - kRamp[i - 1].h));
  }
  return kRamp[kRampCount - 1].c;
}

// The colour of mode 5: colour i for heights in class i (colour 0 below
// threshold 0, colour i from threshold i - 1 up to threshold i, colour 11
// from threshold 10 up; the first threshold above the height decides, so
// thresholds out of order still give a class). Graded colours blend between
// anchors: colour 0 at threshold 0, colour i at the middle of its class,
// colour 11 at threshold 10.
struct ScaleColours {
  float t[11];
  Rgb c[12];
  bool graded;

  int ClassOf(float h) const {
    for (int i = 0; i < 11; ++i)
      if (h < t[i]) return i;
    return 11;
  }
  float Anchor(int i) const {
    if (i <= 0) return t[0];
    if (i >= 11) return t[10];
    return 0.5f * (t[i - 1] + t[i]);
  }
  Rgb At(float h) const {
    const int k = ClassOf(h);
    if (!graded || k == 0 || k == 11) return c[k];
    const float p = Anchor(k);
    const int other = h < p ? k - 1 : k + 1;
    const float q = Anchor(other);
    if (!(std::fabs(q - p) > 0)) return c[k];
    const float w = std::clamp((h - p) / (q - p), 0.0f, 1.0f);
    return Mix(c[k], c[other], w);
  }
};

struct DrawParameters {
  int mode = 0;
  int nx = 0, ny = 0;
  const int16_t* cells = nullptr;
  int64_t stride = 0;  // cells per grid row
  float minx = 0, maxx = 0;
  float contrast = 0, brightness = 0;
  float lightDeg = 0;
  double cellM = kFallbackCellM;
  float intervals[4] = {0, 0, 0, 0};  // active contour intervals, 0 = off
  ScaleColours scale{};
};

// Per height h (index h - lowest): the base colour and the contour key, whose
// 16-bit fields are the classes floor(h / interval) of the active intervals;
// two cells lie on either side of a multiple of some interval exactly when
// their keys differ.
struct HeightTables {
  int lowest = 0;
  std::vector<Rgb> colour;
  std::vector<uint64_t> contourKey;
};

void BuildTables(const DrawParameters& p, int lowest, int highest, HeightTables& t) {
  t.lowest = lowest;
  const size_t n = size_t(highest - lowest + 1);
  t.colour.resize(n);
  t.contourKey.assign(n, 0);
  float lo = p.minx, hi = p.maxx;
  if (!(hi > lo)) {
    lo = float(lowest);
    hi = float(highest);
  }
  const float span = hi > lo ? hi - lo : 1.0f;
  for (size_t i = 0; i < n; ++i) {
    const float h = float(lowest + int(i));
    Rgb c;
    switch (p.mode) {
      case 1: c = RampColour(h); break;
      case 2: {
        // The land part of the ramp (above sea level) stretched over the scale.
        const float top = kRamp[kRampCount - 1].h;
        c = RampColour(kRamp[1].h + std::clamp((h - lo) / span, 0.0f, 1.0f) * (top - kRamp[1].h));
        break;
      }
      case 3:
      case 4: {
        float v = 255.0f * std::clamp((h - lo) / span, 0.0f, 1.0f);
        if (p.mode == 4) v = 255.0f - v;
        c = {v, v, v};
        break;
      }
      case 5: c = p.scale.At(h); break;
      case 6: c = {255, 255, 255}; break;
      default: c = {200, 200, 200}; break;
    }
    t.colour[i] = c;
    uint64_t key = 0;
    for (int k = 0; k < 4; ++k) {
      if (p.intervals[k] <= 0) continue;
      const int64_t cls = int64_t(std::floor(double(h) / double(p.intervals[k])));
      key |= uint64_t(uint16_t(cls)) << (16 * k);
    }
    t.contourKey[i] = key;
  }
}

inline uint8_t ToByte(float v) {
  // Rounded to the nearest whole value; the +0.5 and truncation is exact for
  // the clamped range.
  return uint8_t(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

}  // namespace

namespace zvdraw {

float LambertCell(const float* north, const float* row, const float* south, int nx, int x, float inv8, float sx,
                  float sy, float sz) {
  const int xw = x > 0 ? x - 1 : 0;
  const int xe = x < nx - 1 ? x + 1 : nx - 1;
  const float a = north[xw], b = north[x], cc = north[xe];
  const float d = row[xw], f = row[xe];
  const float g = south[xw], hh = south[x], i = south[xe];
  const float gx = ((cc + 2 * f + i) - (a + 2 * d + g)) * inv8;   // rise to the east
  const float gy = ((a + 2 * b + cc) - (g + 2 * hh + i)) * inv8;  // rise to the north
  return (sz - gx * sx - gy * sy) / std::sqrt(gx * gx + gy * gy + 1.0f);
}

void LambertRow(const float* north, const float* row, const float* south, int nx, float inv8, float sx, float sy,
                float sz, float* lambert) {
  int x = 0;
  if (nx > 0) lambert[0] = LambertCell(north, row, south, nx, x++, inv8, sx, sy, sz);
  const __m128 two = _mm_set1_ps(2.0f), k8 = _mm_set1_ps(inv8), vx = _mm_set1_ps(sx), vy = _mm_set1_ps(sy),
               vz = _mm_set1_ps(sz), unit = _mm_set1_ps(1.0f);
  for (; x + 4 <= nx - 1; x += 4) {
    const __m128 a = _mm_loadu_ps(north + x - 1), b = _mm_loadu_ps(north + x), cc = _mm_loadu_ps(north + x + 1);
    const __m128 d = _mm_loadu_ps(row + x - 1), f = _mm_loadu_ps(row + x + 1);
    const __m128 g = _mm_loadu_ps(south + x - 1), hh = _mm_loadu_ps(south + x), i = _mm_loadu_ps(south + x + 1);
    const __m128 east = _mm_add_ps(_mm_add_ps(cc, _mm_mul_ps(two, f)), i);
    const __m128 west = _mm_add_ps(_mm_add_ps(a, _mm_mul_ps(two, d)), g);
    const __m128 gx = _mm_mul_ps(_mm_sub_ps(east, west), k8);
    const __m128 up = _mm_add_ps(_mm_add_ps(a, _mm_mul_ps(two, b)), cc);
    const __m128 down = _mm_add_ps(_mm_add_ps(g, _mm_mul_ps(two, hh)), i);
    const __m128 gy = _mm_mul_ps(_mm_sub_ps(up, down), k8);
    const __m128 num = _mm_sub_ps(_mm_sub_ps(vz, _mm_mul_ps(gx, vx)), _mm_mul_ps(gy, vy));
    const __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(gx, gx), _mm_mul_ps(gy, gy)), unit));
    _mm_storeu_ps(lambert + x, _mm_div_ps(num, len));
  }
  for (; x < nx; ++x) lambert[x] = LambertCell(north, row, south, nx, x, inv8, sx, sy, sz);
}

}  // namespace zvdraw

namespace {

// Draws grid rows [y0, y1) into the BMP pixel rows (row y at y * rowBytes).
void DrawRows(const DrawParameters& p, const HeightTables& t, int y0, int y1, uint8_t* pixels, size_t rowBytes) {
  const bool shaded = p.mode != 3 && p.mode != 4 && p.mode != 6;
  const double az = double(p.lightDeg) * kPi / 180.0;
  const double el = kSunElevationDeg * kPi / 180.0;
  // Sun direction in (east, north, up).
  const float sx = float(std::sin(az) * std::cos(el));
  const float sy = float(std::cos(az) * std::cos(el));
  const float sz = float(std::sin(el));
  // Horn's gradient: (weighted difference) / (8 * cell size).
  const float inv8 = float(1.0 / (8.0 * p.cellM));
  const float gain = p.contrast / 100.0f * 4.0f;
  const float offset = (p.brightness - 50.0f) * 1.28f;
  const bool contours = p.intervals[0] > 0 || p.intervals[1] > 0 || p.intervals[2] > 0 || p.intervals[3] > 0;
  const int nx = p.nx, ny = p.ny;
  const Rgb* colour = t.colour.data() - t.lowest;
  const uint64_t* key = t.contourKey.data() - t.lowest;

  // The grid rows around the drawn one as floats, each converted once as the
  // rows move north (the conversion is exact, so the shade is the same as
  // from the cells): three slots, each holding the grid row it was filled
  // with.
  std::vector<float> rowsF(3 * static_cast<size_t>(nx));
  std::vector<float> lambertRow(static_cast<size_t>(nx));
  int held[3] = {-1, -1, -1};
  auto rowAsFloats = [&](int gridRow, int keepA, int keepB) -> const float* {
    int slot = 0;
    while (slot < 3 && held[slot] != gridRow) ++slot;
    if (slot == 3) {
      slot = 0;
      while (held[slot] == keepA || held[slot] == keepB) ++slot;  // one of three is free
      const int16_t* from = p.cells + int64_t(gridRow) * p.stride;
      float* to = rowsF.data() + size_t(slot) * size_t(nx);
      for (int x = 0; x < nx; ++x) to[x] = float(from[x]);
      held[slot] = gridRow;
    }
    return rowsF.data() + size_t(slot) * size_t(nx);
  };
  for (int y = y0; y < y1; ++y) {
    const int16_t* row = p.cells + int64_t(y) * p.stride;
    const int16_t* south = p.cells + int64_t(std::max(y - 1, 0)) * p.stride;
    if (shaded) {
      const int northRow = std::min(y + 1, ny - 1), southRow = std::max(y - 1, 0);
      const float* southF = rowAsFloats(southRow, northRow, y);
      const float* rowF = rowAsFloats(y, northRow, southRow);
      const float* northF = rowAsFloats(northRow, y, southRow);
      zvdraw::LambertRow(northF, rowF, southF, nx, inv8, sx, sy, sz, lambertRow.data());
    }
    uint8_t* out = pixels + size_t(y) * rowBytes;
    for (int x = 0; x < nx; ++x) {
      const int h = row[x];
      Rgb c = colour[h];
      if (shaded) {
        float lambert = lambertRow[size_t(x)];
        if (lambert < 0) lambert = 0;
        const float factor = std::max(0.0f, 1.0f + gain * (lambert - sz));
        c = {c.r * factor + offset, c.g * factor + offset, c.b * factor + offset};
      }
      if (contours) {
        const uint64_t k = key[h];
        if ((x < nx - 1 && key[row[x + 1]] != k) || (y > 0 && key[south[x]] != k)) {
          c = {c.r * kContourDarkening, c.g * kContourDarkening, c.b * kContourDarkening};
        }
      }
      out[3 * x] = ToByte(c.b);
      out[3 * x + 1] = ToByte(c.g);
      out[3 * x + 2] = ToByte(c.r);
    }
  }
}

void PutLE16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void PutLE32(uint8_t* p, uint32_t v) {
  PutLE16(p, v & 0xFFFF);
  PutLE16(p + 2, v >> 16);
}

// Writes the whole buffer; on any failure removes what was written.
// Bytes written between two progress calls while the bitmap goes to its
// file: a large map's file takes seconds to write, and the caller's window
// answers and its Stop is taken between pieces.
constexpr size_t kWritePieceBytes = size_t(8) << 20;

// Writes the bitmap in pieces, telling the progress callback `done` before
// each; a stop asked there, like a failed write, removes what was written.
bool WriteFile(const char* path, const uint8_t* bytes, size_t size, ZvProgressCallback progress, int done) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool written = true;
  for (size_t at = 0; written && at < size; at += kWritePieceBytes) {
    if (progress && progress(done) <= 0) {
      std::fclose(f);
      std::remove(path);
      return false;
    }
    const size_t piece = std::min(kWritePieceBytes, size - at);
    written = std::fwrite(bytes + at, 1, piece, f) == piece;
  }
  const bool closed = std::fclose(f) == 0;
  if (written && closed) return true;
  std::remove(path);
  return false;
}

}  // namespace

ZVWDLX32_API int32_t fastdraw(ZvMapRecord* map, const ZvGrid* grid, const char* bitmapPath, int32_t /*unused4*/,
                              int32_t /*unused5*/, int16_t nx, int16_t ny, const int16_t* thresholds,
                              const int16_t* red, const int16_t* green, const int16_t* blue, int16_t graded,
                              float contourInterval) {
  if (!map || !grid || !grid->cells || !bitmapPath || !*bitmapPath || nx < 1 || ny < 1) return 0;
  if (grid->lastX < nx - 1 || grid->lastY < ny - 1) return 0;

  DrawParameters p;
  p.mode = (map->Mapmode >= 0 && map->Mapmode <= 6) ? map->Mapmode : 0;
  p.nx = nx;
  p.ny = ny;
  p.cells = grid->cells;
  p.stride = int64_t(grid->lastX) + 1;
  p.minx = map->minx;
  p.maxx = map->maxx;
  p.contrast = std::isfinite(map->con) ? std::clamp(map->con, 0.0f, 100.0f) : 0.0f;
  p.brightness = std::isfinite(map->bri) ? std::clamp(map->bri, 0.0f, 100.0f) : 50.0f;
  p.lightDeg = std::isfinite(map->light) ? map->light : 0.0f;
  if (std::isfinite(map->SizeKm) && map->SizeKm > 0) p.cellM = double(map->SizeKm) * 1000.0 / std::max(1, ny - 1);
  if (map->c1 & kZvContour10m) p.intervals[0] = 10;
  if (map->c1 & kZvContour100m) p.intervals[1] = 100;
  if (map->c1 & kZvContour500m) p.intervals[2] = 500;
  if ((map->c1 & kZvContourOther) && std::isfinite(contourInterval) && contourInterval > 0)
    p.intervals[3] = std::max(contourInterval, kSmallestContourIntervalM);
  if (p.mode == 5) {
    if (!thresholds || !red || !green || !blue) return 0;
    for (int i = 0; i < 11; ++i) p.scale.t[i] = thresholds[i];
    for (int i = 0; i < 12; ++i)
      p.scale.c[i] = {float(red[i] & 255), float(green[i] & 255), float(blue[i] & 255)};
    p.scale.graded = graded != 0;
  }

  try {
    // Height range of the drawn cells (the tables cover exactly it).
    int lowest = 32767, highest = -32768;
    for (int y = 0; y < ny; ++y) {
      const int16_t* row = p.cells + int64_t(y) * p.stride;
      const auto [lo, hi] = std::minmax_element(row, row + nx);
      lowest = std::min(lowest, int(*lo));
      highest = std::max(highest, int(*hi));
    }
    HeightTables tables;
    BuildTables(p, lowest, highest, tables);

    const size_t rowBytes = (size_t(nx) * 3 + 3) & ~size_t(3);
    const size_t imageBytes = rowBytes * size_t(ny);
    const size_t fileBytes = 54 + imageBytes;
    // Left uninitialised here: each band of rows is cleared just before it
    // is drawn, so the memory is touched inside the loop that reports
    // progress rather than all at once before it.
    const std::unique_ptr<uint8_t[]> file(new uint8_t[fileBytes]);
    uint8_t* h = file.get();
    std::memset(h, 0, 54);
    h[0] = 'B';
    h[1] = 'M';
    PutLE32(h + 2, uint32_t(fileBytes));
    PutLE32(h + 10, 54);        // pixel data offset
    PutLE32(h + 14, 40);        // info header size
    PutLE32(h + 18, uint32_t(nx));
    PutLE32(h + 22, uint32_t(ny));  // positive: bottom row first
    PutLE16(h + 26, 1);         // planes
    PutLE16(h + 28, 24);        // bits per pixel
    PutLE32(h + 34, uint32_t(imageBytes));
    PutLE32(h + 38, 2835);      // 72 dpi
    PutLE32(h + 42, 2835);
    uint8_t* pixels = h + 54;

    const ZvProgressCallback progress = ZvCurrentProgressCallback();
    // Drawn from the north edge down, as the picture is read.
    int done = 0;
    for (int top = ny; top > 0; top -= kProgressRows) {
      const int bottom = std::max(0, top - kProgressRows);
      std::memset(pixels + size_t(bottom) * rowBytes, 0, size_t(top - bottom) * rowBytes);
      DrawRows(p, tables, bottom, top, pixels, rowBytes);
      done += top - bottom;
      if (progress && progress(done) <= 0) return 0;
    }
    return WriteFile(bitmapPath, file.get(), fileBytes, progress, done) ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}
