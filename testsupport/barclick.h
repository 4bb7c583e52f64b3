#pragma once
// A click of the left button at a place along a horizontal scroll bar, in
// the middle of its height: an arrow at either end, the track beside the
// slider. Header only: the ui tests' helper.
#include <QApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QScrollBar>

namespace testsupport {

inline void ClickHorizontalBarAt(QScrollBar* bar, int x) {
  const QPointF at(x, bar->height() / 2.0);
  QMouseEvent down(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(bar, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &up);
}

}  // namespace testsupport
