/*
 * Lets tests of painting code check what was asked of a surface without drawing pixels. The
 * drawing methods format their arguments into one line and hand it to Add, which appends it to
 * calls and marks the surface as changed. TakeChangedRegion returns that mark and clears it.
 * Measurements are fixed figures or fields the test sets, so expected positions can be worked out
 * by hand.
 */
#pragma once
// Tests of what paints: a surface that records every call.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "pictures/surface.h"

namespace pictures::testing {

// One call as text, printf style.
inline std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Format(const char* format, ...) {
  // vsnprintf never writes past the buffer: a text of more than 255 characters is cut there and
  // still ends in a null.
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// Writes every call as one line of text ("fill 4 c0000ff mask 2,3 6,3 ...",
// "line 0,0-5,5 c000000 w1"), in order; texts are 6 pixels a character and
// 10 high, icons 16 x 16. Any call marks the whole surface changed.
class RecordingSurface : public Surface {
 public:
  RecordingSurface(int32_t width, int32_t height) : width_(width), height_(height) {}

  std::vector<std::string> calls;
  int iconCount = 0;
  QString fontName;
  double fontSize = 8;

  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  void FillPolygon(const CanvasPoint* points, int count, int32_t color, RasterMode mode) override {
    std::string call = Format("fill %d c%06x %s", count, unsigned(color), mode == RasterMode::MaskPen ? "mask" : "copy");
    // Points are appended one at a time, so the 256-byte buffer bounds a single point and not the
    // whole polygon. With null points just the head of the line is recorded.
    for (int i = 0; i < count && points; ++i) call += Format(" %d,%d", points[i].x, points[i].y);
    Add(call);
  }
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color, int width) override {
    // The word "raster" tells this whole-pixel line from PaintLine's "line": 1,4 to 1,7 in
    // 0x00FF00 with width 2 gives "raster 1,4-1,7 c00ff00 w2".
    Add(Format("raster %d,%d-%d,%d c%06x w%d", x1, y1, x2, y2, unsigned(color), width));
  }
  void SetPaintFont(const QString& name, double size, bool bold) override {
    fontName = name;
    // A size of zero or less keeps the former size, while the recorded line still shows the size
    // passed in.
    if (size > 0) fontSize = size;
    // Goes to calls directly and not through Add, so choosing a font leaves the changed region
    // alone.
    calls.push_back(Format("font '%s' %g%s", name.toStdString().c_str(), size, bold ? " bold" : ""));
  }
  QString PaintFontName() const override { return fontName; }
  double PaintFontSize() const override { return fontSize; }
  QString WindowFontName() const override { return QString(); }
  double TextWidth(const QString& text) const override { return 6.0 * text.size(); }
  double TextHeight(const QString&) const override { return 10; }
  void PaintLine(double x1, double y1, double x2, double y2, int32_t color, int width, bool dotted) override {
    Add(Format("line %g,%g-%g,%g c%06x w%d%s", x1, y1, x2, y2, unsigned(color), width, dotted ? " dotted" : ""));
  }
  void PaintBox(double x1, double y1, double x2, double y2, int32_t color) override {
    Add(Format("box %g,%g-%g,%g c%06x", x1, y1, x2, y2, unsigned(color)));
  }
  void PaintText(double x, double y, const QString& text, int32_t color) override {
    // Kept whole beside the call line, which Format may cut.
    texts_.push_back(text);
    Add(Format("text %g,%g '%s' c%06x", x, y, text.toStdString().c_str(), unsigned(color)));
  }
  void PaintCircle(double x, double y, double radius, int32_t fill, int32_t outline) override {
    Add(Format("circle %g,%g r%g f%06x o%06x", x, y, radius, unsigned(fill), unsigned(outline)));
  }
  void PaintMaskDisc(double x, double y, double radius, int32_t color) override {
    Add(Format("disc %g,%g r%g c%06x", x, y, radius, unsigned(color)));
  }
  void PaintPoint(double x, double y, int32_t color) override {
    Add(Format("point %g,%g c%06x", x, y, unsigned(color)));
  }
  void PaintIcon(int icon, int32_t x, int32_t y) override {
    Add(Format("icon %d %d,%d", icon, x, y));
  }
  int IconCount() const override { return iconCount; }
  int IconWidth(int) const override { return 16; }
  int IconHeight(int) const override { return 16; }
  CanvasRect TakeChangedRegion() override {
    const CanvasRect r = changed_;
    changed_ = CanvasRect{};
    return r;
  }

  // The texts painted, in order.
  std::vector<QString> Texts() const { return texts_; }

 private:
  void Add(const std::string& call) {
    calls.push_back(call);
    // The corners are inclusive: a 200 x 100 surface gives 0,0 to 199,99.
    changed_ = CanvasRect{0, 0, width_ - 1, height_ - 1};
  }
  int32_t width_, height_;
  CanvasRect changed_;
  std::vector<QString> texts_;
};

}  // namespace pictures::testing
