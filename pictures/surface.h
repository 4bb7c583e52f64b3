#pragma once
// Drawing on a picture's image. One interface, Surface, for everything that
// paints into pixels: the deterministic fills and pens of the studies (pixel
// centres sampled, so the same figures always give the same pixels, at a few
// milliseconds for a plot of a few hundred thousand cells) and the painted
// lines, boxes, texts, circles, points and icons of the network drawing and
// the legends. ImageSurface draws into a QImage (a picture's image); tests
// record the calls with testsurface.h's RecordingSurface.
//
// Pixels with y downward; colours 0x00BBGGRR.
#include <QFont>
#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/pixelarray.h"

namespace pictures {

// ---- The deterministic raster ----

// A picture's pixels as the raster sees them: 32-bit 0xFFRRGGBB, rows top down.
struct RasterImage {
  uint32_t* bits = nullptr;  // row 0 first
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;  // pixels from one row to the next
  bool empty() const { return bits == nullptr || width <= 0 || height <= 0; }
};
// The pixels of an image, converted to RGB32 first when it has another format.
RasterImage RasterImageOf(QImage& image);

enum class RasterMode : uint8_t {
  CopyPen,  // the colour replaces the pixel
  MaskPen,  // the colour ANDed with the pixel (white leaves it as it was)
};

struct CanvasPoint {
  int32_t x = 0, y = 0;
  bool operator==(const CanvasPoint&) const = default;
};

// The pixels x0 .. x1 - 1 of row y.
struct CanvasSpan {
  int32_t y = 0, x0 = 0, x1 = 0;
};

// Appends the spans of the inside of a simple polygon of up to 16 vertices
// (even-odd rule) clipped to width x height, row by row from the top: what
// RasterCanvas::FillPolygon paints. Touches nothing but its arguments, so
// workers rasterise ahead of the thread that paints.
void RasterisePolygon(const CanvasPoint* points, int count, int32_t width, int32_t height,
                      std::vector<CanvasSpan>& out);

// A rectangle of pixels, x0..x1 and y0..y1 included; empty when x1 < x0.
struct CanvasRect {
  int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool empty() const { return x1 < x0 || y1 < y0; }
  // The smallest rectangle holding both.
  void Unite(const CanvasRect& other);
};

// Fills sample each pixel at its centre: a pixel on a polygon's left or top
// edge is inside, on its right or bottom edge outside, so polygons that share
// an edge never paint a pixel twice (what matters under the mask pen).
class RasterCanvas {
 public:
  RasterCanvas() = default;
  explicit RasterCanvas(const RasterImage& image) : image_(image) {}

  const RasterImage& Image() const { return image_; }
  // Draws on another image (the same picture's pixels asked for again)
  // keeping the changed region.
  void Retarget(const RasterImage& image) { image_ = image; }

  // The inside of a simple polygon of up to 16 vertices (even-odd rule),
  // clipped to the image.
  void FillPolygon(const CanvasPoint* points, int count, int32_t color, RasterMode mode);
  // Spans from RasterisePolygon for an image of this size, painted as
  // FillPolygon paints them (the same pixels, byte for byte); spans made for
  // another size are clipped to this one.
  void FillSpans(const CanvasSpan* spans, size_t count, int32_t color, RasterMode mode);
  // A filled box from (x1, y1) to (x2, y2), both corners in (x1 <= x2,
  // y1 <= y2), clipped to the image.
  void FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color, RasterMode mode);
  // The one-pixel outline of that box.
  void OutlineBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color, RasterMode mode);
  // A line from (x1, y1) up to, not including, (x2, y2) in the copy pen; a
  // width above 1 draws a square pen of that many pixels.
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color, int width);
  // The same one-pixel line inverting each pixel's colour (a far edge that
  // shows over any picture).
  void InvertLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

  // The region changed since the last call, and a fresh start.
  CanvasRect TakeChangedRegion();
  // Adds a region changed by other means.
  void Touch(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

  // One pixel as a colour value, -1 outside (tests).
  int32_t ColorAt(int32_t x, int32_t y) const;

 private:
  void Plot(int32_t x, int32_t y, uint32_t pixel, int width);
  // The pixels of a line from (x1, y1) up to, not including, (x2, y2), each
  // given to plot; the changed region grows by the line with that pen width.
  template <class F>
  void Walk(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int width, F plot);
  RasterImage image_;
  CanvasRect changed_;
  std::vector<CanvasSpan> spans_;  // FillPolygon's, kept to avoid allocating
};

// 0x00BBGGRR to the image's 0xFFRRGGBB and back.
constexpr uint32_t PixelOf(int32_t color) {
  const uint32_t c = static_cast<uint32_t>(color);
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr int32_t ColorOfPixel(uint32_t pixel) {
  return static_cast<int32_t>(((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16));
}

// ---- One drawing surface ----

class Surface {
 public:
  virtual ~Surface() = default;

  // Size of the drawing in pixels.
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;

  // The deterministic raster (RasterCanvas).
  virtual void FillPolygon(const CanvasPoint* points, int count, int32_t color, RasterMode mode) = 0;
  virtual void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color, int width) = 0;

  // Painting. The font of painted texts; the window's own font name (for
  // large labels).
  virtual void SetPaintFont(const QString& name, double size, bool bold) = 0;
  // Slants the paint font (SetPaintFont sets it upright); surfaces that
  // paint no real text ignore it.
  virtual void SetPaintItalic(bool) {}
  virtual QString PaintFontName() const = 0;
  virtual double PaintFontSize() const = 0;
  virtual QString WindowFontName() const = 0;
  virtual double TextWidth(const QString& text) const = 0;
  virtual double TextHeight(const QString& text) const = 0;
  // A line from (x1, y1) up to, not including, (x2, y2), ends rounded to
  // whole pixels.
  virtual void PaintLine(double x1, double y1, double x2, double y2, int32_t color, int width, bool dotted) = 0;
  // A filled box from (x1, y1) to (x2, y2), both corners included.
  virtual void PaintBox(double x1, double y1, double x2, double y2, int32_t color) = 0;
  // Text with its top-left corner at (x, y), no background.
  virtual void PaintText(double x, double y, const QString& text, int32_t color) = 0;
  // A filled circle with a one-pixel outline.
  virtual void PaintCircle(double x, double y, double radius, int32_t fill, int32_t outline) = 0;
  // A filled disc ANDed with the image (the mask pen): the image under it is
  // darkened by the colour, no outline.
  virtual void PaintMaskDisc(double x, double y, double radius, int32_t color) = 0;
  // One pixel.
  virtual void PaintPoint(double x, double y, int32_t color) = 0;
  // Unit icon k (element k of the icon list) with its top-left at whole pixel (x, y).
  virtual void PaintIcon(int icon, int32_t x, int32_t y) = 0;
  // A stroke of count points: the segments (x[0], y[0])-(x[1], y[1]) ...
  // each exactly as PaintLine draws it, solid.
  virtual void PaintPolyline(const double* x, const double* y, size_t count, int32_t color, int width) {
    for (size_t i = 1; i < count; ++i) PaintLine(x[i - 1], y[i - 1], x[i], y[i], color, width, false);
  }
  // The map objects' pens: the mask pen ANDs its colour with the picture
  // (white leaves it as it was, the alpha stays opaque); the copy pen
  // replaces the pixels. A stroke as PaintPolyline draws it, in either pen.
  virtual void PaintStroke(const double* x, const double* y, size_t count, int32_t color, int width, bool mask) {
    if (!mask) PaintPolyline(x, y, count, color, width);
  }
  // The inside of a ring of count vertices (even-odd rule), no outline.
  virtual void PaintRing(const double* /*x*/, const double* /*y*/, size_t /*count*/, int32_t /*color*/,
                         bool /*mask*/) {}
  // The outline of a circle, with a pen of that width.
  virtual void PaintCircleOutline(double /*x*/, double /*y*/, double /*radius*/, int32_t /*color*/, int /*width*/,
                                  bool /*mask*/) {}
  // An unfilled circle, its outline of the width, solid or dotted (the
  // digipeater paths of APRS packets).
  virtual void PaintCircleStroke(double /*x*/, double /*y*/, double /*radius*/, int32_t /*color*/, int /*width*/,
                                 bool /*dotted*/) {}

  // The unit icon list.
  virtual int IconCount() const = 0;
  virtual int IconWidth(int icon) const = 0;
  virtual int IconHeight(int icon) const = 0;

  // The region changed since the last call, and a fresh start.
  virtual CanvasRect TakeChangedRegion() = 0;
};

// How ImageSurface lays out a painted text for its reading order (the picture
// windows set their rule at start-up; unset, a text is painted as given).
void SetPaintedTextShaper(std::function<QString(const QString&)> shaper);
QString PaintedText(const QString& text);

// The unit icons that ImageSurface paints (the picture windows set the list;
// empty until then).
const std::vector<QImage>* SurfaceIcons();
void SetSurfaceIcons(const std::vector<QImage>* icons);

// A surface over a QImage that it does not own (a picture's image). It reads
// the image's pixels at every call, so the image may be replaced or resized
// between calls.
class ImageSurface : public Surface {
 public:
  explicit ImageSurface(QImage& image, const QFont& font = QFont());

  int32_t Width() const override { return image_->width(); }
  int32_t Height() const override { return image_->height(); }
  void FillPolygon(const CanvasPoint* points, int count, int32_t color, RasterMode mode) override;
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color, int width) override;
  void SetPaintFont(const QString& name, double size, bool bold) override;
  void SetPaintItalic(bool italic) override { font_.setItalic(italic); }
  QString PaintFontName() const override { return font_.family(); }
  double PaintFontSize() const override { return font_.pointSizeF(); }
  QString WindowFontName() const override { return windowFont_; }
  void SetWindowFontName(const QString& name) { windowFont_ = name; }
  double TextWidth(const QString& text) const override;
  double TextHeight(const QString& text) const override;
  void PaintLine(double x1, double y1, double x2, double y2, int32_t color, int width, bool dotted) override;
  void PaintBox(double x1, double y1, double x2, double y2, int32_t color) override;
  void PaintText(double x, double y, const QString& text, int32_t color) override;
  void PaintCircle(double x, double y, double radius, int32_t fill, int32_t outline) override;
  void PaintMaskDisc(double x, double y, double radius, int32_t color) override;
  void PaintPoint(double x, double y, int32_t color) override;
  void PaintIcon(int icon, int32_t x, int32_t y) override;
  // Through one painter.
  void PaintPolyline(const double* x, const double* y, size_t count, int32_t color, int width) override;
  // The map objects' pens: a stroke (PaintPolylineOnImage), the inside of a
  // ring (PaintRingOnImage) and a circle's outline (PaintCircleOutlineOnImage),
  // copied or ANDed; an unfilled circle, solid or dotted.
  void PaintStroke(const double* x, const double* y, size_t count, int32_t color, int width, bool mask) override;
  void PaintRing(const double* x, const double* y, size_t count, int32_t color, bool mask) override;
  void PaintCircleOutline(double x, double y, double radius, int32_t color, int width, bool mask) override;
  void PaintCircleStroke(double x, double y, double radius, int32_t color, int width, bool dotted) override;
  int IconCount() const override;
  int IconWidth(int icon) const override;
  int IconHeight(int icon) const override;
  CanvasRect TakeChangedRegion() override;

  QImage& Image() { return *image_; }
  const QFont& PaintFont() const { return font_; }

 private:
  RasterCanvas& Raster();
  void Touch(double x0, double y0, double x1, double y1, double margin);
  QImage* image_;
  QFont font_;
  QString windowFont_;
  RasterCanvas raster_;
};

// A line from (x1, y1) up to, not including, (x2, y2) in the colour (red
// low), ends rounded halves to even, with the painter's pen of that width
// (round ends above 1) and the style given. The one painted line of the
// picture boxes and of ImageSurface.
void PaintLineOnImage(QImage& image, float x1, float y1, float x2, float y2, uint32_t color, int width,
                      Qt::PenStyle style);
// The segments of a stroke, each as PaintLineOnImage draws it solid, through
// one painter; with mask the colour is ANDed with the image (alpha kept).
void PaintPolylineOnImage(QImage& image, const double* x, const double* y, size_t count, uint32_t color, int width,
                          bool mask = false);
// The inside of a ring (vertices rounded to whole pixels, even-odd rule), no
// outline, copied or ANDed.
void PaintRingOnImage(QImage& image, const double* x, const double* y, size_t count, uint32_t color, bool mask);
// A circle's outline with a pen of that width, copied or ANDed.
void PaintCircleOutlineOnImage(QImage& image, double x, double y, double radius, uint32_t color, int width, bool mask);

// The scratch box of turned labels: `scratch` grown to at least the text's
// width and height in the font, rounded (it never shrinks), the box from
// (0, 0) to (w, h) filled with boxColor, the text written with its top-left
// at (0, 0) in textColor without anti-aliasing (a text pixel has exactly that
// colour), then the whole box read into `pixels` (B,G,R,0), row 1 the top
// row. False, `pixels` untouched, when no image or array could be had.
bool ScratchLabelOnImage(QImage& scratch, const QFont& font, const QString& text, int32_t boxColor,
                         int32_t textColor, core::PixelArray& pixels);

}  // namespace pictures
