/*
 * Keeps the two ends in the parent's coordinates and fits the widget around them, so painting has
 * to shift them back by the widget's position.
 */
#include "pictures/ui/linecontrol.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pictures {

LineControl::LineControl(QWidget* parent, const QColor& color, int width, Qt::PenStyle style)
    : QWidget(parent), color_(color), width_(width), style_(style) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  // Neither setter shows the widget, so a caller has to.
  hide();
}

void LineControl::SetEnds(const QPointF& a, const QPointF& b) {
  a_ = a;
  b_ = b;
  // The widget covers the line's bounding box and the pen around it.
  const int m = width_ + 1;
  const int left = int(std::floor(std::min(a.x(), b.x()))) - m;
  const int top = int(std::floor(std::min(a.y(), b.y()))) - m;
  const int right = int(std::ceil(std::max(a.x(), b.x()))) + m;
  const int bottom = int(std::ceil(std::max(a.y(), b.y()))) + m;
  // Right and bottom are inclusive, hence the + 1: x from 2.5 to 10 with width 1 gives m = 2, left
  // 0, right 12, 13 pixels.
  setGeometry(left, top, right - left + 1, bottom - top + 1);
  // Swapped ends can leave the geometry unchanged, which repaints nothing by itself.
  update();
}

void LineControl::SetBorderColor(const QColor& color) {
  color_ = color;
  update();
}

void LineControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QPen pen(color_, width_, style_, Qt::RoundCap);
  p.setPen(pen);
  const QPointF origin(x(), y());
  p.drawLine(a_ - origin, b_ - origin);
}

}  // namespace pictures
