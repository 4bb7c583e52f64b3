#pragma once
// The owner's commands a key pressed in a tool window runs. The owner holds
// one command per key, as the main window's menu does (window-wide keys);
// the tool window is shown over it and active, and the key is pressed on
// `focus`, one of its controls. Header only: the ui tests' helper.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace testsupport {

inline QStringList OwnerCommandsRunFrom(QWidget& owner, QWidget& tool, QWidget& focus,
                                        const std::vector<QKeyCombination>& keys) {
  QStringList run;
  for (const QKeyCombination key : keys) {
    auto* a = new QAction(QKeySequence(key).toString(), &owner);
    a->setShortcut(QKeySequence(key));
    QObject::connect(a, &QAction::triggered, &owner, [&run, a] { run << a->text(); });
    owner.addAction(a);
  }
  owner.show();
  tool.show();
  tool.activateWindow();
  QApplication::processEvents();
  focus.setFocus();
  for (const QKeyCombination key : keys) {
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    QApplication::sendEvent(&focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
    QApplication::sendEvent(&focus, &release);
  }
  return run;
}

}  // namespace testsupport
