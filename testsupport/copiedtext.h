#pragma once
// What Ctrl+C on a control puts on the clipboard: its window shown and made
// the active one, the control focused, the key pressed on it. The clipboard
// is emptied first, so a copy that did not happen reads as empty. Header
// only: the ui tests' helper.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace testsupport {

inline QString CopiedWithCtrlC(QWidget& focus) {
  QWidget* window = focus.window();
  window->show();
  window->activateWindow();
  for (int k = 0; k < 100 && QApplication::activeWindow() != window; ++k)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  focus.setFocus();
  QApplication::clipboard()->clear();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
  QApplication::sendEvent(&focus, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier);
  QApplication::sendEvent(&focus, &release);
  return QApplication::clipboard()->text();
}

}  // namespace testsupport
