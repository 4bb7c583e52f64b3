#include "core/ui/clicks.h"

#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace core {
namespace {

// The control whose double click has been seen and whose release is still to
// come: that release ends the double click, not a click.
QPointer<const QObject>& DoubleClicked() {
  static QPointer<const QObject> control;
  return control;
}

}  // namespace

bool IsClickRelease(const QObject* watched, const QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // A press begins a click of its own, whatever came before.
      if (DoubleClicked() == watched) DoubleClicked() = nullptr;
      return false;
    case QEvent::MouseButtonDblClick:
      DoubleClicked() = watched;
      return false;
    case QEvent::MouseButtonRelease: {
      if (DoubleClicked() == watched) {
        DoubleClicked() = nullptr;
        return false;
      }
      const auto* mouse = static_cast<const QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      const auto* widget = qobject_cast<const QWidget*>(watched);
      return !widget || widget->rect().contains(mouse->position().toPoint());
    }
    default: return false;
  }
}

QPointF ExactPointerPlace(const QMouseEvent& event) {
  // The widget's offset in its window is whole, so the place on it was
  // rounded by as much as the place in the window.
  const QPointF scene = event.scenePosition();
  return event.position() + (scene - QPointF(scene.toPoint()));
}

}  // namespace core
