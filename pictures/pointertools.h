#pragma once
// The arithmetic of the pointer tools in a picture: the selection rectangle
// of a drag, the text of its size and of its diagonal's distance and
// azimuth, the zoom picture's rectangle and the pointer's position read-out.
#include <QString>

#include <cstdint>

namespace pictures {

struct SelectionRect {
  bool Shown = false;  // a drag of at most 3 x 5 pixels shows none
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// The rectangle from the drag start to the pointer; the pointer's pixel is
// kept within 0 ... scaleWidth and 0 ... scaleHeight and written back to
// endX, endY.
SelectionRect DragSelection(int32_t startX, int32_t startY, float pointerX, float pointerY, int32_t scaleWidth,
                            int32_t scaleHeight, int32_t& endX, int32_t& endY);

// The great-circle distance (km on an earth of 6367 km) and azimuth (0 ...
// 360 degrees clockwise from north) from A to B; false for a zero distance.
bool DiagonalDistanceAzimuth(double lonA, double latA, double lonB, double latB, double& distanceKm,
                             double& azimuth);

// " W =.. H =.." of the selection, with " D =... AZ =..." when the diagonal
// is known (withDiagonal).
QString SelectionText(int32_t width, int32_t height, bool withDiagonal, double distanceKm, double azimuth);

// The zoom picture's source rectangle: the selection widened or heightened
// about its centre to the proportions of the new picture (newWidth x
// newHeight), never cut.
struct ZoomRect {
  int32_t L = 0, T = 0, W = 0, H = 0;
};
ZoomRect WidenToProportions(int32_t left, int32_t top, int32_t width, int32_t height, int32_t newWidth,
                            int32_t newHeight);

// The source position (0-based pixels, fractional) of zoomed pixel t when
// `span` source pixels from `start` are stretched edge to edge over
// `zoomSpan` pixels: the centre of the zoomed pixel, (t + 0.5) zoomed pixels
// from the rectangle's edge. The zoom picture's corners are the places of
// its corner pixels, t = 0 and t = zoomSpan - 1; without a stretch they are
// the selection's corner pixels themselves.
double ZoomedPixelSource(int32_t start, int32_t span, int32_t zoomSpan, int32_t t);

// The pointer read-out by the option bits: 1 latitude and longitude, 2 map
// reference, 4 pixel x and row from the bottom, 8 the interpolated
// elevation (when onGrid).
QString PointerReadout(int16_t flags, float longitude, float latitude, float x, float y, int32_t scaleHeight,
                       bool onGrid, float elevation);

}  // namespace pictures
