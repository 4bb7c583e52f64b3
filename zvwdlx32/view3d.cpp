// Perspective and stereo views of the elevation grid, coloured from the map
// picture: drawpic3D (one view from an eye toward a target) and top3d (a
// red/cyan picture of the whole map). Both are pure functions of their
// arguments: no state survives a call, so several threads may render at once.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zvwdlx32/zvwdlx32.h"

namespace {

// First ray step and its growth per step, in grid cells: fine near the eye
// where a cell spans many columns' worth of rows, coarser far away.
constexpr double kFirstStep = 0.25;
constexpr double kStepGrowth = 1.01;
// Rows a ray may draw the ground short of where sampling at every grid line
// would, and the margin by which ground must fall below the lowest drawn row
// to be taken as hidden (rounding).
constexpr double kRowTolerance = 3.0;
constexpr double kHiddenMargin = 1e-3;
// The least direction component that crosses grid lines on its axis.
constexpr double kAlongAxis = 1e-12;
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

// Running maxima of int16 rows, eight at a time where the processor allows.
// into[i] = max(into[i], row[i]) for i < n.
void MaxInto(int16_t* into, const int16_t* row, int32_t n) {
  int32_t i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= n; i += 8) {
    auto* to = reinterpret_cast<__m128i*>(into + i);
    _mm_storeu_si128(to, _mm_max_epi16(_mm_loadu_si128(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i))));
  }
#endif
  for (; i < n; ++i) into[i] = std::max(into[i], row[i]);
}

// out[j] = max(in[2j], in[2j + 1]) for j < n (in holds 2n values).
void MaxOfPairs(int16_t* out, const int16_t* in, int32_t n) {
  int32_t j = 0;
#if defined(__SSE2__)
  auto pairs = [](__m128i v) {  // the pairs' maxima in the low halves of four 32-bit lanes
    return _mm_max_epi16(_mm_srai_epi32(_mm_slli_epi32(v, 16), 16), _mm_srai_epi32(v, 16));
  };
  for (; j + 8 <= n; j += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * j));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * j + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_packs_epi32(pairs(a), pairs(b)));
  }
#endif
  for (; j < n; ++j) out[j] = std::max(in[2 * j], in[2 * j + 1]);
}

// The highest post of each block of 2^k x 2^k cells (its edge posts
// included), k from 1 to 5. No point of the interpolated ground inside a
// block rises above its maximum: a stretch of a ray whose cells lie in a few
// blocks cannot show ground higher than theirs. A view reads the blocks of
// the part of the map it looks at, so they are found a tile of 32 x 32 cells
// at a time, before a ray first reads a block of the tile (Ready).
class BlockMaxima {
 public:
  static constexpr int32_t kLevels = 5;  // blocks of 2, 4, 8, 16 and 32 cells

  explicit BlockMaxima(const ZvGrid& g)
      : g_(g), tilesX_((g.lastX + kTile - 1) / kTile), tilesY_((g.lastY + kTile - 1) / kTile) {
    ready_.assign(static_cast<size_t>(tilesX_) * tilesY_, 0);
    size_t total = 0;
    for (int32_t level = 0; level < kLevels; ++level) {
      const int32_t side = 2 << level;
      levels_[level] = {(g.lastX + side - 1) / side, total};
      total += size_t(levels_[level].nx) * ((g.lastY + side - 1) / side);
    }
    maxima_.reset(new int16_t[total]);
  }
  // Makes the blocks of the tile holding cell (cx, cy) readable.
  void Ready(int32_t cx, int32_t cy) {
    const int32_t tx = cx / kTile, ty = cy / kTile;
    uint8_t& ready = ready_[static_cast<size_t>(ty) * tilesX_ + tx];
    if (!ready) {
      Fill(tx, ty);
      ready = 1;
    }
  }
  // The highest post of the block at level (2^(level + 1) cells) holding
  // cell (cx, cy), whose tile is ready.
  int16_t Block(int32_t level, int32_t cx, int32_t cy) const {
    const Level& l = levels_[level];
    const int32_t shift = level + 1;
    return maxima_[l.offset + static_cast<size_t>(cy >> shift) * l.nx + (cx >> shift)];
  }
  // The highest post of the blocks at level covering the cells from
  // (cx0, cy0) to (cx1, cy1), whose four corners' tiles are ready and at
  // most two blocks apart each way.
  int16_t Max(int32_t level, int32_t cx0, int32_t cy0, int32_t cx1, int32_t cy1) const {
    const Level& l = levels_[level];
    const int32_t shift = level + 1;
    const int16_t* row0 = maxima_.get() + l.offset + static_cast<size_t>(cy0 >> shift) * l.nx;
    const int16_t* row1 = maxima_.get() + l.offset + static_cast<size_t>(cy1 >> shift) * l.nx;
    const int32_t bx0 = cx0 >> shift, bx1 = cx1 >> shift;
    return std::max(std::max(row0[bx0], row0[bx1]), std::max(row1[bx0], row1[bx1]));
  }
  // The same for cells any distance apart (their tiles made ready here).
  int16_t MaxOfMany(int32_t level, int32_t cx0, int32_t cy0, int32_t cx1, int32_t cy1) {
    if (cx0 > cx1) std::swap(cx0, cx1);
    if (cy0 > cy1) std::swap(cy0, cy1);
    const int32_t shift = level + 1;
    int16_t m = std::numeric_limits<int16_t>::min();
    for (int32_t by = cy0 >> shift; by <= cy1 >> shift; ++by)
      for (int32_t bx = cx0 >> shift; bx <= cx1 >> shift; ++bx) {
        Ready(bx << shift, by << shift);
        m = std::max(m, Block(level, bx << shift, by << shift));
      }
    return m;
  }

 private:
  static constexpr int32_t kTile = 32;
  struct Level {
    int32_t nx;
    size_t offset;
  };

  // One tile's blocks of 2 x 2 cells from its posts (the map's last post
  // repeated past its edge), then each coarser level from the one below.
  void Fill(int32_t tx, int32_t ty) {
    const int32_t cols = g_.lastX + 1, x0 = tx * kTile, y0 = ty * kTile;
    const int32_t inRow = std::min(kTile + 1, cols - x0);
    auto loadRow = [&](int32_t y, int16_t* into) {
      const int16_t* row = g_.cells + static_cast<size_t>(std::min(y, g_.lastY)) * cols + x0;
      std::copy_n(row, inRow, into);
      std::fill(into + inRow, into + kTile + 1, row[inRow - 1]);
    };
    // The tile's blocks at each level, a row of blocks after another, the
    // map's edge blocks included.
    int16_t blocks[kLevels][kTile / 2][kTile / 2];
    int16_t band[kTile + 8], row[kTile + 8], pairs[kTile + 8];
    const bool whole = inRow == kTile + 1 && y0 + kTile <= g_.lastY;
    for (int32_t j = 0; j < kTile / 2; ++j) {
      // The column maxima of three post rows, each with its right
      // neighbour's, then those of each block's two columns.
#if defined(__SSE2__)
      if (whole) {  // the tile inside the map: straight from its posts
        const int16_t* r0 = g_.cells + static_cast<size_t>(y0 + 2 * j) * cols + x0;
        const int16_t *r1 = r0 + cols, *r2 = r1 + cols;
        auto at = [](const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
        for (int32_t k = 0; k < kTile; k += 8)
          _mm_storeu_si128(reinterpret_cast<__m128i*>(band + k),
                           _mm_max_epi16(_mm_max_epi16(at(r0 + k), at(r1 + k)), at(r2 + k)));
        band[kTile] = std::max(std::max(r0[kTile], r1[kTile]), r2[kTile]);
        for (int32_t k = 0; k < kTile; k += 8)
          _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs + k), _mm_max_epi16(at(band + k), at(band + k + 1)));
        MaxOfPairs(blocks[0][j], pairs, kTile / 2);
        continue;
      }
#endif
      loadRow(y0 + 2 * j, band);
      loadRow(y0 + 2 * j + 1, row);
      MaxInto(band, row, kTile + 1);
      loadRow(y0 + 2 * j + 2, row);
      MaxInto(band, row, kTile + 1);
      std::copy_n(band, kTile, pairs);
      MaxInto(pairs, band + 1, kTile);
      MaxOfPairs(blocks[0][j], pairs, kTile / 2);
    }
    for (int32_t level = 1; level < kLevels; ++level) {
      const int32_t side = kTile >> (level + 1);
      for (int32_t j = 0; j < side; ++j) {
        std::copy_n(blocks[level - 1][2 * j], 2 * side, band);
        MaxInto(band, blocks[level - 1][2 * j + 1], 2 * side);
        MaxOfPairs(blocks[level][j], band, side);
      }
    }
    // Into the levels' arrays, but for blocks past the map's edge.
    for (int32_t level = 0; level < kLevels; ++level) {
      const int32_t shift = level + 1, side = kTile >> shift;
      const Level& l = levels_[level];
      const int32_t bx0 = x0 >> shift, by0 = y0 >> shift;
      const int32_t ny = (g_.lastY + (1 << shift) - 1) >> shift;
      const int32_t wide = std::min(side, l.nx - bx0), high = std::min(side, ny - by0);
      for (int32_t j = 0; j < high; ++j)
        std::copy_n(blocks[level][j], wide, maxima_.get() + l.offset + static_cast<size_t>(by0 + j) * l.nx + bx0);
    }
  }

  const ZvGrid& g_;
  int32_t tilesX_, tilesY_;
  Level levels_[kLevels];
  std::vector<uint8_t> ready_;
  std::unique_ptr<int16_t[]> maxima_;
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

  BlockMaxima maxima(*grid);
  const int32_t topLevel = BlockMaxima::kLevels - 1;
  const int32_t lastX = grid->lastX, lastY = grid->lastY;
  const size_t cols = static_cast<size_t>(lastX) + 1;
  // Ground of height z at depth d (m) rises above the row `row` when
  //   z - eye > d * slopeAt(row).
  const double invFocal = 1.0 / focal;
  auto slopeAt = [&](double row) { return targetSlope + (centreRow - row) * invFocal; };
  // The cell holding a point of the map on one axis.
  auto cellOf = [](double p, int32_t last) { return std::min(static_cast<int32_t>(p), last - 1); };

  for (int32_t c = 0; c < w; ++c) {
    // Screen right turns clockwise, i.e. toward smaller mathematical angles.
    const double off = std::atan(((c + 0.5) - w / 2.0) / focal);
    const double dir = heading - off, cosOff = std::cos(off);
    const double dx = std::cos(dir), dy = std::sin(dir);
    const double depthPerCell = cellM * cosOff;
    int32_t lowest = h;  // rows at and below this are drawn
    // The least slope (above the eye, per metre of depth) of ground that
    // draws: ground below it is hidden behind what is drawn.
    double drawSlope = slopeAt(lowest + kHiddenMargin);
    auto draw = [&](double x, double y, double r) {
      if (!(r < lowest)) return;
      // Rows, x and y are not negative here: their floors are conversions.
      const int32_t top = r <= 0 ? 0 : static_cast<int32_t>(r);
      const int32_t sx = std::min(static_cast<int32_t>(x * toPixelX + 0.5), sw - 1);
      const int32_t syUp = std::min(static_cast<int32_t>(y * toPixelY + 0.5), sh - 1);
      const uint32_t px = source->pixels[static_cast<size_t>(syUp) * sw + sx];
      const uint32_t colour = mask ? BrightnessInto(px, mask) : (px & 0x00FFFFFFu);
      for (int32_t row = top; row < lowest; ++row) destination->pixels[static_cast<size_t>(row) * w + c] = colour;
      lowest = top;
      drawSlope = slopeAt(lowest + kHiddenMargin);
    };
    // Every grid line the ray crosses after a and up to b, in order: the
    // ground between posts is interpolated along the grid lines, so a ridge
    // of posts is highest on one, and a ray sampled there steps over none.
    const double invDx = std::fabs(dx) > kAlongAxis ? 1.0 / dx : 0.0;
    const double invDy = std::fabs(dy) > kAlongAxis ? 1.0 / dy : 0.0;
    auto gridLines = [&](double a, double b) {
      double atX = std::numeric_limits<double>::infinity(), atY = atX;
      int32_t lineX = 0, lineY = 0;
      const int32_t stepX = dx > 0 ? 1 : -1, stepY = dy > 0 ? 1 : -1;
      // The first line beyond p (on the map, so not negative) on an axis.
      auto lineAfter = [](double p, double d) {
        const auto i = static_cast<int32_t>(p);
        return d > 0 ? i + 1 : i < p ? i : i - 1;
      };
      if (invDx != 0.0) {
        lineX = lineAfter(std::max(ex + dx * a, 0.0), dx);
        atX = (lineX - ex) * invDx;
      }
      if (invDy != 0.0) {
        lineY = lineAfter(std::max(ey + dy * a, 0.0), dy);
        atY = (lineY - ey) * invDy;
      }
      for (;;) {
        const bool onX = atX <= atY;
        const double at = onX ? atX : atY;
        if (!(at <= b) || lowest <= 0) return;
        if (onX) {
          const double y = std::clamp(ey + dy * at, 0.0, double(lastY));
          if (lineX >= 0 && lineX <= lastX) {
            const int32_t i = cellOf(y, lastY);
            const size_t first = static_cast<size_t>(i) * cols + lineX;
            const double z0 = grid->cells[first], z = z0 + (grid->cells[first + cols] - z0) * (y - i);
            const double depth = at * depthPerCell;
            if (z - eyeHeight > depth * drawSlope) draw(lineX, y, rowOf(z, depth));
          }
          lineX += stepX;
          atX = (lineX - ex) * invDx;
        } else {
          const double x = std::clamp(ex + dx * at, 0.0, double(lastX));
          if (lineY >= 0 && lineY <= lastY) {
            const int32_t i = cellOf(x, lastX);
            const size_t first = static_cast<size_t>(lineY) * cols + i;
            const double z0 = grid->cells[first], z = z0 + (grid->cells[first + 1] - z0) * (x - i);
            const double depth = at * depthPerCell;
            if (z - eyeHeight > depth * drawSlope) draw(x, lineY, rowOf(z, depth));
          }
          lineY += stepY;
          atY = (lineY - ey) * invDy;
        }
      }
    };
    // The stretch of the ray over the map: an eye beyond the map's edge (a
    // stereo eye beside a unit near it) sees the map where its ray enters it;
    // a ray leaves the map (a rectangle) only once.
    double enter = 0.0, leave = maxDistance;
    // (Reckoned as the grid lines are, so that the line on the map's edge
    // is the stretch's last.)
    auto slab = [&](double p0, double inv, int32_t last) {
      if (inv == 0.0) {
        if (p0 < 0 || p0 > last) leave = -1.0;
        return;
      }
      const double a = (0 - p0) * inv, b = (last - p0) * inv;
      enter = std::max(enter, std::min(a, b));
      leave = std::min(leave, std::max(a, b));
    };
    slab(ex, invDx, lastX);
    slab(ey, invDy, lastY);
    // The samples at the growing steps, each with the stretch since the last
    // one: a stretch whose blocks' highest posts cannot show is passed over;
    // one whose ground could show more than kRowTolerance rows above what the
    // sample leaves drawn is sampled at every grid line it crosses.
    double t = kFirstStep, step = kFirstStep;
    double last = 0.0;  // where the stretch to the next sample starts
    int32_t level = 0;  // blocks of 2^(level + 1) cells, wider than the step
    double levelStep = 2.0;  // the least step of the next level
    int32_t cx0 = 0, cy0 = 0;  // the cell there
    int32_t skipLevel = 0;  // the level of the blocks to pass over
    auto restart = [&](double at) {  // the stretches go on from `at`
      last = at;
      cx0 = cellOf(std::clamp(ex + dx * at, 0.0, double(lastX)), lastX);
      cy0 = cellOf(std::clamp(ey + dy * at, 0.0, double(lastY)), lastY);
      maxima.Ready(cx0, cy0);
    };
    // The march starts where the ray enters the map: at the eye, or for an
    // eye beyond the map's edge (a stereo eye beside a unit near it) where
    // its ray crosses the edge.
    if (enter <= leave) {
      while (t < enter) {
        t += step;
        step *= kStepGrowth;
      }
      restart(enter > 0.0 ? enter : t);
    } else {
      t = maxDistance;  // the ray misses the map
    }
    while (t < maxDistance && lowest > 0) {
      while (step >= levelStep && level < topLevel) {
        ++level;
        levelStep *= 2.0;
      }
      const double x = ex + dx * t, y = ey + dy * t;
      const bool inside = t <= leave;  // on the map, up to a rounding
      // The stretch: from the last sample to this sample (or to where the
      // ray leaves the map).
      const double from = last, to = inside ? t : leave;
      const int32_t cx1 = inside ? cellOf(x, lastX) : cellOf(std::clamp(ex + dx * to, 0.0, double(lastX)), lastX);
      const int32_t cy1 = inside ? cellOf(y, lastY) : cellOf(std::clamp(ey + dy * to, 0.0, double(lastY)), lastY);
      double highest;
      if (step < levelStep) {
        if (((cx0 ^ cx1) | (cy0 ^ cy1)) >> 5) {  // into another tile
          maxima.Ready(cx1, cy1);
          maxima.Ready(cx0, cy1);
          maxima.Ready(cx1, cy0);
        }
        highest = maxima.Max(level, cx0, cy0, cx1, cy1) - eyeHeight;
      } else {
        highest = maxima.MaxOfMany(level, cx0, cy0, cx1, cy1) - eyeHeight;
      }
      const double nearDepth = from * depthPerCell, farDepth = to * depthPerCell;
      cx0 = cx1, cy0 = cy1;
      // The ground at a height shows above a row somewhere on the stretch
      // when it does at one of its ends, the nearer for a slope upward.
      auto above = [&](double z, double slope) { return z > (slope >= 0.0 ? nearDepth : farDepth) * slope; };
      const bool shows = above(highest, drawSlope);
      if (shows) {
        // Something may show. The sample first, then whether the stretch
        // before it could rise more than the tolerance above what it leaves.
        const double r = inside ? rowOf(g.Height(x, y), farDepth) : double(lowest);
        const double after = std::max(std::min(r, double(lowest)), -1.0);
        const double within = slopeAt(static_cast<int32_t>(after) - kRowTolerance);
        if (above(highest, within)) gridLines(from, to);
        if (inside) draw(x, y, r);
      }
      if (!inside) break;
      last = t;
      t += step;
      step *= kStepGrowth;
      if (!shows && level < topLevel) {
        // Hidden: the larger block ahead is passed over whole while its
        // highest post stays hidden from here to where the ray leaves it.
        const int32_t up = std::clamp(skipLevel, level + 1, topLevel);
        const int32_t shift = up + 1;
        const int32_t bx = cx1 >> shift, by = cy1 >> shift;
        double exit = leave;
        if (dx > kAlongAxis) exit = std::min(exit, (std::min((bx + 1) << shift, lastX) - ex) / dx);
        if (dx < -kAlongAxis) exit = std::min(exit, ((bx << shift) - ex) / dx);
        if (dy > kAlongAxis) exit = std::min(exit, (std::min((by + 1) << shift, lastY) - ey) / dy);
        if (dy < -kAlongAxis) exit = std::min(exit, ((by << shift) - ey) / dy);
        const double blockHighest = maxima.Block(up, cx1, cy1) - eyeHeight;
        if (blockHighest <= last * depthPerCell * drawSlope && blockHighest <= exit * depthPerCell * drawSlope) {
          skipLevel = up + 1;
          if (exit > last) {
            while (t < exit) {
              t += step;
              step *= kStepGrowth;
            }
            restart(exit);
          }
        } else {
          skipLevel = up - 1;
        }
      }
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
