#pragma once
// A canvas over a QImage: what the link window's profile picture and the path
// viewer's picture show. Shapes are drawn without antialiasing.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <memory>
#include <optional>

#include "core/canvas.h"

namespace core {

class ImageCanvas : public Canvas {
 public:
  explicit ImageCanvas(QImage& image, int32_t background = Rgb(192, 192, 192)) : image_(image), background_(background) {}
  ~ImageCanvas() override;
  ImageCanvas(const ImageCanvas&) = delete;
  ImageCanvas& operator=(const ImageCanvas&) = delete;
  // While held, one painter draws every shape (a drawing of thousands of
  // shapes needs no painter each); the image must not be replaced or read
  // for display until Release (or the canvas's end).
  void Hold();
  void Release();
  int32_t Width() const override { return image_.width(); }
  int32_t Height() const override { return image_.height(); }
  void Clear() override;
  void SetBackground(int32_t color) override { background_ = color; }
  void FillPolygon(const std::vector<QPointF>& corners, int32_t color) override;
  void FillBox(double x1, double y1, double x2, double y2, int32_t color) override;
  void Line(double x1, double y1, double x2, double y2, int32_t color, int width, bool dotted) override;
  void Polyline(const std::vector<QPointF>& points, int32_t color, int width, bool dotted) override;
  void Text(double x, double y, const QString& text, int32_t color) override;
  double TextWidth(const QString& text) const override;
  double TextHeight(const QString& text) const override;
  // The font of the texts (the application's font until set).
  void SetFont(const QFont& font) { font_ = font; }

 private:
  QImage& image_;
  int32_t background_;
  QFont font_;
  std::unique_ptr<QPainter> held_;
  QPainter& Painter(std::optional<QPainter>& own);
};

// 0x00BBGGRR as a QColor.
QColor CanvasColor(int32_t color);

}  // namespace core
