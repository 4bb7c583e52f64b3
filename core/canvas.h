#pragma once
// A surface that chart and profile renderers draw on: the link window's
// profile and charts, the path viewer's profile. The window's side paints it
// into an image (core/ui/imagecanvas.h); the logic's tests record what is
// drawn. Pixels with y downward, colours 0x00BBGGRR.
#include <QPointF>
#include <QString>

#include <cstdint>
#include <vector>

namespace core {

class Canvas {
 public:
  virtual ~Canvas() = default;
  // Inner size in pixels.
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  // Fills the whole surface with its background colour.
  virtual void Clear() = 0;
  virtual void SetBackground(int32_t color) = 0;
  // A filled polygon without outline, corners at whole pixels.
  virtual void FillPolygon(const std::vector<QPointF>& corners, int32_t color) = 0;
  // A filled box from (x1, y1) to (x2, y2).
  virtual void FillBox(double x1, double y1, double x2, double y2, int32_t color) = 0;
  virtual void Line(double x1, double y1, double x2, double y2, int32_t color, int width, bool dotted) = 0;
  // Lines through the points in order; a surface that draws them at once
  // (one dash pattern along the whole line) overrides it.
  virtual void Polyline(const std::vector<QPointF>& points, int32_t color, int width, bool dotted) {
    for (size_t i = 1; i < points.size(); ++i)
      Line(points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y(), color, width, dotted);
  }
  // Text with its top-left corner at (x, y).
  virtual void Text(double x, double y, const QString& text, int32_t color) = 0;
  virtual double TextWidth(const QString& text) const = 0;
  virtual double TextHeight(const QString& text) const = 0;
};

constexpr int32_t Rgb(int r, int g, int b) { return int32_t(r) | (int32_t(g) << 8) | (int32_t(b) << 16); }

}  // namespace core
