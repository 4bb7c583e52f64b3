// Perspective and stereo views of the elevation grid, coloured from the map
// picture: drawpic3D (one view from an eye toward a target) and top3d (a
// red/cyan picture of the whole map). Both are pure functions of their
// arguments: no state survives a call, so several threads may render at once.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "zvwdlx32/zvwdlx32.h"

namespace {

// First ray step and its growth per step, in grid cells: fine near the eye
// where a cell spans many columns' worth of rows, coarser far away.
constexpr double kFirstStep = 0.25;
constexpr double kStepGrowth = 1.01;
// Narrowest and widest angle of view accepted, radians.
constexpr double kMinViewAngle = 1e-3;
constexpr double kMaxViewAngle = 3.0;

bool ValidPixels(const ZvPixels* p) {
  return p != nullptr && p->pixels != nullptr && p->width > 0 && p->height > 0 && p->width <= kZvMaxPictureSide &&
         p->height <= kZvMaxPictureSide;
}

bool ValidGrid(const ZvGrid* g) {
  return g != nullptr && g->cells != nullptr && g->lastX >= 1 && g->lastY >= 1 && g->lastX < 100000 &&
         g->lastY < 100000;
}

// A 0x00BBGGRR colour as a pixel element (red in byte 2).
uint32_t PixelOfColour(int32_t colour) {
  const auto c = static_cast<uint32_t>(colour);
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

uint32_t Brightness(uint32_t pixel) {
  const uint32_t b = pixel & 0xFFu, g = (pixel >> 8) & 0xFFu, r = (pixel >> 16) & 0xFFu;
  return (r * 77u + g * 151u + b * 28u + 128u) >> 8;
}

// The pixel's brightness in the channels of mask (a pixel element).
uint32_t BrightnessInto(uint32_t pixel, uint32_t mask) {
  const uint32_t v = Brightness(pixel);
  const uint32_t r = ((mask >> 16) & 0xFFu) * v / 255u, g = ((mask >> 8) & 0xFFu) * v / 255u,
                 b = (mask & 0xFFu) * v / 255u;
  return (r << 16) | (g << 8) | b;
}

class GridView {
 public:
  explicit GridView(const ZvGrid& g) : g_(g), cols_(g.lastX + 1), rows_(g.lastY + 1) {}
  int32_t cols() const { return cols_; }
  int32_t rows() const { return rows_; }
  double Cell(int32_t x, int32_t y) const { return g_.cells[static_cast<size_t>(y) * cols_ + x]; }
  bool Inside(double x, double y) const { return x >= 0 && y >= 0 && x <= g_.lastX && y <= g_.lastY; }
  // Bilinear height at a point inside the grid (y from the south edge).
  double Height(double x, double y) const {
    const int32_t x0 = std::min(static_cast<int32_t>(x), g_.lastX - 1);
    const int32_t y0 = std::min(static_cast<int32_t>(y), g_.lastY - 1);
    const double fx = x - x0, fy = y - y0;
    const double a = Cell(x0, y0) + (Cell(x0 + 1, y0) - Cell(x0, y0)) * fx;
    const double b = Cell(x0, y0 + 1) + (Cell(x0 + 1, y0 + 1) - Cell(x0, y0 + 1)) * fx;
    return a + (b - a) * fy;
  }

 private:
  const ZvGrid& g_;
  int32_t cols_;
  int32_t rows_;
};

bool Finite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

int32_t DrawPerspective(const ZvGrid* grid, const ZvPixels* source, ZvPixels* destination, float sizeKm,
                        float viewAngle, float targetRow, float eyeX, float eyeY, float eyeHeight, float targetX,
                        float targetY, float targetHeight, int32_t colour1, int32_t colour2, int32_t colour3,
                        ZvProgressCallback progress) {
  if (!ValidGrid(grid) || !ValidPixels(source) || !ValidPixels(destination)) return -1;
  if (!Finite({sizeKm, viewAngle, targetRow, eyeX, eyeY, eyeHeight, targetX, targetY, targetHeight})) return -1;
  if (sizeKm <= 0) return -1;
  const GridView g(*grid);
  const int32_t sw = source->width, sh = source->height;
  const int32_t w = destination->width, h = destination->height;
  // Source pixels (y from the top) to grid coordinates (y from the south),
  // as the program converts both to places: the first and last pixels of a
  // side lie on the first and last cells (a picture's frame and the map's
  // corners run from edge pixel to edge pixel and from edge cell to edge
  // cell), whatever the picture's size.
  const double toGridX = sw > 1 ? double(grid->lastX) / (sw - 1) : 0.0;
  const double toGridY = sh > 1 ? double(grid->lastY) / (sh - 1) : 0.0;
  const double toPixelX = grid->lastX > 0 ? double(sw - 1) / grid->lastX : 0.0;
  const double toPixelY = grid->lastY > 0 ? double(sh - 1) / grid->lastY : 0.0;
  auto gridX = [&](double px) { return px * toGridX; };
  auto gridY = [&](double py) { return grid->lastY - py * toGridY; };
  const double ex = gridX(eyeX), ey = gridY(eyeY), tx = gridX(targetX), ty = gridY(targetY);
  const double cellM = double(sizeKm) * 1000.0 / grid->lastY;
  const double targetDistance = std::hypot(tx - ex, ty - ey) * cellM;
  if (!(targetDistance > 1e-3)) return -1;  // the eye on the target: no direction of view

  const double angle = std::clamp(double(viewAngle), kMinViewAngle, kMaxViewAngle);
  const double focal = (w / 2.0) / std::tan(angle / 2.0);
  const double centreRow = double(targetRow) * h;
  // Rows are sheared so that the target lands on centreRow: a height z seen
  // at depth d (m, along the line of sight) falls on
  //   centreRow - ((z - eye) / d - (target - eye) / targetDistance) * focal.
  const double targetSlope = (double(targetHeight) - eyeHeight) / targetDistance;
  auto rowOf = [&](double z, double depth) {
    return centreRow - ((z - eyeHeight) / depth - targetSlope) * focal;
  };
  const double horizonRow = centreRow + targetSlope * focal;
  const double heading = std::atan2(ty - ey, tx - ex);
  const uint32_t sky = PixelOfColour(colour1), beyond = PixelOfColour(colour2);
  const uint32_t mask = colour3 == 0 ? 0u : PixelOfColour(colour3);
  const double maxDistance = 2.0 * (g.cols() + g.rows());

  for (int32_t c = 0; c < w; ++c) {
    // Screen right turns clockwise, i.e. toward smaller mathematical angles.
    const double off = std::atan(((c + 0.5) - w / 2.0) / focal);
    const double dir = heading - off, cosOff = std::cos(off);
    const double dx = std::cos(dir), dy = std::sin(dir);
    int32_t lowest = h;  // rows at and below this are drawn
    double t = kFirstStep, step = kFirstStep;
    // An eye beyond the map's edge (a stereo eye beside a unit near it)
    // marches on until its ray enters the map; a ray leaves the map (a
    // rectangle) only once, so the march ends where it does.
    bool entered = false;
    while (t < maxDistance && lowest > 0) {
      const double x = ex + dx * t, y = ey + dy * t;
      if (!g.Inside(x, y)) {
        if (entered) break;
        t += step;
        step *= kStepGrowth;
        continue;
      }
      entered = true;
      const double depth = t * cellM * cosOff;
      const double r = rowOf(g.Height(x, y), depth);
      if (r < lowest) {
        const int32_t top = r <= 0 ? 0 : static_cast<int32_t>(std::floor(r));
        const int32_t sx = std::clamp(static_cast<int32_t>(std::floor(x * toPixelX + 0.5)), 0, sw - 1);
        const int32_t syUp = std::clamp(static_cast<int32_t>(std::floor(y * toPixelY + 0.5)), 0, sh - 1);
        const uint32_t px = source->pixels[static_cast<size_t>(syUp) * sw + sx];
        const uint32_t colour = mask ? BrightnessInto(px, mask) : (px & 0x00FFFFFFu);
        for (int32_t row = top; row < lowest; ++row) destination->pixels[static_cast<size_t>(row) * w + c] = colour;
        lowest = top;
      }
      t += step;
      step *= kStepGrowth;
    }
    const int32_t horizon = std::clamp(static_cast<int32_t>(std::floor(horizonRow)), 0, lowest);
    for (int32_t row = 0; row < lowest; ++row)
      destination->pixels[static_cast<size_t>(row) * w + c] = row < horizon ? sky : beyond;
    if (progress && progress(c + 1) <= 0) return -1;
  }
  if (!g.Inside(tx, ty)) return -1;
  const double foot = rowOf(g.Height(tx, ty), targetDistance);
  if (!std::isfinite(foot) || foot > std::numeric_limits<int32_t>::max() / 2.0 ||
      foot < std::numeric_limits<int32_t>::min() / 2.0)
    return -1;
  return static_cast<int32_t>(std::floor(foot));
}

}  // namespace

ZVWDLX32_API int32_t drawpic3Dp(const ZvGrid* grid, const ZvPixels* source, ZvPixels* destination, float sizeKm,
                                float viewAngle, float targetRow, float eyeX, float eyeY, float eyeHeight,
                                float targetX, float targetY, float targetHeight, int32_t colour1, int32_t colour2,
                                int32_t colour3, ZvProgressCallback progress) {
  return DrawPerspective(grid, source, destination, sizeKm, viewAngle, targetRow, eyeX, eyeY, eyeHeight, targetX,
                         targetY, targetHeight, colour1, colour2, colour3, progress);
}

ZVWDLX32_API int32_t drawpic3D(const ZvGrid* grid, const ZvPixels* source, ZvPixels* destination, float sizeKm,
                               float viewAngle, float targetRow, float eyeX, float eyeY, float eyeHeight,
                               float targetX, float targetY, float targetHeight, int32_t colour1, int32_t colour2,
                               int32_t colour3) {
  return DrawPerspective(grid, source, destination, sizeKm, viewAngle, targetRow, eyeX, eyeY, eyeHeight, targetX,
                         targetY, targetHeight, colour1, colour2, colour3, ZvCurrentProgressCallback());
}

ZVWDLX32_API int32_t top3d(const ZvGrid* grid, const ZvPixels* source, ZvPixels* target, float ratio, float base) {
  if (!ValidGrid(grid) || !ValidPixels(source) || !ValidPixels(target)) return 0;
  if (source->width != target->width || source->height != target->height) return 0;
  if (!Finite({ratio, base})) return 0;
  const GridView g(*grid);
  const int32_t w = source->width, h = source->height;
  const ZvProgressCallback progress = ZvCurrentProgressCallback();
  const uint32_t redMask = 0xFF0000u, cyanMask = 0x00FFFFu;
  std::vector<uint32_t> red(w), cyan(w);
  std::vector<double> redTop(w), cyanTop(w);
  constexpr double kNothing = -std::numeric_limits<double>::infinity();
  int32_t reported = -1;
  for (int32_t y = 0; y < h; ++y) {
    // The grid row under this picture row (picture rows run from the north).
    const int32_t gy = std::clamp(g.rows() - 1 - static_cast<int32_t>((y + 0.5) * g.rows() / h), 0, grid->lastY);
    std::fill(redTop.begin(), redTop.end(), kNothing);
    std::fill(cyanTop.begin(), cyanTop.end(), kNothing);
    const uint32_t* src = source->pixels + static_cast<size_t>(y) * w;
    for (int32_t x = 0; x < w; ++x) {
      const int32_t gx = std::clamp(static_cast<int32_t>((x + 0.5) * g.cols() / w), 0, grid->lastX);
      const double z = g.Cell(gx, gy);
      const double p = std::nearbyint((z - base) * double(ratio));  // halves to even
      if (!(std::fabs(p) < 4.0 * kZvMaxPictureSide)) continue;
      const auto pi = static_cast<int32_t>(p);
      const int32_t right = x + static_cast<int32_t>(std::floor((pi + 1) / 2.0));
      const int32_t left = x - static_cast<int32_t>(std::floor(pi / 2.0));
      const uint32_t v = Brightness(src[x]);
      const uint32_t grey = (v << 16) | (v << 8) | v;
      if (right >= 0 && right < w && z >= redTop[right]) {
        redTop[right] = z;
        red[right] = grey & redMask;
      }
      if (left >= 0 && left < w && z >= cyanTop[left]) {
        cyanTop[left] = z;
        cyan[left] = grey & cyanMask;
      }
    }
    // Gaps where ground moved apart take their left neighbour's value.
    for (int32_t x = 0; x < w; ++x) {
      if (redTop[x] == kNothing) red[x] = x > 0 ? red[x - 1] : 0u;
      if (cyanTop[x] == kNothing) cyan[x] = x > 0 ? cyan[x - 1] : 0u;
    }
    uint32_t* dst = target->pixels + static_cast<size_t>(y) * w;
    for (int32_t x = 0; x < w; ++x) dst[x] = red[x] | cyan[x];
    // Progress in grid rows, as the caller set its maximum.
    const int32_t done = static_cast<int32_t>(int64_t(y + 1) * grid->lastY / h);
    if (progress && done != reported) {
      reported = done;
      if (progress(done) <= 0) return 0;
    }
  }
  return 1;
}
