#pragma once
// A click as the window library counts it, for a label or picture that gets
// its mouse events through an event filter: the left button pressed and
// released over the same control. The release that ends a double click is no
// second click (the double click is its own event), a release away from the
// control is none (the user slid off to take the click back), and the right
// and middle buttons click nothing.
#include <QPointF>

class QEvent;
class QMouseEvent;
class QObject;

namespace core {

// Whether `event`, seen by a filter at `watched`, ends a click on it. The
// filter passes every mouse event of `watched` through here, so that the
// release after a double click is known as such.
bool IsClickRelease(const QObject* watched, const QEvent* event);

// The pointer's place on the widget a mouse event came to, exact: at a
// screen scale other than 1 the library hands a widget inside a window its
// place rounded to whole logical pixels (100.5 over the right half of pixel
// 100 at a scale of 2 came as 101); what the rounding took off the place in
// the window is put back. A place not rounded so stays as it is.
QPointF ExactPointerPlace(const QMouseEvent& event);

}  // namespace core
