#include "pictures/ui/geocursor.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

#include "core/guard.h"
#include "core/jobs.h"
#include "core/rounding.h"
#include "core/ui/shell.h"
#include "geodesy/geodesystate.h"
#include "geodesy/pixelexact.h"
#include "pictures/geocursor.h"
#include "pictures/picturenav.h"
#include "pictures/ports.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "terrain/terrainstate.h"

namespace pictures {
namespace {

// Set on a picture window once a cursor move has placed its cross.
const char kCrossPlaced[] = "zvCursorCrossPlaced";

void HideCursorMarks(frmPic& w) {
  for (QWidget* c : {static_cast<QWidget*>(w.Line1), static_cast<QWidget*>(w.Line2), static_cast<QWidget*>(w.Line3),
                     static_cast<QWidget*>(w.Line5), static_cast<QWidget*>(w.Shape2)})
    c->hide();
}

// The pixel of a point in a picture that is not a 3-D one; false when the
// point lies outside it.
bool CrossPixel(const frmPic& w, float longitude, float latitude, float& px, float& py) {
  if (geodesy::ConvertGeoToPixel(FrameOf(w), longitude, latitude, px, py) == 0) return false;
  // A point half-way between two rows goes to the row of the grid cell the
  // status line names: grid rows count from the south, so their rounding
  // breaks a tie the other way than a rounding from the top would (the
  // centre of an even-sized map, where the cursor starts, is such a point).
  const int32_t height = w.Picture1->ScaleHeight();
  double exactX = 0, exactY = 0;
  if (geodesy::ConvertGeoToPixelUnrounded(FrameOf(w), longitude, latitude, exactX, exactY))
    py = float((height - 1) - core::RoundHalfEvenReal((height - 1) - exactY));
  return true;
}

// The cross of one picture window; true when it shows the cursor (then px
// and py are its pixel).
bool PlaceCross(frmPic& w, float longitude, float latitude, float& px, float& py) {
  const int32_t width = w.Picture1->ScaleWidth(), height = w.Picture1->ScaleHeight();
  if (w.Pic().Pictype == kPerspectivePicture) {
    const float elevation = terrain::TerrainState().CursorElevation;
    if (!PicturePorts().LoadView3DParams(w.Pic(), longitude, latitude, elevation, px, py)) {
      HideCursorMarks(w);
      return false;
    }
    const int x = int(core::RoundHalfEven(px)), y = int(core::RoundHalfEven(py));
    w.Line1->setGeometry(x, 0, 1, std::max(1, y));
    w.Line1X1 = px;
    w.Line2Y1 = py;
    w.setProperty(kCrossPlaced, true);
    w.Line1->show();
    w.Line1->raise();
    w.Line2->hide();
    return false;
  }
  if (!CrossPixel(w, longitude, latitude, px, py)) {
    HideCursorMarks(w);
    return false;
  }
  const int x = int(core::RoundHalfEven(px)), y = int(core::RoundHalfEven(py));
  w.Line1->setGeometry(x, 0, 1, height);
  w.Line2->setGeometry(0, y, width, 1);
  w.Line1X1 = px;
  w.Line2Y1 = py;
  w.setProperty(kCrossPlaced, true);
  if (w.Pic().Source.left(6).toLower() == QLatin1String("stereo")) {
    w.Line1->hide();
    w.Line2->hide();
    return false;
  }
  w.Line1->show();
  w.Line2->show();
  w.Line1->raise();
  w.Line2->raise();
  return true;
}

}  // namespace

geodesy::PictureFrame FrameOf(const frmPic& w) {
  return FrameOf(w.Pic(), w.Picture1->ScaleWidth(), w.Picture1->ScaleHeight());
}

frmPic* ActivePictureWindow() {
  core::Shell* shell = core::CurrentShell();
  QWidget* child = shell ? shell->ActiveChild() : nullptr;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(child)) child = sub->widget();
  return qobject_cast<frmPic*>(child);
}

void ShowCursorInPictures(float longitude, float latitude, bool scroll) {
  frmPic* active = ActivePictureWindow();
  for (frmPic* w : PictureWindows()) {
    core::RunGuarded("ShowCursorInPictures", [&] {
      float px = 0, py = 0;
      if (!PlaceCross(*w, longitude, latitude, px, py) || w != active) return;
      const QString signal = w->CurSig(core::RoundHalfEven(px), core::RoundHalfEven(py));
      if (signal.isEmpty()) return;
      if (const core::Shell* shell = core::CurrentShell())
        core::CurrentJobUi().SetProgressLabel(shell->StatusLabelText() + QStringLiteral(" S=") + signal);
    });
  }
  if (scroll) ScrollAllPicturesToCursor(QString());
}

void ArrowKeyStart(const frmPic& window, float& x, float& y) {
  x = float(window.Line1X1);
  y = float(window.Line2Y1);
  if (window.property(kCrossPlaced).toBool()) return;
  // The cross of a new window stands at its first place, the picture's
  // corner, where the cursor is not.
  const geodesy::GeodesyStateRecord& g = geodesy::GeodesyState();
  float px = 0, py = 0;
  if (window.Pic().Pictype == kPerspectivePicture || !CrossPixel(window, g.CursorLongitude, g.CursorLatitude, px, py))
    return;
  x = px;
  y = py;
}

void ScrollPictureToPoint(frmPic* window, float latitude, float longitude, bool mark) {
  if (!window) return;
  float x = 0, y = 0;
  if (geodesy::ConvertGeoToPixel(FrameOf(*window), longitude, latitude, x, y) == 0) return;
  if (!window->HScroll1->isHidden())
    window->HScroll1->setValue(
        CentringScrollValue(x, window->HScroll1->width(), window->HScroll1->minimum(), window->HScroll1->maximum()));
  if (!window->VScroll1->isHidden())
    window->VScroll1->setValue(
        CentringScrollValue(y, window->VScroll1->height(), window->VScroll1->minimum(), window->VScroll1->maximum()));
  if (mark) {
    auto p = window->Picture1->Painter();
    p->setBrush(Qt::NoBrush);
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(QPen(Qt::white, 1));
    p->drawEllipse(QPointF(x, y), 1, 1);
    p->setPen(QPen(Qt::black, 1));
    p->drawEllipse(QPointF(x, y), 2, 2);
  }
}

void ScrollAllPicturesToCursor(const QString& text) {
  const geodesy::GeodesyStateRecord& g = geodesy::GeodesyState();
  // Held by guarded pointers: a window the user closes while events are let
  // through between them is freed and skipped.
  const std::vector<frmPic*> open = PictureWindows();
  const std::vector<QPointer<frmPic>> windows(open.begin(), open.end());
  for (const QPointer<frmPic>& w : windows) {
    if (!w) continue;
    core::RunGuarded("ScrollAllPicturesToCursor", [&] { ScrollPictureToPoint(w, g.CursorLatitude, g.CursorLongitude, false); });
    QApplication::processEvents();
  }
  if (!text.isEmpty()) core::SetStatusText(text);
}

int32_t& LastSwitchedPicture() {
  static int32_t last = 0;
  return last;
}

void SwitchPictureByKey(int16_t key, int16_t shift) {
  core::RunGuarded("SwitchPictureByKey", [&] {
    const std::vector<frmPic*> windows = PictureWindows();
    const int32_t n = int32_t(windows.size());
    // The windows from the one remembered on may have been closed since: the
    // steps then start just past the last window, so stepping back brings the
    // last one forward (from the remembered position it aimed past the end
    // at every press, and the keys did nothing).
    const int32_t t = SwitchTarget(key, shift, std::min(LastSwitchedPicture(), n + 1));
    if (t <= 0 || t > n) return;
    frmPic* w = windows[size_t(t - 1)];
    w->SetWindowState(LastPictureWindowState());
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->Frame()); sub && sub->mdiArea())
      sub->mdiArea()->setActiveSubWindow(sub);
    w->setFocus();
    LastSwitchedPicture() = t;
  });
}

QImage PictureAroundCursor(float longitude, float latitude) {
  frmPic* w = ActivePictureWindow();
  if (!w) return QImage();
  float px = 0, py = 0;
  if (geodesy::ConvertGeoToPixel(FrameOf(*w), longitude, latitude, px, py) == 0) return QImage();
  QImage square(50, 50, QImage::Format_RGB32);
  square.fill(Qt::white);
  QPainter p(&square);
  p.drawImage(QPoint(0, 0), w->Picture1->Image(),
              QRect(core::RoundHalfEven(px - 25), core::RoundHalfEven(py - 25), 50, 50));
  return square;
}

}  // namespace pictures
