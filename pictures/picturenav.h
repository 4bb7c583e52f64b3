#pragma once
// Moving between picture windows: the window a switching key brings forward
// and the scroll value that centres a point, as arithmetic over plain values.
#include <cstdint>

namespace pictures {

// The list position (1 = the first picture window loaded) that a key brings
// forward: Ctrl with a key of code 48 or more (0 gives 10, plus 187/107 the
// next, minus 189/109 the previous, a digit its number; Ctrl+Shift adds 10),
// or PageUp (33) / PageDown (34) with no shift key, stepping from `last`.
// -1 when the key is no switching key. The caller acts only on 1 ... n.
int32_t SwitchTarget(int16_t key, int16_t shift, int32_t last);

// The scroll bar value that centres pixel `position` in a view `extent`
// pixels long: position - extent / 2 rounded (halves to even), kept within
// minimum ... maximum.
int32_t CentringScrollValue(float position, int32_t extent, int32_t minimum, int32_t maximum);

}  // namespace pictures
