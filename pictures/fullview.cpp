/*
 * Moves a picture's top-left offset on the screen. CentreFullView has to run first, because it
 * sets the pan flags that the key and drag moves obey.
 */
#include "pictures/fullview.h"

#include <algorithm>

namespace pictures {

void CentreFullView(FullViewPlace& p) {
  p.Left = (p.ScreenWidth - p.PictureWidth) / 2;
  p.Top = (p.ScreenHeight - p.PictureHeight) / 2;
  p.PanX = p.Left < 0;
  p.PanY = p.Top < 0;
}

bool FullViewKey(FullViewPlace& p, int16_t key, int16_t shift) {
  const int32_t step = (shift & 7) != 0 ? 1 : 10;
  switch (key) {
    case 37:
      if (p.PanX) p.Left = std::min(0, p.Left + step);
      return false;
    case 38:
      if (p.PanY) p.Top = std::min(0, p.Top + step);
      return false;
    case 39:
      // The lower limit is negative while panning is allowed: 1000 - 1030 = -30 puts the picture's
      // right edge on the screen's.
      if (p.PanX) p.Left = std::max(p.ScreenWidth - p.PictureWidth, p.Left - step);
      return false;
    case 40:
      if (p.PanY) p.Top = std::max(p.ScreenHeight - p.PictureHeight, p.Top - step);
      return false;
    case 16:  // a modifier key pressed on its own holds itself
    case 17:
    case 18: return false;
    default: return (shift & 7) == 0;
  }
}

void FullViewDrag(FullViewPlace& p, int32_t dx, int32_t dy) {
  // Clamping to the lower limit first and then to 0 keeps both edges covered, however long the
  // drag.
  if (p.PanX) p.Left = std::min(0, std::max(p.ScreenWidth - p.PictureWidth, p.Left + dx));
  if (p.PanY) p.Top = std::min(0, std::max(p.ScreenHeight - p.PictureHeight, p.Top + dy));
}

}  // namespace pictures
