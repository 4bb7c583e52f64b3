#pragma once
// The link window's profile picture is drawn on core's image canvas.
#include "core/ui/imagecanvas.h"
#include "radiolink/linkcanvas.h"

namespace radiolink {

using core::ImageCanvas;
inline QColor LinkColor(int32_t color) { return core::CanvasColor(color); }

}  // namespace radiolink
