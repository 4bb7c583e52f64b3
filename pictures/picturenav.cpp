/*
 * Pure arithmetic for picture switching and scrolling; it keeps no state and leaves the range
 * check on list positions to the caller.
 */
#include "pictures/picturenav.h"

#include "core/rounding.h"

namespace pictures {

int32_t SwitchTarget(int16_t key, int16_t shift, int32_t last) {
  const bool ctrlKey = (shift & 2) != 0 && key >= 48;
  const bool pageKey = shift == 0 && (key == 33 || key == 34);
  if (!ctrlKey && !pageKey) return -1;
  if (pageKey) return key == 33 ? last - 1 : last + 1;
  int32_t t = 0;
  switch (key) {
    case 48: t = 10; break;
    case 107:
    case 187: t = last + 1; break;
    case 109:
    case 189: t = last - 1; break;
    // Letters land here as well: Ctrl+A, code 65, gives 17.
    default: t = key - 48; break;
  }
  if (shift == 3) t += 10;
  return t;
}

int32_t CentringScrollValue(float position, int32_t extent, int32_t minimum, int32_t maximum) {
  // The minimum is applied last, so it wins over a smaller maximum.
  const double wanted = core::MinValue(double(maximum), double(position) - extent / 2.0);
  return core::RoundHalfEven(core::MaxValue(double(minimum), wanted));
}

}  // namespace pictures
