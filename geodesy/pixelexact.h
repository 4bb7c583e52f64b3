#pragma once
// The pixel position of a geographic point before it is rounded to a whole
// pixel, for a caller that rounds it its own way (transforms.cpp).
#include "geodesy/transforms.h"

namespace geodesy {

// ConvertGeoToPixel's position unrounded; false without a frame or at a
// failing step.
bool ConvertGeoToPixelUnrounded(const PictureFrame& frame, float longitude, float latitude, double& x, double& y);

}  // namespace geodesy
