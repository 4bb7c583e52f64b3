#include "core/ui/imagecanvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

namespace core {

QColor CanvasColor(int32_t color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

void ImageCanvas::Clear() { image_.fill(CanvasColor(background_)); }

void ImageCanvas::FillPolygon(const std::vector<QPointF>& corners, int32_t color) {
  QPainter p(&image_);
  p.setPen(Qt::NoPen);
  p.setBrush(CanvasColor(color));
  p.drawPolygon(QPolygonF(QList<QPointF>(corners.begin(), corners.end())));
}

void ImageCanvas::FillBox(double x1, double y1, double x2, double y2, int32_t color) {
  QPainter p(&image_);
  p.fillRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), CanvasColor(color));
}

void ImageCanvas::Line(double x1, double y1, double x2, double y2, int32_t color, int width, bool dotted) {
  QPainter p(&image_);
  QPen pen(CanvasColor(color), width, dotted ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap);
  p.setPen(pen);
  p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void ImageCanvas::Text(double x, double y, const QString& text, int32_t color) {
  QPainter p(&image_);
  p.setPen(CanvasColor(color));
  const QFontMetricsF m(p.font());
  p.drawText(QPointF(x, y + m.ascent()), text);
}

double ImageCanvas::TextWidth(const QString& text) const { return QFontMetricsF(QFont()).horizontalAdvance(text); }
double ImageCanvas::TextHeight(const QString&) const { return QFontMetricsF(QFont()).height(); }

}  // namespace core
