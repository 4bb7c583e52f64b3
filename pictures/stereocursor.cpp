#include "pictures/stereocursor.h"

#include <algorithm>
#include <cmath>

namespace pictures {

StereoCursorRecord& StereoCursor() {
  static StereoCursorRecord cursor;
  return cursor;
}

bool IsStereoPicture(const PictureRecord& picture) {
  return picture.Source.left(6).toLower() == QLatin1String("stereo");
}

StereoMarkPlaces MoveStereoCursor(StereoCursorRecord& cursor, float x, float y, float separationChange,
                                  bool relative) {
  if (relative) {
    cursor.x += x;
    cursor.y += y;
    cursor.separation =
        std::min(kMaxStereoSeparation, std::max(kMinStereoSeparation, cursor.separation + separationChange));
  } else {
    cursor.x = x;
    cursor.y = y;
  }
  const float s = cursor.separation;
  StereoMarkPlaces p;
  // The red mark centred floor((s + 1) / 2) right of the cursor, the cyan
  // one floor(s / 2) left of it; each framed one pixel wider in the other colour.
  p.left[0] = cursor.x + std::floor((s + 1) / 2) - 4;
  p.top[0] = cursor.y - 4;
  p.left[1] = cursor.x - std::floor(s / 2) - 4;
  p.top[1] = cursor.y - 4;
  p.left[2] = p.left[0] - 1;
  p.top[2] = cursor.y - 5;
  p.left[3] = p.left[1] - 1;
  p.top[3] = cursor.y - 5;
  return p;
}

StereoMarksShown PlaceStereoCursor(const PictureRecord& picture, float x, float y, float separationChange,
                                   bool relative) {
  if (!IsStereoPicture(picture)) return {};
  return {true, MoveStereoCursor(StereoCursor(), x, y, separationChange, relative)};
}

}  // namespace pictures
