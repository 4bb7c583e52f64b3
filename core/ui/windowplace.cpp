#include "core/ui/windowplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace core {

bool PlaceFitsScreens(const QRect& place, const QList<QRect>& screens) {
  if (place.width() <= 0 || place.height() <= 0) return false;
  for (const QRect& s : screens)
    if (s.contains(place)) return true;
  return false;
}

bool PlaceIsOnScreens(const QRect& place) {
  QList<QRect> screens;
  for (const QScreen* s : QGuiApplication::screens())
    if (s) screens.append(s->geometry());
  return PlaceFitsScreens(place, screens);
}

QRect FitRectInside(const QRect& place, const QRect& area) {
  QRect r(place.topLeft(), place.size().boundedTo(area.size()));
  if (r.right() > area.right()) r.moveRight(area.right());
  if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
  if (r.left() < area.left()) r.moveLeft(area.left());
  if (r.top() < area.top()) r.moveTop(area.top());
  return r;
}

void CentreDialogOnScreen(QWidget* dialog, const QPoint& centre) {
  if (!dialog) return;
  dialog->adjustSize();
  const QScreen* screen = QGuiApplication::screenAt(centre);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // The frame the window manager adds: the title bar above, borders around.
  const int title = dialog->style() ? dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight) : 30;
  const QRect work = screen->availableGeometry().adjusted(4, title + 4, -4, -4);
  QRect wanted(QPoint(0, 0), dialog->size());
  wanted.moveCenter(centre);
  const QRect fitted = FitRectInside(wanted, work);
  if (fitted.size() != dialog->size())
    dialog->resize(fitted.size().expandedTo(dialog->minimumSizeHint().boundedTo(work.size())));
  dialog->move(fitted.topLeft());
}

}  // namespace core
