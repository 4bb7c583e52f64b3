// The grey scale's and the elevation band's row loops built for processors
// with the wide vector instructions (see effectrows.h); the build gives this
// file the flags.
#define ZV_EFFECT_ROWS_BODY
#include "overlays/effectrows.h"

namespace overlays::effectrows {

void WideGreyRow(uint32_t* pixels, int32_t count) { GreyRowBody(pixels, count); }

void WideBandRow(const int16_t* cells, uint32_t* pixels, int32_t count, float lowest, float highest, uint32_t k,
                 bool uniform) {
  BandRowBody(cells, pixels, count, lowest, highest, k, uniform);
}

}  // namespace overlays::effectrows
