#pragma once
// The new pictures the 3-D views draw into: pictures of the set, opened as
// an untitled picture is; a window showing one follows its picture through
// the set (its size and caption), so the views need no window of their own.
#include <QString>

#include <cstdint>

#include "pictures/pictureset.h"

namespace view3d {

// A new picture of the set, named as the next untitled picture (its file
// name and caption), of the type, with a white image of width x height
// (at least 1 x 1) and the caption when one is given. Null when the set
// opened none.
pictures::Picture* NewViewPicture(pictures::PictureSet& set, int16_t type, int32_t width, int32_t height,
                                  const QString& caption);

// The picture's image becomes width x height (at least 1 x 1, RGB32): what
// it showed stays within the new size, the rest is white. The set hears of
// it, so a window showing the picture shows it at its new size.
void SetViewPictureSize(pictures::PictureSet& set, pictures::Picture& picture, int32_t width, int32_t height);

}  // namespace view3d
