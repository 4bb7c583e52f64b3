/*
 * Paints on a QImage in two ways and keeps one rectangle of what changed. RasterCanvas writes the
 * pixels itself, with whole coordinates and exact edges; ImageSurface passes polygons and plain
 * lines to it and does the rest with QPainter. Painter calls bypass the canvas, so each of them
 * must report its area through Touch, or TakeChangedRegion will miss it. The free functions ending
 * in OnImage report nothing and leave that to their caller. The icon list and the text shaper are
 * shared by all surfaces.
 */
#include "pictures/surface.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/rounding.h"

namespace pictures {
namespace {

// Colours carry red in the lowest byte: 0x0000FF is pure red. Bits above the 24th are ignored.
QColor Colour(int32_t rgb) { return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)); }

// Shared by all text painting and created on first use; while it is empty, text is painted as
// given.
std::function<QString(const QString&)>& Shaper() {
  static std::function<QString(const QString&)> shaper;
  return shaper;
}

// Only the address of the list is kept, so its owner must keep it alive while any surface may
// paint or measure icons.
const std::vector<QImage>*& Icons() {
  static const std::vector<QImage>* icons = nullptr;
  return icons;
}

}  // namespace

// ---- RasterCanvas ----

RasterImage RasterImageOf(QImage& image) {
  if (image.isNull()) return RasterImage{};
  // The caller's image itself is replaced, since the canvas reads each pixel as one 32-bit word.
  // The pointer taken below stays good only until the image is reassigned, resized or detached
  // from a shared copy.
  if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
  return RasterImage{reinterpret_cast<uint32_t*>(image.bits()), image.width(), image.height(),
                     static_cast<int32_t>(image.bytesPerLine() / 4)};
}

void CanvasRect::Unite(const CanvasRect& other) {
  // Empty rectangles are handled apart because their corner values are no real position and would
  // stretch the union.
  if (other.empty()) return;
  if (empty()) {
    *this = other;
    return;
  }
  x0 = std::min(x0, other.x0);
  y0 = std::min(y0, other.y0);
  x1 = std::max(x1, other.x1);
  y1 = std::max(y1, other.y1);
}

void RasterCanvas::Touch(int32_t x0, int32_t y0, int32_t x1, int32_t y1) { changed_.Unite(CanvasRect{x0, y0, x1, y1}); }

// Reading also resets, so each change is handed out once and the next call starts from an empty
// region.
CanvasRect RasterCanvas::TakeChangedRegion() {
  const CanvasRect r = changed_;
  changed_ = CanvasRect{};
  return r;
}

int32_t RasterCanvas::ColorAt(int32_t x, int32_t y) const {
  if (image_.empty() || x < 0 || y < 0 || x >= image_.width || y >= image_.height) return -1;
  // The row is widened to size_t before it is multiplied by the stride, which keeps the offset of
  // a large image out of 32-bit arithmetic.
  return ColorOfPixel(image_.bits[static_cast<size_t>(y) * image_.stride + x]);
}
// Scan conversion by the even-odd rule: each row's crossings are sorted and the pixels between
// them taken in pairs. Spans are appended to `out`, which is not cleared here. The square (0,0)
// (4,0) (4,4) (0,4) gives rows 0 to 3, each with the span 0 to 4, end not included. More than
// sixteen points are refused because the edge and crossing arrays have that size.
void RasterisePolygon(const CanvasPoint* points, int count, int32_t width, int32_t height,
                      std::vector<CanvasSpan>& out) {
  if (points == nullptr || count < 3 || count > 16 || width <= 0 || height <= 0) return;
  // The edges, each taken from its upper end so that an edge shared by two
  // polygons gives the same crossing in both; level edges cross no row.
  // They are set up once for all the rows.
  struct Edge {
    int32_t ax, ay, by;
    double dx, dy;
  };
  Edge edges[16];
  int m = 0;
  int32_t top = points[0].y, bottom = points[0].y;
  for (int i = 0; i < count; ++i) {
    CanvasPoint a = points[i], b = points[(i + 1) % count];
    top = std::min(top, a.y);
    bottom = std::max(bottom, a.y);
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b);
    edges[m++] = Edge{a.x, a.y, b.y, static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y)};
  }
  // Rows whose centre lies inside: top <= y + 0.5 < bottom.
  const int32_t firstRow = std::max(top, 0);
  // With bottom 4 the last row is 3, whose centre is 3.5. The limits at 0 and height - 1 keep a
  // far-off polygon from costing a loop over unseen rows.
  const int32_t lastRow = std::min(bottom - 1, height - 1);
  for (int32_t y = firstRow; y <= lastRow; ++y) {
    const double yc = y + 0.5;
    double xs[16];
    int n = 0;
    for (int k = 0; k < m; ++k) {
      const Edge& e = edges[k];
      // Corners lie on whole numbers and yc on halves, so a row never runs through a corner. The
      // crossings of the closed outline therefore come in even numbers and can be paired below.
      if (yc < e.ay || yc >= e.by) continue;
      const double x = e.ax + (yc - e.ay) * e.dx / e.dy;
      // Kept in order as they come (an insertion sort of at most sixteen).
      int at = n++;
      while (at > 0 && xs[at - 1] > x) {
        xs[at] = xs[at - 1];
        --at;
      }
      xs[at] = x;
    }
    for (int k = 0; k + 1 < n; k += 2) {
      // Pixels whose centre lies in [left, right).
      const int32_t x0 = std::max<int32_t>(0, static_cast<int32_t>(std::ceil(xs[k] - 0.5)));
      const int32_t x1 = std::min<int32_t>(width, static_cast<int32_t>(std::ceil(xs[k + 1] - 0.5)));
      if (x0 < x1) out.push_back(CanvasSpan{y, x0, x1});
    }
  }
}

void RasterCanvas::FillPolygon(const CanvasPoint* points, int count, int32_t color, RasterMode mode) {
  if (image_.empty()) return;
  // The vector is a member so that its storage is reused from one polygon to the next; it must be
  // emptied because RasterisePolygon appends.
  spans_.clear();
  RasterisePolygon(points, count, image_.width, image_.height, spans_);
  FillSpans(spans_.data(), spans_.size(), color, mode);
}

void RasterCanvas::FillSpans(const CanvasSpan* spans, size_t count, int32_t color, RasterMode mode) {
  if (image_.empty() || count == 0) return;
  const uint32_t pen = PixelOf(color);
  // The top byte is all ones, so ANDing leaves the image's alpha as it is.
  const uint32_t mask = pen | 0xFF000000u;
  // Starts inside out: if every span is clipped away, minX stays above maxX and no change is
  // reported.
  int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
  for (size_t k = 0; k < count; ++k) {
    const CanvasSpan& s = spans[k];
    // Spans made for another size are clipped again to this image.
    if (s.y < 0 || s.y >= image_.height) continue;
    const int32_t x0 = std::max<int32_t>(0, s.x0), x1 = std::min<int32_t>(image_.width, s.x1);
    if (x0 >= x1) continue;
    uint32_t* row = image_.bits + static_cast<size_t>(s.y) * image_.stride;
    if (mode == RasterMode::CopyPen) {
      std::fill(row + x0, row + x1, pen);
    } else {
      for (int32_t x = x0; x < x1; ++x) row[x] &= mask;
    }
    minX = std::min(minX, x0);
    // Spans exclude their end while the changed region includes it, hence x1 - 1.
    maxX = std::max(maxX, x1 - 1);
    minY = std::min(minY, s.y);
    maxY = std::max(maxY, s.y);
  }
  if (minX <= maxX) Touch(minX, minY, maxX, maxY);
}

// Both corners belong to the box, so x1 = x2 fills one column. Corners must come in ascending
// order; a reversed pair draws nothing.
void RasterCanvas::FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color, RasterMode mode) {
  if (image_.empty()) return;
  const int32_t x0 = std::max(0, x1), x1c = std::min(image_.width - 1, x2);
  const int32_t y0 = std::max(0, y1), y1c = std::min(image_.height - 1, y2);
  if (x0 > x1c || y0 > y1c) return;
  const uint32_t pen = PixelOf(color);
  for (int32_t y = y0; y <= y1c; ++y) {
    uint32_t* row = image_.bits + static_cast<size_t>(y) * image_.stride;
    if (mode == RasterMode::CopyPen) {
      std::fill(row + x0, row + x1c + 1, pen);
    } else {
      for (int32_t x = x0; x <= x1c; ++x) row[x] &= pen;
    }
  }
  Touch(x0, y0, x1c, y1c);
}

void RasterCanvas::OutlineBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color, RasterMode mode) {
  // The sides run only between the top and bottom rows, so no pixel is painted twice. A box of
  // height one is just this row, and one of height two has no sides.
  FillBox(x1, y1, x2, y1, color, mode);
  if (y2 > y1) FillBox(x1, y2, x2, y2, color, mode);
  if (y2 - y1 > 1) {
    FillBox(x1, y1 + 1, x1, y2 - 1, color, mode);
    if (x2 > x1) FillBox(x2, y1 + 1, x2, y2 - 1, color, mode);
  }
}

void RasterCanvas::Plot(int32_t x, int32_t y, uint32_t pixel, int width) {
  // The pen's reach on each side: width 3 gives -1 to 1, width 4 gives -1 to 2. An even width
  // leans to the right and down.
  const int lo = -(width - 1) / 2, hi = width / 2;
  for (int dy = lo; dy <= hi; ++dy) {
    const int32_t py = y + dy;
    if (py < 0 || py >= image_.height) continue;
    uint32_t* row = image_.bits + static_cast<size_t>(py) * image_.stride;
    for (int dx = lo; dx <= hi; ++dx) {
      const int32_t px = x + dx;
      if (px >= 0 && px < image_.width) row[px] = pixel;
    }
  }
}

// Bresenham's line in whole numbers, calling `plot` for each pixel except the last. From (0,0) to
// (3,1) it plots (0,0), (1,0) and (2,1). Leaving out the end lets joined lines share a corner
// without painting it twice, which matters for InvertLine, where a second pass would undo the
// first.
template <class F>
void RasterCanvas::Walk(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int width, F plot) {
  int32_t dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int32_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  // The error term holds both distances, dy as a negative number; one step may move along x, along
  // y or both.
  int32_t err = dx + dy;
  int32_t x = x1, y = y1;
  bool any = false;
  while (x != x2 || y != y2) {
    plot(x, y);
    any = true;
    const int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  // A line of no length plots nothing and must not report a change.
  if (!any) return;
  const int lo = -(width - 1) / 2, hi = width / 2;
  // The box spans both ends, widened by the same reach as Plot uses, then is cut to the image. It
  // includes the end pixel although that one is not plotted.
  const int32_t rx0 = std::max(0, std::min(x1, x2) + lo), ry0 = std::max(0, std::min(y1, y2) + lo);
  const int32_t rx1 = std::min(image_.width - 1, std::max(x1, x2) + hi);
  const int32_t ry1 = std::min(image_.height - 1, std::max(y1, y2) + hi);
  if (rx0 <= rx1 && ry0 <= ry1) Touch(rx0, ry0, rx1, ry1);
}

void RasterCanvas::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color, int width) {
  if (image_.empty()) return;
  width = std::max(1, width);
  const uint32_t pen = PixelOf(color);
  Walk(x1, y1, x2, y2, width, [&](int32_t x, int32_t y) { Plot(x, y, pen, width); });
}

// Flips the 24 colour bits and leaves alpha alone, so drawing the same line again restores the
// picture.
void RasterCanvas::InvertLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (image_.empty()) return;
  Walk(x1, y1, x2, y2, 1, [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    image_.bits[static_cast<size_t>(y) * static_cast<size_t>(image_.stride) + static_cast<size_t>(x)] ^= 0x00FFFFFFu;
  });
}

// ---- ImageSurface ----

const std::vector<QImage>* SurfaceIcons() { return Icons(); }
void SetSurfaceIcons(const std::vector<QImage>* icons) { Icons() = icons; }

// The image is held by address and must outlive the surface.
ImageSurface::ImageSurface(QImage& image, const QFont& font) : image_(&image), font_(font) {
  windowFont_ = font.family();
}

RasterCanvas& ImageSurface::Raster() {
  // Done before every direct drawing, since the pixel buffer of a QImage can move when the image
  // is replaced, converted or detached.
  raster_.Retarget(RasterImageOf(*image_));
  return raster_;
}

void ImageSurface::Touch(double x0, double y0, double x1, double y1, double margin) {
  // Clipped to the image before they become whole numbers: a point far off
  // the picture (an objects file's latitude of 1e7) lies beyond the 32-bit
  // range, and its conversion left the region of a line towards the far
  // south or east empty, so the window never showed the line.
  const double l = std::max(0.0, std::floor(std::min(x0, x1) - margin));
  const double t = std::max(0.0, std::floor(std::min(y0, y1) - margin));
  const double r = std::min(double(image_->width() - 1), std::ceil(std::max(x0, x1) + margin));
  const double b = std::min(double(image_->height() - 1), std::ceil(std::max(y0, y1) + margin));
  // An area wholly outside ends up reversed: in an image 100 wide, x from 150 to 160 gives l = 150
  // and r = 99, and nothing is reported.
  if (l <= r && t <= b) raster_.Touch(int32_t(l), int32_t(t), int32_t(r), int32_t(b));
}

void ImageSurface::FillPolygon(const CanvasPoint* points, int count, int32_t color, RasterMode mode) {
  Raster().FillPolygon(points, count, color, mode);
}

void ImageSurface::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color, int width) {
  Raster().Line(x1, y1, x2, y2, color, width);
}

void ImageSurface::SetPaintFont(const QString& name, double size, bool bold) {
  if (font_.family() != name) font_.setFamily(name);
  // A size of 0 or less keeps the current one. Weight and slant are set on every call, so nothing
  // of the previous text's style carries over.
  if (size > 0 && font_.pointSizeF() != size) font_.setPointSizeF(size);
  font_.setBold(bold);
  font_.setItalic(false);
}

double ImageSurface::TextWidth(const QString& text) const { return QFontMetricsF(font_).horizontalAdvance(text); }
double ImageSurface::TextHeight(const QString&) const { return QFontMetricsF(font_).height(); }

namespace {

QPen LinePen(uint32_t color, int width, Qt::PenStyle style) {
  return QPen(Colour(int32_t(color)), std::max(width, 1), style, width > 1 ? Qt::RoundCap : Qt::SquareCap);
}

// One line from a up to, not including, b with the painter's pen.
void DrawLineStep(QPainter& p, QPoint a, QPoint b) {
  if (a == b) return;
  // The end pixel itself is not set: the line stops one step short of it.
  // Wide pens have round ends, so even a line of one step leaves a dot.
  // In 64 bits: a point far off the picture (an objects file's latitude of
  // 1e7) rounds to the edge of the 32-bit range, and the difference to it
  // overflowed there, turning the line to point the other way.
  const int64_t dx = int64_t(b.x()) - a.x(), dy = int64_t(b.y()) - a.y();
  // The longer axis counts the steps, and it is at least 1 because equal points have returned.
  // From (0,0) to (4,2) there are 4 steps and the line stops at (3, 1.5).
  const int64_t steps = std::max(std::abs(dx), std::abs(dy));
  const QPointF last(a.x() + double(dx) * double(steps - 1) / double(steps),
                     a.y() + double(dy) * double(steps - 1) / double(steps));
  // With one step `last` equals a, so a point is drawn in place of a line without length.
  if (steps == 1) p.drawPoint(a);
  else p.drawLine(QPointF(a), last);
}

// Goes through float, as PaintLineOnImage's parameters do, so lines and polylines given the same
// doubles meet on the same pixel. Halves go to the even number: 2.5 becomes 2.
QPoint Rounded(double x, double y) { return QPoint(core::RoundHalfEven(float(x)), core::RoundHalfEven(float(y))); }

}  // namespace

void PaintLineOnImage(QImage& image, float x1, float y1, float x2, float y2, uint32_t color, int width,
                      Qt::PenStyle style) {
  const QPoint a = Rounded(x1, y1), b = Rounded(x2, y2);
  // Compared after rounding: ends that fall in the same pixel draw nothing.
  if (a == b) return;
  QPainter p(&image);
  p.setPen(LinePen(color, width, style));
  DrawLineStep(p, a, b);
}

void PaintPolylineOnImage(QImage& image, const double* x, const double* y, size_t count, uint32_t color, int width,
                          bool mask) {
  if (count < 2) return;
  QPainter p(&image);
  // AND is idempotent, so pixels where segments meet are not darkened twice.
  if (mask) p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  p.setPen(LinePen(color, width, Qt::SolidLine));
  // Each segment leaves out its end, which the next one starts with; the last point of the whole
  // line stays without a step of its own.
  for (size_t i = 1; i < count; ++i) DrawLineStep(p, Rounded(x[i - 1], y[i - 1]), Rounded(x[i], y[i]));
}

// Fills the area without an outline. The painter joins the last point to the first, and where the
// ring crosses itself the doubly enclosed parts stay unfilled.
void PaintRingOnImage(QImage& image, const double* x, const double* y, size_t count, uint32_t color, bool mask) {
  if (count < 3) return;
  QPolygon ring;
  ring.resize(qsizetype(count));
  for (size_t i = 0; i < count; ++i) ring[int(i)] = Rounded(x[i], y[i]);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  if (mask) p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  p.setPen(Qt::NoPen);
  p.setBrush(Colour(int32_t(color)));
  p.drawPolygon(ring, Qt::OddEvenFill);
}

void PaintCircleOutlineOnImage(QImage& image, double x, double y, double radius, uint32_t color, int width, bool mask) {
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  if (mask) p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  p.setPen(QPen(Colour(int32_t(color)), std::max(width, 1)));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(x, y), radius, radius);
}

namespace {

// The box of a stroke's or ring's points.
struct PointBox {
  // Right and bottom start below left and top, so the box of no points is empty.
  double l = 0, t = 0, r = -1, b = -1;
};
PointBox BoxOf(const double* x, const double* y, size_t count) {
  PointBox box;
  if (count == 0) return box;
  box.l = box.r = x[0];
  box.t = box.b = y[0];
  for (size_t i = 1; i < count; ++i) {
    box.l = std::min(box.l, x[i]), box.r = std::max(box.r, x[i]);
    box.t = std::min(box.t, y[i]), box.b = std::max(box.b, y[i]);
  }
  return box;
}

}  // namespace

void ImageSurface::PaintPolyline(const double* x, const double* y, size_t count, int32_t color, int width) {
  PaintPolylineOnImage(*image_, x, y, count, uint32_t(color), width);
  // The box of all its points, as a stroke's: touched point by point, a
  // point off the picture was left out, and with it the stretch of line from
  // the last point inside to the picture's edge.
  if (count == 0) return;
  const PointBox box = BoxOf(x, y, count);
  // The margin covers half the pen, its round ends and the rounding of the points; width 3 allows
  // 4 pixels on each side.
  Touch(box.l, box.t, box.r, box.b, width + 1);
}

void ImageSurface::PaintStroke(const double* x, const double* y, size_t count, int32_t color, int width, bool mask) {
  if (count < 2) return;
  PaintPolylineOnImage(*image_, x, y, count, uint32_t(color), width, mask);
  const PointBox box = BoxOf(x, y, count);
  Touch(box.l, box.t, box.r, box.b, width + 1);
}

void ImageSurface::PaintRing(const double* x, const double* y, size_t count, int32_t color, bool mask) {
  if (count < 3) return;
  PaintRingOnImage(*image_, x, y, count, uint32_t(color), mask);
  const PointBox box = BoxOf(x, y, count);
  Touch(box.l, box.t, box.r, box.b, 1);
}

void ImageSurface::PaintCircleOutline(double x, double y, double radius, int32_t color, int width, bool mask) {
  PaintCircleOutlineOnImage(*image_, x, y, radius, uint32_t(color), width, mask);
  Touch(x - radius, y - radius, x + radius, y + radius, width + 1);
}

void ImageSurface::PaintCircleStroke(double x, double y, double radius, int32_t color, int width, bool dotted) {
  QPainter p(image_);
  p.setPen(QPen(Colour(color), std::max(width, 1), dotted ? Qt::DotLine : Qt::SolidLine));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(x, y), radius, radius);
  p.end();
  Touch(x - radius, y - radius, x + radius, y + radius, width + 1);
}

// Draws the label in the scratch box and gives the whole box as pixels, including what earlier
// labels left outside the new one. Antialiasing is off, so the text edges bring in no mixed
// colours. On failure `pixels` is untouched, though the scratch may already have changed.
bool ScratchLabelOnImage(QImage& scratch, const QFont& given, const QString& text, int32_t boxColor,
                         int32_t textColor, core::PixelArray& pixels) {
  QFont font = given;
  font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetricsF metrics(font);
  const int w = core::RoundHalfEven(metrics.horizontalAdvance(text)), h = core::RoundHalfEven(metrics.height());
  // The box never shrinks: a 40 by 12 scratch and a 25 by 15 label give 40 by 15.
  const int width = std::max(scratch.isNull() ? 0 : scratch.width(), w);
  const int height = std::max(scratch.isNull() ? 0 : scratch.height(), h);
  if (width <= 0 || height <= 0) return false;
  if (scratch.isNull() || width != scratch.width() || height != scratch.height() ||
      scratch.format() != QImage::Format_RGB32) {
    // The box grows keeping what it held, as a picture box does.
    QImage grown(width, height, QImage::Format_RGB32);
    if (grown.isNull()) return false;
    grown.fill(Qt::white);
    if (!scratch.isNull()) {
      QPainter copy(&grown);
      copy.drawImage(0, 0, scratch);
    }
    scratch = std::move(grown);
  }
  QPainter p(&scratch);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  // Built from two corners that both belong to it, the rectangle is w + 1 by h + 1 pixels, cut at
  // the image's edge.
  p.fillRect(QRect(QPoint(0, 0), QPoint(w, h)), Colour(boxColor));
  p.setFont(font);
  p.setPen(Colour(textColor));
  // The painter places text by its baseline, so the ascent brings the top of the text to row 0.
  p.drawText(QPointF(0, metrics.ascent()), PaintedText(text));
  p.end();
  core::PixelArray fresh;
  if (!fresh.Allocate(width, height)) return false;
  for (int32_t r = 0; r < height; ++r) {
    const uint32_t* in = reinterpret_cast<const uint32_t*>(scratch.constScanLine(r));
    // The array's rows are numbered from 1, the image's from 0. The alpha byte is dropped:
    // 0xFF102030 is stored as 0x00102030.
    uint32_t* out = fresh.Row(r + 1);
    for (int32_t c = 0; c < width; ++c) out[c] = in[c] & 0x00FFFFFFu;
  }
  pixels = std::move(fresh);
  return true;
}

void ImageSurface::PaintLine(double x1, double y1, double x2, double y2, int32_t color, int width, bool dotted) {
  PaintLineOnImage(*image_, float(x1), float(y1), float(x2), float(y2), uint32_t(color), width,
                   dotted ? Qt::DotLine : Qt::SolidLine);
  // The ends are given unrounded; the margin takes in the half pixel by which rounding may move
  // them.
  Touch(x1, y1, x2, y2, width + 1);
}

void ImageSurface::PaintBox(double x1, double y1, double x2, double y2, int32_t color) {
  const int l = core::RoundHalfEven(std::min(x1, x2)), r = core::RoundHalfEven(std::max(x1, x2));
  const int t = core::RoundHalfEven(std::min(y1, y2)), b = core::RoundHalfEven(std::max(y1, y2));
  QPainter p(image_);
  // Both corners are painted: x from 2 to 5 fills four columns. The same whole numbers go to
  // Touch, so no margin is needed.
  p.fillRect(QRect(QPoint(l, t), QPoint(r, b)), Colour(color));
  p.end();
  Touch(l, t, r, b, 0);
}

void SetPaintedTextShaper(std::function<QString(const QString&)> shaper) { Shaper() = std::move(shaper); }

QString PaintedText(const QString& text) { return Shaper() ? Shaper()(text) : text; }

void ImageSurface::PaintText(double x, double y, const QString& given, int32_t color) {
  // Shaped before it is measured, so the width reported below belongs to the text really painted.
  const QString text = PaintedText(given);
  QPainter p(image_);
  p.setFont(font_);
  p.setPen(Colour(color));
  const QFontMetricsF metrics(font_);
  p.drawText(QPointF(x, y + metrics.ascent()), text);
  p.end();
  // Two pixels more on each side, as glyphs may reach past their advance width.
  Touch(x, y, x + metrics.horizontalAdvance(text), y + metrics.height(), 2);
}

void ImageSurface::PaintCircle(double x, double y, double radius, int32_t fill, int32_t outline) {
  QPainter p(image_);
  p.setPen(QPen(Colour(outline), 1));
  p.setBrush(Colour(fill));
  p.drawEllipse(QPointF(x, y), radius, radius);
  p.end();
  Touch(x - radius, y - radius, x + radius, y + radius, 1);
}

void ImageSurface::PaintMaskDisc(double x, double y, double radius, int32_t color) {
  // The disc is ANDed with the image; the alpha byte stays 0xFF (opaque).
  QPainter p(image_);
  // ANDing keeps only the bits present in both: a white disc changes nothing, a black one
  // blackens, and 0x0000FF leaves just the red channel.
  p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  p.setPen(Qt::NoPen);
  p.setBrush(Colour(color));
  p.drawEllipse(QPointF(x, y), radius, radius);
  p.end();
  Touch(x - radius, y - radius, x + radius, y + radius, 1);
}

void ImageSurface::PaintPoint(double x, double y, int32_t color) {
  const int px = core::RoundHalfEven(x), py = core::RoundHalfEven(y);
  // Tested after rounding, as setPixelColor needs a position inside the image: x = -0.4 becomes 0
  // and is still painted.
  if (px < 0 || py < 0 || px >= image_->width() || py >= image_->height()) return;
  image_->setPixelColor(px, py, Colour(color));
  Touch(px, py, px, py, 0);
}

void ImageSurface::PaintIcon(int icon, int32_t x, int32_t y) {
  if (icon < 0 || icon >= IconCount()) return;
  const QImage& picture = (*Icons())[size_t(icon)];
  QPainter p(image_);
  p.drawImage(x, y, picture);
  p.end();
  // The region includes its last pixel: an icon 16 wide at x = 10 covers 10 to 25.
  Touch(x, y, x + picture.width() - 1, y + picture.height() - 1, 0);
}

// Without a list the count is 0, so the index tests here and in PaintIcon fail before the null
// list is read.
int ImageSurface::IconCount() const { return Icons() ? int(Icons()->size()) : 0; }
int ImageSurface::IconWidth(int icon) const {
  return icon >= 0 && icon < IconCount() ? (*Icons())[size_t(icon)].width() : 0;
}
int ImageSurface::IconHeight(int icon) const {
  return icon >= 0 && icon < IconCount() ? (*Icons())[size_t(icon)].height() : 0;
}

// Direct drawing and painter calls both record in raster_, so this one region covers them all.
CanvasRect ImageSurface::TakeChangedRegion() { return raster_.TakeChangedRegion(); }

}  // namespace pictures
