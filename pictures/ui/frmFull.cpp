/*
 * Shows a pixmap copy of a picture on a label inside a borderless window and pans by moving that
 * label. The menu command closes a view still open, builds a new one and shows it; the show and
 * activation events then centre the picture. Keys and mouse releases copy the stored placement,
 * let FullViewKey or FullViewDrag work on the copy, and hand it to Place.
 */
#include "pictures/ui/frmFull.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>

#include "core/guard.h"
#include "core/keycodes.h"
#include "core/ui/keypreview.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"

namespace pictures {
namespace {

// Becomes null by itself once Qt destroys the view, so Instance never hands out a dangling pointer
// after a close.
QPointer<frmFull> g_view;

}  // namespace

frmFull* frmFull::Instance() { return g_view.data(); }

frmFull::frmFull(QWidget* owner, const QImage& picture)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmFull"));
  setAttribute(Qt::WA_DeleteOnClose);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(100, 100, 100));
  setPalette(p);
  Picture1 = new QLabel(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setPixmap(QPixmap::fromImage(picture));
  Picture1->resize(picture.size());
  Picture1->installEventFilter(this);
  setFocusPolicy(Qt::StrongFocus);
  // Over the whole screen of the main window.
  QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen) setGeometry(screen->geometry());
  g_view = this;
}

// Stores the placement and moves the label together, so the next key or drag starts from where the
// picture really stands.
void frmFull::Place(const FullViewPlace& place) {
  place_ = place;
  Picture1->move(place_.Left, place_.Top);
}

void frmFull::Form_Activate() {
  FullViewPlace place = place_;
  place.ScreenWidth = width();
  place.ScreenHeight = height();
  place.PictureWidth = Picture1->width();
  place.PictureHeight = Picture1->height();
  CentreFullView(place);
  Place(place);
  setCursor(Qt::CrossCursor);
  Picture1->setCursor(Qt::CrossCursor);
}

void frmFull::Form_KeyDown(int16_t key, int16_t shift) {
  FullViewPlace place = place_;
  // True means close: the view goes and the changed copy is dropped without being placed.
  if (FullViewKey(place, key, shift)) {
    close();
    return;
  }
  Place(place);
}

void frmFull::Picture1_MouseDown(const QPoint& at) {
  // Both points start equal, so a click without a move gives a distance of 0, 0 at the release.
  press_ = last_ = at;
  Picture1->setCursor(Qt::SizeAllCursor);
}

void frmFull::Picture1_MouseMove(const QPoint& at) { last_ = at; }

void frmFull::Picture1_MouseUp() {
  FullViewPlace place = place_;
  // A press at (300, 200) with the last move at (340, 190) passes 40 and -10; the release position
  // itself is not read.
  FullViewDrag(place, last_.x() - press_.x(), last_.y() - press_.y());
  Place(place);
  Picture1->setCursor(Qt::CrossCursor);
}

void frmFull::keyPressEvent(QKeyEvent* event) {
  Form_KeyDown(core::VirtualKeyCodeOf(*event), core::ShiftCode(event->modifiers()));
}

bool frmFull::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
    core::RunGuarded("frmFull.Activate", [this] { Form_Activate(); });
  return QWidget::event(event);
}

bool frmFull::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Picture1) {
    // Positions in the window's pixels, so that the picture's own move
    // during a drag does not change the distance.
    auto at = [this, event] { return mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()); };
    switch (event->type()) {
      case QEvent::MouseButtonPress: Picture1_MouseDown(at()); return true;
      case QEvent::MouseMove: Picture1_MouseMove(at()); return true;
      case QEvent::MouseButtonRelease: Picture1_MouseUp(); return true;
      case QEvent::MouseButtonDblClick: close(); return true;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void frmFull::closeEvent(QCloseEvent* event) {
  QApplication::restoreOverrideCursor();
  QWidget::closeEvent(event);
}

void mnuViewFull_Click(QWidget* owner, QWidget* active) {
  auto* picture = qobject_cast<frmPic*>(active);
  if (!picture) return;
  // The floating tool windows were closed by the menu or toolbar dispatch.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  core::RunGuarded("mnuViewFull", [&] {
    // close() only schedules the old view's deletion. By the time it is destroyed, g_view already
    // points at the new view and is not cleared.
    if (frmFull* open = frmFull::Instance()) open->close();
    auto* view = new frmFull(owner, picture->Picture1->Image());
    view->show();
    view->activateWindow();
    view->setFocus();
  });
  QApplication::restoreOverrideCursor();
}

}  // namespace pictures
