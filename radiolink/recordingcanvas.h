#pragma once
// A link canvas for the tests: it keeps every polygon, box, line and text it
// is given, in order. Header-only, used by the tests.
#include <vector>

#include "radiolink/linkcanvas.h"

namespace radiolink::testing {

class RecordingCanvas : public LinkCanvas {
 public:
  struct Shape {
    enum Kind { Polygon, Box, Line, Text } kind;
    std::vector<QPointF> points;  // polygon corners, or the two ends of a box or line
    int32_t color = 0;
    int width = 1;
    bool dotted = false;
    QString text;
  };
  RecordingCanvas(int32_t width, int32_t height) : width_(width), height_(height) {}
  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  void Clear() override {
    shapes.clear();
    ++clears;
  }
  void SetBackground(int32_t color) override { background = color; }
  void FillPolygon(const std::vector<QPointF>& corners, int32_t color) override {
    shapes.push_back({Shape::Polygon, corners, color, 1, false, {}});
  }
  void FillBox(double x1, double y1, double x2, double y2, int32_t color) override {
    shapes.push_back({Shape::Box, {QPointF(x1, y1), QPointF(x2, y2)}, color, 1, false, {}});
  }
  void Line(double x1, double y1, double x2, double y2, int32_t color, int width, bool dotted) override {
    shapes.push_back({Shape::Line, {QPointF(x1, y1), QPointF(x2, y2)}, color, width, dotted, {}});
  }
  void Text(double x, double y, const QString& text, int32_t color) override {
    shapes.push_back({Shape::Text, {QPointF(x, y)}, color, 1, false, text});
  }
  double TextWidth(const QString& text) const override { return 6.0 * text.size(); }
  double TextHeight(const QString&) const override { return 12; }

  std::vector<Shape> Of(Shape::Kind kind, int32_t color) const {
    std::vector<Shape> out;
    for (const Shape& s : shapes)
      if (s.kind == kind && s.color == color) out.push_back(s);
    return out;
  }

  std::vector<Shape> shapes;
  int32_t background = 0;
  int clears = 0;

 private:
  int32_t width_, height_;
};

}  // namespace radiolink::testing
