/*
 * Paints four square outlines over a widget from a mouse-transparent child that is kept at the
 * parent's size by an event filter. ShowStereoMarks is the way in: it gets the child from Of,
 * hands it the places, then shows or hides it. The places are only stored there; the next paint
 * event reads them.
 */
#include "pictures/ui/stereomarks.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace pictures {

namespace {
constexpr int kMarkSize = 9;
constexpr int kFrameSize = 11;
const QColor kRed(255, 0, 0);
const QColor kCyan(0, 255, 255);
}  // namespace

StereoMarks::StereoMarks(QWidget* box) : QWidget(box) {
  setObjectName(QStringLiteral("Shape1"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(box->rect());
  box->installEventFilter(this);  // follow the box's size
  hide();
}

StereoMarks* StereoMarks::Of(QWidget* box) {
  if (!box) return nullptr;
  // Direct children only, so the marks of a widget nested inside the box are not taken for the
  // box's own.
  if (auto* marks = box->findChild<StereoMarks*>(QString(), Qt::FindDirectChildrenOnly)) return marks;
  return new StereoMarks(box);
}

void StereoMarks::Place(const StereoMarkPlaces& places) {
  places_ = places;
  update();
}

bool StereoMarks::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  // False lets the box go on to handle its own resize.
  return false;
}

void StereoMarks::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // A 1-pixel pen makes drawRect cover one pixel more than the width given, hence size - 1. Floor,
  // unlike a cast, takes -0.5 to -1.
  auto square = [&](int i, int size, const QColor& colour, QPainter::CompositionMode mode) {
    p.setCompositionMode(mode);
    p.setPen(QPen(colour, 1));
    p.setBrush(Qt::NoBrush);
    const int left = int(std::floor(places_.left[i])), top = int(std::floor(places_.top[i]));
    p.drawRect(left, top, size - 1, size - 1);
  };
  // The AND frames go first: where a mark overlaps a frame, the later OR sets the mark's colour
  // bits again.
  square(2, kFrameSize, kCyan, QPainter::RasterOp_SourceAndDestination);
  square(3, kFrameSize, kRed, QPainter::RasterOp_SourceAndDestination);
  square(0, kMarkSize, kRed, QPainter::RasterOp_SourceOrDestination);
  square(1, kMarkSize, kCyan, QPainter::RasterOp_SourceOrDestination);
}

void ShowStereoMarks(QWidget* box, bool shown, const StereoMarkPlaces& places) {
  if (!box) return;
  StereoMarks* marks = StereoMarks::Of(box);
  marks->Place(places);
  marks->setVisible(shown);
  if (shown) marks->raise();
}

}  // namespace pictures
