// The warp's row loops built for processors with the wide vector
// instructions (see warprows.h); the build gives this file the flags.
#define ZV_WARP_ROWS_BODY
#include "pictures/warprows.h"

namespace pictures::warprows {

RowFunction PickWideRow(int16_t mode, bool nearest, bool skipWhite) { return PickRow(mode, nearest, skipWhite); }

}  // namespace pictures::warprows
