#pragma once
// A line control: a line between two points of its parent, drawn above the
// parent's picture without touching it (the link lines of a picture window).
// It takes no mouse input.
#include <QColor>
#include <QPointF>
#include <QWidget>

namespace pictures {

class LineControl : public QWidget {
  Q_OBJECT
 public:
  LineControl(QWidget* parent, const QColor& color, int width, Qt::PenStyle style = Qt::SolidLine);

  // The ends in the parent's pixels.
  void SetEnds(const QPointF& a, const QPointF& b);
  QPointF X1Y1() const { return a_; }
  QPointF X2Y2() const { return b_; }
  QColor BorderColor() const { return color_; }
  void SetBorderColor(const QColor& color);
  int BorderWidth() const { return width_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointF a_, b_;
  QColor color_;
  int width_;
  Qt::PenStyle style_;
};

}  // namespace pictures
