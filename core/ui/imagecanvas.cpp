/*
 * Draws filled shapes, lines and text straight into a QImage owned by the caller. Each drawing
 * method asks Painter for a QPainter: the held one between Hold and Release, otherwise a temporary
 * one that ends with the call.
 */
#include "core/ui/imagecanvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include "core/ui/bidi.h"

namespace core {

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
QColor CanvasColor(int32_t color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

ImageCanvas::~ImageCanvas() { Release(); }

void ImageCanvas::Hold() {
  // A second Hold keeps the current painter, as QImage allows one active painter at a time.
  if (!held_) held_ = std::make_unique<QPainter>(&image_);
}

void ImageCanvas::Release() { held_.reset(); }

// The held painter, or a painter of this call only.
QPainter& ImageCanvas::Painter(std::optional<QPainter>& own) {
  if (held_) return *held_;
  // The painter lives in the caller's optional, so the returned reference stays valid until that
  // drawing method returns.
  own.emplace(&image_);
  return *own;
}

void ImageCanvas::Clear() {
  if (held_) {
    held_->setCompositionMode(QPainter::CompositionMode_Source);
    held_->fillRect(image_.rect(), CanvasColor(background_));
    // The held painter goes on to draw other shapes, so the default mode is put back.
    held_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return;
  }
  image_.fill(CanvasColor(background_));
}

void ImageCanvas::FillPolygon(const std::vector<QPointF>& corners, int32_t color) {
  std::optional<QPainter> own;
  QPainter& p = Painter(own);
  p.setPen(Qt::NoPen);
  p.setBrush(CanvasColor(color));
  p.drawPolygon(QPolygonF(QList<QPointF>(corners.begin(), corners.end())));
}

void ImageCanvas::FillBox(double x1, double y1, double x2, double y2, int32_t color) {
  std::optional<QPainter> own;
  QPainter& p = Painter(own);
  // Corners may come in any order: (10, 10) and (2, 4) fill the box from (2, 4) to (10, 10).
  p.fillRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), CanvasColor(color));
}

void ImageCanvas::Line(double x1, double y1, double x2, double y2, int32_t color, int width, bool dotted) {
  std::optional<QPainter> own;
  QPainter& p = Painter(own);
  QPen pen(CanvasColor(color), width, dotted ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap);
  p.setPen(pen);
  p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void ImageCanvas::Polyline(const std::vector<QPointF>& points, int32_t color, int width, bool dotted) {
  if (points.size() < 2) return;
  std::optional<QPainter> own;
  QPainter& p = Painter(own);
  p.setPen(QPen(CanvasColor(color), width, dotted ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap));
  p.drawPolyline(points.data(), int(points.size()));
}

void ImageCanvas::Text(double x, double y, const QString& text, int32_t color) {
  std::optional<QPainter> own;
  QPainter& p = Painter(own);
  p.setPen(CanvasColor(color));
  p.setFont(font_);
  const QFontMetricsF m(font_);
  // Names, numbers and paths inside Persian text keep their own order on screen.
  p.drawText(QPointF(x, y + m.ascent()), MixedDisplayText(text));
}

double ImageCanvas::TextWidth(const QString& text) const {
  // Measures the same reordered text that Text draws, so widths match the picture.
  return QFontMetricsF(font_).horizontalAdvance(MixedDisplayText(text));
}
double ImageCanvas::TextHeight(const QString&) const { return QFontMetricsF(font_).height(); }

}  // namespace core
