#pragma once
// The surface the link window's renderers draw on: the profile, the range and
// distribution charts. It is core's canvas, shared with the path viewer.
#include "core/canvas.h"

namespace radiolink {

using LinkCanvas = core::Canvas;
using core::Rgb;

}  // namespace radiolink
