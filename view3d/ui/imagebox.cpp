/*
 * Sizing makes a fresh filled image of at least 1 x 1 pixels and fits the widget to it; painting
 * copies it unscaled.
 */
#include "view3d/ui/imagebox.h"

#include <QPainter>

#include <algorithm>

namespace view3d {

void ImageBox::SetDrawingSize(int width, int height, QColor fill) {
  image_ = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
  image_.fill(fill);
  resize(image_.size());
  update();
}

void ImageBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  p.drawImage(0, 0, image_);
}

}  // namespace view3d
