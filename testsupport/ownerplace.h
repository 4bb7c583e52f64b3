#pragma once
// A stand-in main window of a given size with its centre at a point of the
// screen (on an edge or corner: a main window dragged partly off it), for
// the tests of where a window opened over it lands. Header only: the ui
// tests' helper.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace testsupport {

inline void CentreOwnerAt(QWidget& owner, const QPoint& centre, const QSize& size = QSize(700, 500)) {
  QRect r(QPoint(0, 0), size);
  r.moveCenter(centre);
  owner.setGeometry(r);
}

}  // namespace testsupport
