/*
 * Painting stays in the picture's image until Show reports the region, while PicCls restores the
 * bitmap's pixels and reports the whole picture.
 */
#include "pictures/pictureoverlay.h"

namespace pictures {

PictureOverlay::PictureOverlay(Picture& picture, PictureSet& set, const QFont& font)
    : held_(set.Hold(&picture)), picture_(picture), set_(set), surface_(picture.image, font) {}

void PictureOverlay::Show() { set_.NotifyChanged(picture_, surface_.TakeChangedRegion()); }

void PictureOverlay::PicCls() {
  if (picture_.Revert()) set_.NotifyChanged(picture_);
}

}  // namespace pictures
