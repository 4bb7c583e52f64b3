#pragma once
// The drawing surface of a study is the pictures' deterministic raster: the
// pixels of a picture's drawing image filled and drawn on directly, so that a
// plot of a few hundred thousand cells paints in a few milliseconds and the
// same figures always give the same pixels (pictures/surface.h). The studies'
// names for it.
#include "pictures/surface.h"

namespace studies {

using StudyImage = pictures::RasterImage;
using StudyCanvas = pictures::RasterCanvas;
using pictures::CanvasPoint;
using pictures::CanvasRect;
using pictures::CanvasSpan;
using pictures::ColorOfPixel;
using pictures::PixelOf;
using pictures::RasterisePolygon;
using pictures::RasterMode;

}  // namespace studies
