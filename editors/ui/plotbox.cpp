/*
 * Repaints copy the stored image, so no renderer runs again.
 */
#include "editors/ui/plotbox.h"

#include <QPainter>

namespace editors {

PlotBox::PlotBox(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void PlotBox::SetDrawingSize(int32_t width, int32_t height) {
  // A new size discards the earlier drawing; the fresh pixels are uninitialised until filled.
  image_ = QImage(width, height, QImage::Format_RGB32);
  image_.fill(Qt::white);
  setFixedSize(width, height);
}

void PlotBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

}  // namespace editors
