/*
 * Opens pictures in a set and gives them a white-backed image of the wanted size. Creation hands
 * over to the resize step, which also announces the picture to the set.
 */
#include "view3d/viewpicture.h"

#include <QPainter>

#include <algorithm>

namespace view3d {

pictures::Picture* NewViewPicture(pictures::PictureSet& set, int16_t type, int32_t width, int32_t height,
                                  const QString& caption) {
  pictures::Picture* picture = set.Open(QString(), -1);
  if (!picture) return nullptr;
  picture->Pictype = type;
  if (!caption.isEmpty()) picture->caption = caption;
  SetViewPictureSize(set, *picture, width, height);
  return picture;
}

void SetViewPictureSize(pictures::PictureSet& set, pictures::Picture& picture, int32_t width, int32_t height) {
  width = std::max<int32_t>(width, 1);
  height = std::max<int32_t>(height, 1);
  QImage& image = picture.image;
  // An image that already matches is kept, yet the set is still notified below.
  if (image.width() != width || image.height() != height || image.format() != QImage::Format_RGB32) {
    QImage fresh(width, height, QImage::Format_RGB32);
    fresh.fill(Qt::white);
    // Drawn unscaled from the top left, so shrinking crops right and bottom.
    if (!image.isNull()) {
      QPainter p(&fresh);
      p.drawImage(0, 0, image);
    }
    image = std::move(fresh);
  }
  set.NotifyChanged(picture);
}

}  // namespace view3d
