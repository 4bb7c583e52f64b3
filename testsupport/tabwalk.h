#pragma once
// The controls a keyboard user reaches with Tab in a window: the window is
// shown and made active, and Tab is pressed from the control that has the
// focus until the focus comes back to where it started (header only).
#include <QApplication>
#include <QKeyEvent>
#include <QRect>
#include <QWidget>

#include <vector>

namespace testsupport {

// The controls Tab reaches in `window`, in order, starting after the one
// that has the focus now (or after the window itself when none has it).
inline std::vector<QWidget*> TabWalk(QWidget* window, int most = 200) {
  window->show();
  QApplication::setActiveWindow(window);
  QApplication::processEvents();
  QWidget* start = QApplication::focusWidget();
  if (!start || start->window() != window) start = window;
  std::vector<QWidget*> reached;
  QWidget* at = start;
  for (int i = 0; i < most; ++i) {
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(at, &tab);
    QWidget* next = QApplication::focusWidget();
    if (!next || next == start || next == at) break;
    reached.push_back(next);
    at = next;
  }
  return reached;
}

// Whether a control lies, at least in part, inside its window, where the
// user can see it (a page parked far outside the window does not).
inline bool InsideItsWindow(const QWidget* control) {
  const QWidget* window = control->window();
  return window->rect().intersects(QRect(control->mapTo(window, QPoint(0, 0)), control->size()));
}

}  // namespace testsupport
