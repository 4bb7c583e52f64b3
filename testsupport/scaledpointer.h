#pragma once
// A mouse event on a widget inside a window as the window library hands it
// over at a screen scale other than 1: its place in the window exact (100.5
// over the right half of a pixel at a scale of 2), its place on the widget
// rounded to whole logical pixels. Header only: the ui tests' helper.
#include <QMouseEvent>
#include <QPointF>
#include <QWidget>

namespace testsupport {

inline QMouseEvent MouseEventAsDelivered(QEvent::Type type, const QWidget* widget, const QPointF& exact,
                                         Qt::MouseButton button, Qt::MouseButtons held) {
  const QPointF offset = widget->mapTo(widget->window(), QPointF(0, 0));
  const QPointF scene = offset + exact;
  return QMouseEvent(type, QPointF(scene.toPoint()) - offset, scene, widget->mapToGlobal(exact), button, held,
                     Qt::NoModifier);
}

}  // namespace testsupport
