#pragma once
// Panning the full-screen view of a picture: the picture's place on the
// screen, moved by the arrow keys and by a drag, never leaving a gap at an
// edge in a direction in which it is larger than the screen.
#include <cstdint>

namespace pictures {

struct FullViewPlace {
  int32_t ScreenWidth = 0, ScreenHeight = 0;
  int32_t PictureWidth = 0, PictureHeight = 0;
  int32_t Left = 0, Top = 0;
  bool PanX = false, PanY = false;  // larger than the screen that way
};

// Centres the picture on the screen and decides the pan directions.
void CentreFullView(FullViewPlace& place);

// A key (virtual-key code, shift code): the arrows move 10 pixels (1 with
// Shift, Ctrl or Alt held) where panning is allowed. True when the key
// closes the view: any other key with no modifier held.
bool FullViewKey(FullViewPlace& place, int16_t key, int16_t shift);

// A drag released dx, dy pixels from where it was pressed.
void FullViewDrag(FullViewPlace& place, int32_t dx, int32_t dy);

}  // namespace pictures
