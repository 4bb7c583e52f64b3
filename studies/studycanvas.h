#pragma once
// The drawing surface of a study: the pixels of a picture's drawing image
// (32-bit, 0xFFRRGGBB, rows top down), filled and drawn on directly so that a
// plot of a few hundred thousand cells paints in a few milliseconds and the
// same figures always give the same pixels. Colours are 0x00BBGGRR.
//
// Fills sample each pixel at its centre: a pixel on a polygon's left or top
// edge is inside, on its right or bottom edge outside, so polygons that share
// an edge never paint a pixel twice (what matters under the mask pen).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace studies {

struct StudyImage {
  uint32_t* bits = nullptr;  // row 0 first
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;  // pixels from one row to the next
  bool empty() const { return bits == nullptr || width <= 0 || height <= 0; }
};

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
// FillPolygon paints. Touches nothing but its arguments, so workers
// rasterise ahead of the thread that paints.
void RasterisePolygon(const CanvasPoint* points, int count, int32_t width, int32_t height,
                      std::vector<CanvasSpan>& out);

// A rectangle of pixels, x0..x1 and y0..y1 included; empty when x1 < x0.
struct CanvasRect {
  int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool empty() const { return x1 < x0 || y1 < y0; }
};

class StudyCanvas {
 public:
  StudyCanvas() = default;
  explicit StudyCanvas(const StudyImage& image) : image_(image) {}

  const StudyImage& Image() const { return image_; }
  // Draws on another image (the same picture's surface asked for again)
  // keeping the changed region.
  void Retarget(const StudyImage& image) { image_ = image; }

  // The inside of a simple polygon of up to 16 vertices (even-odd rule),
  // clipped to the image.
  void FillPolygon(const CanvasPoint* points, int count, int32_t color, RasterMode mode);
  // Spans from RasterisePolygon for an image of this size, painted as
  // FillPolygon paints them (the same pixels, byte for byte).
  void FillSpans(const CanvasSpan* spans, size_t count, int32_t color, RasterMode mode);
  // A filled box from (x1, y1) to (x2, y2), both corners in (x1 <= x2,
  // y1 <= y2), clipped to the image.
  void FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color, RasterMode mode);
  // The one-pixel outline of that box.
  void OutlineBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color, RasterMode mode);
  // A line from (x1, y1) up to, not including, (x2, y2) in the copy pen; a
  // width above 1 draws a square pen of that many pixels.
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color, int width);

  // The region changed since the last call, and a fresh start.
  CanvasRect TakeChangedRegion();

  // One pixel as a colour value (tests).
  int32_t ColorAt(int32_t x, int32_t y) const;

 private:
  void Touch(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void Plot(int32_t x, int32_t y, uint32_t pixel, int width);
  StudyImage image_;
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

}  // namespace studies
